#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/paths.h"
#include "platform/services.h"

// The online addresses of a category's manual on the maker's servers, used
// when the local file can't be opened, and the client information block that
// the manual redirect carries.
namespace orlix {

// The navigation redirect for "navg", the download path for the "cp_" keys,
// the manual redirect (with the client information) for every other key.
[[nodiscard]] std::string BuildOnlineAddress(const Services& services, std::string_view key,
                                             std::string_view cataloguePath);

// "&LGW=0x%X&CNW=0x%X&OSV=%s&EXE=%s&VER=%08X", computed afresh.
[[nodiscard]] std::string BuildClientParameters(const Services& services);

// The program's file name without folder and extension, as the EXE value
// carries it.
[[nodiscard]] std::string ProgramBaseName(std::string_view path,
                                          const PathRules& rules = kNativePaths);

// The first four parts of a version text, each written "%02d", joined and
// read as a hexadecimal number; 0x7FFFFFFF when that overflows.
[[nodiscard]] std::int32_t PackFileVersion(std::string_view versionText);

// The packed file version of a program file; 0 when it has none.
[[nodiscard]] std::int32_t GetFileVersionNumber(const Services& services,
                                                const std::string& programFile);

}  // namespace orlix
