// A second start of the installed Windows program under Wine while one runs:
// the named mutex tells it, FindWindowW by title finds the first window,
// which is raised; the second ends without a window of its own.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <vector>

#include "win32/e2e/wine_end_to_end.h"

namespace orlix::e2e::wine {
namespace {

using ::testing::IsEmpty;

class WineSingleInstance : public WineEndToEndManaged {
 protected:
  void SetUp() override {
    WineEndToEndManaged::SetUp();
    if (IsSkipped() || HasFatalFailure())
      return;
    launcher_->Product("A", {"opeg", "useg"});
  }

  // Starts the first program and minimises its window.
  std::optional<WindowId> StartMinimised() {
    const std::optional<WindowId> window = Start();
    if (!window)
      return std::nullopt;
    EXPECT_TRUE(display().Minimise(*window));
    EXPECT_TRUE(WaitUntil([&] { return !display().IsVisible(*window); }));
    return window;
  }

  // Whether the window is shown again and has the focus.
  bool RaisedAndActive(const WindowId& window) {
    return WaitUntil(
        [&] { return display().IsVisible(window) && display().ActiveWindow() == window; });
  }

  // A second start; true when it ended with 0 and never showed a window of
  // that title beside the first one.
  bool SecondStartEndsQuietly(const Arguments& arguments, std::string_view title,
                              const WindowId& first) {
    const std::unique_ptr<Process> second = launcher_->Start(arguments);
    bool shown = false;
    const bool ended = WaitUntil([&] {
      const std::vector<WindowId> windows = display().VisibleWindows(title);
      shown = shown || std::any_of(windows.begin(), windows.end(),
                                   [&](const WindowId& w) { return w != first; });
      return !second->Running();
    });
    EXPECT_TRUE(ended && !shown) << second->Log();
    return ended && !shown && second->WaitForExit() == 0;
  }
};

TEST_F(WineSingleInstance, ASecondStartRaisesTheMinimisedWindowAndEnds) {
  const std::optional<WindowId> window = StartMinimised();
  ASSERT_TRUE(window) << Log();

  EXPECT_TRUE(SecondStartEndsQuietly({}, kTitle, *window));
  EXPECT_TRUE(RaisedAndActive(*window));

  // The first one goes on as before.
  Point(*window, kPanel);
  ASSERT_TRUE(display().Keys({"Return"}));
  EXPECT_EQ(launcher_->Opened(0), launcher_->ManualPath("A", "opeg"));
  Close(*window);
}

TEST_F(WineSingleInstance, ASecondStartInAnotherLanguageRaisesNothingAndEnds) {
  const std::optional<WindowId> window = StartMinimised();
  ASSERT_TRUE(window) << Log();

  // Its title differs, so it finds no window to raise.
  EXPECT_TRUE(SecondStartEndsQuietly({"/LA", "FR"}, kFrenchTitle, *window));
  EXPECT_FALSE(display().IsVisible(*window));
  EXPECT_THAT(launcher_->Launches(), IsEmpty());
}

}  // namespace
}  // namespace orlix::e2e::wine
