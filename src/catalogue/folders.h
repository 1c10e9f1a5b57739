#pragma once

#include <string>
#include <string_view>

#include "platform/services.h"

// Where the installation keeps its files. Folder values that end in a
// separator are appended to exactly as they stand; callers never insert or
// drop one themselves.
namespace orlix {

// Longest program file name the launcher accepts, in UTF-16 code units, and
// the longest path its folder finder looks up.
inline constexpr std::size_t kModuleNameLimit = 1024;
inline constexpr std::size_t kFinderPathLimit = 260;

// The folder that holds the running program, without a trailing separator;
// empty when it can't be obtained or the program's name is too long.
[[nodiscard]] std::string GetProgramFolder(const Services& services);

// The program-files folder with a trailing separator, or empty.
[[nodiscard]] std::string GetProgramFilesFolder(const Services& services);

// The manual base followed by the product folder and a separator. The base
// is the program folder's parent, or, when the program folder can't be looked
// up, the program-files folder followed by "Orlix Software/Orlix Manual/".
[[nodiscard]] std::string GetManualRoot(const Services& services, std::string_view productFolder);

// The manual base alone, with its trailing separator (or empty): what every
// product's root begins with, looked up once for many products.
[[nodiscard]] std::string GetManualBase(const Services& services);
// The product's root below a base from GetManualBase.
[[nodiscard]] std::string ManualRootBelow(std::string_view manualBase,
                                          std::string_view productFolder);

// The category folder (with its trailing separator) and its catalogue file.
[[nodiscard]] std::string CategoryFolderPath(std::string_view manualRoot, std::string_view key,
                                             std::string_view languageCode);
[[nodiscard]] std::string CataloguePath(std::string_view manualRoot, std::string_view key,
                                        std::string_view languageCode);

// A find-first lookup: directories match, `*` and `?` in the last component
// are patterns, a trailing separator never matches, an empty path is false.
[[nodiscard]] bool FileExists(const Services& services, std::string_view path);

// The path is not empty and names a folder.
[[nodiscard]] bool FolderExists(const Services& services, std::string_view path);

}  // namespace orlix
