#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/linux/linux_platform.h"
#include "platform/user_locale.h"

namespace orlix {

// A POSIX locale name, language[_TERRITORY][.codeset][@modifier], taken apart.
struct PosixLocale {
  std::string language;   // lower case
  std::string script;     // "Latn" or "Cyrl" from @latin / @cyrillic, else empty
  std::string territory;  // upper case, may be empty
};

// Nothing for an empty or malformed name; "C" and "POSIX" give en_US.
[[nodiscard]] std::optional<PosixLocale> ParsePosixLocale(std::string_view name);

// The Windows locale identifier through ICU, completed with likely subtags
// where ICU knows only the bare or script-neutral language; 0 when unknown.
[[nodiscard]] std::uint32_t WindowsLcidFor(const PosixLocale& locale);

// The user's locale from the first non-empty of LC_ALL, LC_MESSAGES and LANG.
[[nodiscard]] std::unique_ptr<UserLocale> MakeIcuUserLocale(const LocaleVariables& variables);

}  // namespace orlix
