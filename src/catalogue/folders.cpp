/*
 * Builds the paths under which manuals are looked up, from the running program's location down to
 * one catalogue file. The base is the program folder's parent or a folder below program-files;
 * product, category key and language code are then appended in that order. Roots and category
 * folders end in a separator, so the pieces join by plain appending.
 */
#include "catalogue/folders.h"

#include "common/text.h"
#include "platform/file_system.h"
#include "platform/machine_folders.h"
#include "platform/paths.h"

namespace orlix {

namespace {

std::string WithSeparator(std::string folder) {
  // An empty folder stays empty, since a lone separator would turn "unknown" into a path from the
  // root.
  if (!folder.empty())
    folder.push_back(kPathSeparator);
  return folder;
}

}  // namespace

std::string GetProgramFolder(const Services& services) {
  std::string name = services.folders.ProgramFile();
  // The name is asked for in buffers of 64 to 1024 characters; only one that
  // fits with room for its terminator is accepted.
  const std::size_t length = Utf16Length(name);
  if (length == 0 || length >= kModuleNameLimit)
    return {};
  // With "/" as separator, "/a/bin/run" becomes "/a/bin"; a name without a separator is kept
  // whole.
  const std::size_t separator = name.rfind(kPathSeparator);
  if (separator != std::string::npos)
    name.erase(separator);
  return name;
}

std::string GetProgramFilesFolder(const Services& services) {
  return WithSeparator(services.folders.ProgramFilesFolder());
}

std::string GetManualBase(const Services& services) {
  const std::string programFolder = GetProgramFolder(services);
  // At most 259 units are looked up; a longer, empty or missing folder leads to the program-files
  // path below.
  if (!programFolder.empty() && Utf16Length(programFolder) < kFinderPathLimit &&
      services.files.FindFirst(programFolder)) {
    // The finder's root: everything up to and including the last separator.
    const std::size_t separator = programFolder.rfind(kPathSeparator);
    // "/a/bin" gives "/a/". Without a separator the base is empty, and product roots become
    // relative paths.
    return separator == std::string::npos ? std::string() : programFolder.substr(0, separator + 1);
  }
  return GetProgramFilesFolder(services) + "Orlix Software" + kPathSeparator + "Orlix Manual" +
         kPathSeparator;
}

std::string ManualRootBelow(std::string_view manualBase, std::string_view productFolder) {
  std::string root(manualBase);
  root.append(productFolder);
  root.push_back(kPathSeparator);
  return root;
}

std::string GetManualRoot(const Services& services, std::string_view productFolder) {
  return ManualRootBelow(GetManualBase(services), productFolder);
}

std::string CategoryFolderPath(std::string_view manualRoot, std::string_view key,
                               std::string_view languageCode) {
  // Root "/m/X1/" with "opeg" and "EN" gives "/m/X1/opeg/EN/".
  std::string folder(manualRoot);
  folder.append(key);
  folder.push_back(kPathSeparator);
  folder.append(languageCode);
  folder.push_back(kPathSeparator);
  return folder;
}

std::string CataloguePath(std::string_view manualRoot, std::string_view key,
                          std::string_view languageCode) {
  return CategoryFolderPath(manualRoot, key, languageCode) + "MANUINFO.XML";
}

bool FileExists(const Services& services, std::string_view path) {
  return !path.empty() && services.files.FindFirst(path);
}

bool FolderExists(const Services& services, std::string_view path) {
  return !path.empty() && services.files.IsFolder(path);
}

}  // namespace orlix
