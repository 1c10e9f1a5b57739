#pragma once

namespace orlix {

class FileSystem;
class MachineFolders;
class ProductStore;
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
};

}  // namespace orlix
