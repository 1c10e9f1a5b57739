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
  // `applications` are names to show, in the order to show them, the first
  // `forTheType` of them registered for the file's type and the others shown
  // apart; gives the position in `applications` of the one chosen, none when
  // the user cancelled or nothing could be shown.
  [[nodiscard]] virtual std::optional<std::size_t> ChooseApplication(
      const std::string& fileName, const std::vector<std::string>& applications,
      std::size_t forTheType) = 0;
  // Tells the user, in the chooser's place, that no application at all can
  // open the file.
  virtual void ReportNoApplication(const std::string& fileName) = 0;
};

}  // namespace orlix
