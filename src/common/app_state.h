#pragma once

#include <string>
#include <vector>

// What the application settles once at startup and every window of the run
// reads: the 25 localised texts, the writing direction and the font face of
// the language, and the language list.
namespace orlix {

struct ApplicationState {
  std::vector<std::string> localizedTexts;
  bool rightToLeft = false;
  std::string fontFace;
  std::vector<std::string> languageList;

  // The text of that number, or empty for a number outside the table.
  [[nodiscard]] const std::string& Text(int number) const {
    static const std::string kNone;
    if (number < 0 || static_cast<std::size_t>(number) >= localizedTexts.size())
      return kNone;
    return localizedTexts[static_cast<std::size_t>(number)];
  }
};

}  // namespace orlix
