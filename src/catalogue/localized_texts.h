#pragma once

#include <array>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "catalogue/language.h"
#include "platform/services.h"

// The 25 localised texts of the launcher's own windows, from LOCALIZE.DLL (a
// PE resource file read by our own string-table reader), else LOCALIZE.XML,
// else the built-in defaults.
namespace orlix {

inline constexpr int kLocalizedTextCount = 25;

// Always exactly 25 entries, in text number order.
[[nodiscard]] std::vector<std::string> LoadLocalizedTexts(const Services& services,
                                                          std::string_view languageCode);

// 1000 times the code's 1-based position in the list (2 when it is not in the
// list or the list is empty) plus the text number.
[[nodiscard]] int LocalizedStringId(std::string_view languageCode, int textNumber,
                                    std::span<const std::string_view> languageList = kLanguageList);

// The built-in default of a text number; empty outside 0 to 24.
[[nodiscard]] std::string_view DefaultText(int textNumber);

}  // namespace orlix
