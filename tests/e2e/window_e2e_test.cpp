// The installed launcher's window driven as a user drives it: the pointer,
// the arrow keys and Enter, the product selection, and the context menu's
// version information.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "e2e/window_run.h"
#include "fixtures/usage_journal.h"

namespace orlix::e2e {
namespace {

using ::testing::ElementsAre;
using ::testing::StartsWith;

// Each test sets up its products before Start, since the launcher looks for them as it starts, and
// ends with Close, which also expects exit code 0.
class EndToEndWindow : public EndToEndWindowRun {
 protected:
  [[nodiscard]] std::string Manual(std::string_view key, std::string_view category) const {
    return launcher_.ManualPath(key, category);
  }
};

TEST_F(EndToEndWindow, ThePointerHighlightsAButtonAndAClickOpensIt) {
  launcher_.Product("A", {"opeg", "useg", "netg"});
  // In place before Start, so that the launcher's counts from its first opening on end up in the
  // journal.
  const test::UsageLogInstall usage(launcher_.machine());
  const std::optional<WindowId> window = Start({"/FR", "DESKTOP"});
  ASSERT_TRUE(window) << run_->Log();

  // Buttons count from zero in the order the categories were given: 0 is "opeg", 1 "useg", 2
  // "netg".
  ASSERT_TRUE(display().MovePointer(*window, CategoryButton(2).x, CategoryButton(2).y));
  ASSERT_TRUE(display().Click(1));
  EXPECT_EQ(launcher_.Opened(0), Manual("A", "netg"));
  // The pointer moved the highlight there, so Enter opens the same.
  ASSERT_TRUE(display().Keys({"Return"}));
  EXPECT_EQ(launcher_.Opened(1), Manual("A", "netg"));
  // The launcher has ended before the journal is read, so no entry can still be on its way.
  Close(*window);

  // Started from the desktop (item 9), counted on the first opening only,
  // then twice the count of "netg" (item 7), for the catalogue's device.
  const std::vector<std::string> journal = usage.Journal();
  // Fatal, because front() on an empty vector is undefined.
  ASSERT_FALSE(journal.empty());
  EXPECT_THAT(journal.front(), StartsWith("IncrementLogFile|A|KVD_A_EN.xml|9|"));
  EXPECT_THAT(IncrementedItems(journal), ElementsAre(9, 7, 7));
}

TEST_F(EndToEndWindow, ArrowKeysMoveTheHighlightWithoutWrappingAndEnterOpensIt) {
  launcher_.Product("A", {"opeg", "useg", "netg"});
  const std::optional<WindowId> window = Start();
  ASSERT_TRUE(window) << run_->Log();

  // The highlight carries over from step to step. From button 0, Down gives 1; two Downs give 2
  // and stay there, where wrapping would have reached "opeg"; Up gives 1; two Ups give 0 and stay
  // there.
  ExpectOpenings("A", {
                          {{"Return"}, "opeg"},
                          {{"Down", "Return"}, "useg"},
                          // The second Down is on the last button.
                          {{"Down", "Down", "Return"}, "netg"},
                          {{"Up", "Return"}, "useg"},
                          {{"Up", "Up", "Return"}, "opeg"},
                      });
  Close(*window);
}

TEST_F(EndToEndWindow, WithOneProductNeitherSpaceNorTheProductButtonChangesIt) {
  launcher_.Product("A", {"opeg", "useg"});
  const std::optional<WindowId> window = Start();
  ASSERT_TRUE(window) << run_->Log();

  // With a single product there is nothing to choose, so neither this key nor the click below may
  // bring up the dialog.
  ASSERT_TRUE(display().Keys({"space"}));
  ASSERT_TRUE(display().MovePointer(*window, kProductButton.x, kProductButton.y));
  ASSERT_TRUE(display().Click(1));
  Point(*window, kPanel);
  // Input is handled in order: a selection dialog would have taken this key.
  ASSERT_TRUE(display().Keys({"Return"}));
  EXPECT_EQ(launcher_.Opened(0), Manual("A", "opeg"));
  // Meaningful only after the opening above, which shows that the space and the click have been
  // handled.
  EXPECT_TRUE(display().VisibleWindows(kSelectProductTitle).empty());
  Close(*window);
}

TEST_F(EndToEndWindow, SpaceRunsTheProductSelectionAndOkShowsAndRemembersTheChoice) {
  launcher_.Product("A", {"opeg", "useg"});
  // The two products share no category, so the manual opened below tells which product the window
  // shows.
  launcher_.Product("B", {"netg", "admg"});
  const std::optional<WindowId> window = Start();
  ASSERT_TRUE(window) << run_->Log();

  ASSERT_TRUE(display().Keys({"space"}));
  const std::optional<WindowId> dialog = display().WaitForWindow(kSelectProductTitle);
  ASSERT_TRUE(dialog) << run_->Log();
  // Keys go to the window with the focus, so the dialog needs it first.
  ASSERT_TRUE(display().Focus(*dialog));
  // A is preselected; B is next in the list.
  ASSERT_TRUE(display().Keys({"Down", "Return"}));
  ASSERT_TRUE(display().WaitUntilNoWindow(kSelectProductTitle));
  // The choice is stored as soon as the dialog is confirmed, not just when the launcher ends; the
  // check after Close shows that ending leaves it alone.
  EXPECT_EQ(launcher_.ProductLog(), "B");

  Point(*window, kPanel);
  ASSERT_TRUE(display().Keys({"Return"}));
  // Enter without an arrow key opens the first category of the new product.
  EXPECT_EQ(launcher_.Opened(0), Manual("B", "netg"));
  Close(*window);
  EXPECT_EQ(launcher_.ProductLog(), "B");
}

TEST_F(EndToEndWindow, TheProductButtonRunsTheProductSelectionAndCancelKeepsTheProduct) {
  launcher_.Product("A", {"opeg", "useg"});
  launcher_.Product("B", {"netg", "admg"});
  const std::optional<WindowId> window = Start();
  ASSERT_TRUE(window) << run_->Log();

  ASSERT_TRUE(display().MovePointer(*window, kProductButton.x, kProductButton.y));
  ASSERT_TRUE(display().Click(1));
  const std::optional<WindowId> dialog = display().WaitForWindow(kSelectProductTitle);
  ASSERT_TRUE(dialog) << run_->Log();
  ASSERT_TRUE(display().Focus(*dialog));
  // Down moves the selection to B first, so that Escape has a differing choice to discard.
  ASSERT_TRUE(display().Keys({"Down", "Escape"}));
  ASSERT_TRUE(display().WaitUntilNoWindow(kSelectProductTitle));
  // No log at all, not one naming A: a cancelled selection writes nothing.
  EXPECT_EQ(launcher_.ProductLog(), std::nullopt);

  Point(*window, kPanel);
  ASSERT_TRUE(display().Keys({"Return"}));
  EXPECT_EQ(launcher_.Opened(0), Manual("A", "opeg"));
  Close(*window);
}

TEST_F(EndToEndWindow, TheContextMenuOpensTheVersionInformation) {
  launcher_.Product("A", {"opeg", "useg"});
  struct Case {
    std::string_view name;
    bool rightClick = false;
  };
  const Case cases[] = {{"Shift+F10", false}, {"right button", true}};
  // Both cases share one installation, whose openings add up over the two runs: the first case
  // checks opening 0, the second opening 1.
  std::size_t opened = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::optional<WindowId> window = Start();
    ASSERT_TRUE(window) << run_->Log();

    // The right click lands on the panel, where Start left the pointer.
    ASSERT_TRUE(c.rightClick ? display().Click(3) : display().Keys({"shift+F10"}));
    // The menu is a window of its own beside the launcher's.
    ASSERT_TRUE(WaitUntil([&] {
      // The menu is recognised by its process and by not being the main window, rather than by a
      // title.
      const std::vector<WindowId> windows = display().VisibleWindowsOf(run_->process().pid());
      return std::any_of(windows.begin(), windows.end(),
                         [&](const WindowId& shown) { return shown != *window; });
    })) << run_->Log();
    ASSERT_TRUE(display().Keys({"Down", "Return"}));
    const std::optional<WindowId> dialog = display().WaitForWindow(kVersionTitle);
    ASSERT_TRUE(dialog) << run_->Log();
    ASSERT_TRUE(display().Focus(*dialog));
    ASSERT_TRUE(display().Keys({"Return"}));
    ASSERT_TRUE(display().WaitUntilNoWindow(kVersionTitle));

    // The window goes on as before.
    Point(*window, kPanel);
    ASSERT_TRUE(display().Keys({"Return"}));
    EXPECT_EQ(launcher_.Opened(opened++), Manual("A", "opeg"));
    Close(*window);
  }
}

}  // namespace
}  // namespace orlix::e2e
