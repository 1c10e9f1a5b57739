#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// The user-interface languages: the locale table that settles one code from
// a request or the user's locale, the language list that numbers the string
// resources, and what follows from a code (font face, writing direction).
namespace orlix {

struct LanguageRow {
  std::uint32_t lcid;
  std::uint8_t primaryLanguage;
  std::string_view code;
};

// 58 rows in their binding order; the order decides the primary-language pass.
extern const std::array<LanguageRow, 58> kLanguageTable;

// The 48 codes in the order that numbers the string resources (position 1 is
// the first).
extern const std::array<std::string_view, 48> kLanguageList;

// The requested code as written when it names a row (ignoring case), else the
// code of the first row whose locale identifier equals `userLcid`, else of the
// first row whose primary language equals its low 8 bits; nothing when none.
[[nodiscard]] std::optional<std::string> ResolveLanguage(std::string_view requested,
                                                         std::uint32_t userLcid);

[[nodiscard]] std::string FontFaceFor(std::string_view code);
[[nodiscard]] bool IsRightToLeft(std::string_view code);

}  // namespace orlix
