#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace orlix {

// Lets the user choose the application that opens a file for whose type none
// is associated, as Windows' "Open with" dialog does. The window system
// implements it, over the window that shows when one does.
class ApplicationChooser {
 public:
  virtual ~ApplicationChooser() = default;
  // `applications` are names to show, in the order to show them; gives the
  // position of the one chosen, none when the user cancelled or nothing
  // could be shown.
  [[nodiscard]] virtual std::optional<std::size_t> ChooseApplication(
      const std::string& fileName, const std::vector<std::string>& applications) = 0;
};

}  // namespace orlix
