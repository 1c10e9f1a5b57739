#pragma once

namespace orlix {

class Diagnostics;
class FileSystem;
class LibraryLoader;
class MachineFolders;
class ProductStore;
class SettingsFileReader;
class Shell;
class StringLibraries;
class SystemInfo;
class UserFiles;
class UserLocale;
class XmlParser;

// Everything the core asks of the machine. Each platform builds one set in
// one place; the core never reaches the machine any other way.
struct Services {
  const FileSystem& files;
  const MachineFolders& folders;
  const ProductStore& products;
  const UserLocale& locale;
  const XmlParser& xml;
  const Shell& shell;
  const LibraryLoader& libraries;
  const SystemInfo& system;
  const UserFiles& userFiles;
  const StringLibraries& stringLibraries;
  const SettingsFileReader& settings;
  const Diagnostics& diagnostics;
};

}  // namespace orlix
