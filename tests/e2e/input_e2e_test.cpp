// The installed launcher's keyboard and pointer input where it departs from
// the plain keys: keys held with Alt, the product list under clicks that
// would empty it, and a product whose folder name is not UTF-8.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "e2e/window_run.h"

namespace orlix::e2e {
namespace {

// The product selection dialog's template, in dialog units.
constexpr int kSelectionWidth = 254;
constexpr int kSelectionHeight = 104;
constexpr int kListTop = 7;
constexpr int kListBottom = 96;
constexpr ClientPoint kOkButtonCentre{222, 15};

class EndToEndInput : public EndToEndWindowRun {
 protected:
  // Space on the launcher window, then the dialog, focused.
  std::optional<WindowId> OpenSelection() const {
    if (!display().Keys({"space"}))
      return std::nullopt;
    const std::optional<WindowId> dialog = display().WaitForWindow(kSelectProductTitle);
    if (dialog && !display().Focus(*dialog))
      return std::nullopt;
    return dialog;
  }

  // A point of the selection dialog given in dialog units, in pixels of
  // its client area, whose size is the template's in pixels.
  static std::optional<ClientPoint> InSelection(const WindowId& dialog, double x, double y) {
    const std::optional<WindowSize> size = display().Size(dialog);
    if (!size)
      return std::nullopt;
    return ClientPoint{static_cast<int>(std::lround(x * size->width / kSelectionWidth)),
                       static_cast<int>(std::lround(y * size->height / kSelectionHeight))};
  }
};

TEST_F(EndToEndInput, KeysHeldWithAltNeitherOpenNorMoveNorChangeTheProduct) {
  launcher_.Product("A", {"opeg", "useg", "netg"});
  launcher_.Product("B", {"admg"});
  const std::optional<WindowId> window = Start();
  ASSERT_TRUE(window) << run_->Log();

  // Each step ends with a plain Return, which opens what is highlighted; a
  // selection dialog that had opened would take it instead. An opening by a
  // key held with Alt would come before it, under another category.
  ExpectOpenings("A", {
                          {{"alt+Return", "Down", "Return"}, "useg"},
                          {{"alt+KP_Enter", "Down", "Return"}, "netg"},
                          {{"alt+Up", "Return"}, "netg"},
                          {{"Up", "alt+Down", "Return"}, "useg"},
                          {{"alt+space", "Return"}, "useg"},
                      });
  EXPECT_TRUE(display().VisibleWindows(kSelectProductTitle).empty());
  Close(*window);
  EXPECT_EQ(launcher_.ProductLog(), std::nullopt);
}

TEST_F(EndToEndInput, TheProductListKeepsItsSelectionUnderClicksBesideAndOnIt) {
  launcher_.Product("A", {"opeg"});
  launcher_.Product("B", {"netg"});
  // B is shown, and preselected in the list.
  const std::optional<WindowId> window = Start({"/DRV", "B"});
  ASSERT_TRUE(window) << run_->Log();
  const std::optional<WindowId> dialog = OpenSelection();
  ASSERT_TRUE(dialog) << run_->Log();

  // A, the first entry, chosen with the keyboard.
  ASSERT_TRUE(display().Keys({"Up"}));
  // Well below the two entries, in the list.
  const std::optional<ClientPoint> below = InSelection(*dialog, 60, kListBottom - 10);
  // Within the first entry's row, whatever the font.
  const std::optional<ClientPoint> first = InSelection(*dialog, 60, kListTop + 3);
  const std::optional<ClientPoint> ok = InSelection(*dialog, kOkButtonCentre.x, kOkButtonCentre.y);
  ASSERT_TRUE(below && first && ok);
  // Either click alone would leave nothing selected, so that OK cancels.
  ASSERT_TRUE(display().MovePointer(*dialog, first->x, first->y));
  ASSERT_TRUE(display().Xdotool({"keydown", "ctrl", "click", "1", "keyup", "ctrl"}).ok);
  ASSERT_TRUE(display().MovePointer(*dialog, below->x, below->y));
  ASSERT_TRUE(display().Click(1));
  ASSERT_TRUE(display().MovePointer(*dialog, ok->x, ok->y));
  ASSERT_TRUE(display().Click(1));
  ASSERT_TRUE(display().WaitUntilNoWindow(kSelectProductTitle));
  EXPECT_EQ(launcher_.ProductLog(), "A");

  // The window shows A now.
  Point(*window, kPanel);
  ASSERT_TRUE(display().Keys({"Return"}));
  EXPECT_EQ(launcher_.Opened(0), launcher_.ManualPath("A", "opeg"));
  Close(*window);
}

TEST_F(EndToEndInput, AProductFolderNameThatIsNotUtf8IsChosenWithItsOwnBytes) {
  const std::string odd = "B\xff\xfe-1";
  launcher_.Product("A", {"opeg"});
  // Its catalogue, a UTF-8 file, names the manual plainly.
  test::CatalogueFields fields;
  fields.deviceId = "ODD";
  fields.language = "EN";
  fields.fileName = "odd-netg.pdf";
  launcher_.machine().RegisterProduct(odd);
  launcher_.machine().AddCatalogue(odd, "netg", "EN", fields);
  launcher_.machine().AddManualFile(odd, "netg", "EN", *fields.fileName);
  const std::optional<WindowId> window = Start();
  ASSERT_TRUE(window) << run_->Log();
  const std::optional<WindowId> dialog = OpenSelection();
  ASSERT_TRUE(dialog) << run_->Log();
  ASSERT_TRUE(display().Keys({"Down", "Return"}));
  ASSERT_TRUE(display().WaitUntilNoWindow(kSelectProductTitle));
  EXPECT_EQ(launcher_.ProductLog(), odd);

  // The window switched to that product and opens its manual.
  Point(*window, kPanel);
  ASSERT_TRUE(display().Keys({"Return"}));
  EXPECT_EQ(launcher_.Opened(0),
            launcher_.machine().CategoryFolder(odd, "netg", "EN") + "/" + *fields.fileName);
  Close(*window);
  EXPECT_EQ(launcher_.ProductLog(), odd);
}

}  // namespace
}  // namespace orlix::e2e
