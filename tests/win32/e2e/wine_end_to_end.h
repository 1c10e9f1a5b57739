#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "win32/e2e/wine_machine.h"

// The fixture of the Windows program's end-to-end suites: a machine reset in
// the run's Wine prefix, skipped with the reason while the windows preset has
// not built the program.
namespace orlix::e2e::wine {

class WineEndToEnd : public testing::Test {
 protected:
  void SetUp() override {
    const std::string missing = WindowsBuild::MissingProgram();
    if (!missing.empty())
      GTEST_SKIP() << missing;
    launcher_ = std::make_unique<WineLauncher>();
    ASSERT_TRUE(launcher_->prefix().ok()) << launcher_->prefix().error();
  }

  void TearDown() override { run_.reset(); }

  [[nodiscard]] XDisplay& display() { return launcher_->prefix().display(); }

  // Starts the program and waits for its window titled `title`, with the
  // pointer on the panel, away from every button, and the keyboard on it.
  std::optional<WindowId> Start(const Arguments& arguments = {},
                                std::string_view locale = "en_US.UTF-8",
                                const Environment& changes = {}, std::string_view title = kTitle) {
    run_ = launcher_->Start(arguments, locale, changes);
    const std::optional<WindowId> window = display().WaitForWindow(title);
    if (window)
      Point(*window, kPanel);
    return window;
  }

  void Point(const WindowId& window, ClientPoint at) {
    EXPECT_TRUE(display().MovePointer(window, at.x, at.y));
    EXPECT_TRUE(display().Focus(window));
  }

  void Close(const WindowId& window) { EXPECT_EQ(launcher_->Close(*run_, window), 0) << Log(); }

  // Waits for the run's end while checking that no window titled `title`
  // ever shows; false when one showed or the run did not end.
  [[nodiscard]] bool EndsWithoutAWindow(std::string_view title = kTitle) {
    bool shown = false;
    const bool ended = WaitUntil([&] {
      shown = shown || !display().VisibleWindows(title).empty();
      return !run_->Running();
    });
    return ended && !shown;
  }

  // Keys pressed on the window, then the category of `product` whose
  // manual they open, the only opening since the step before.
  struct KeyStep {
    std::vector<std::string> keys;
    std::string_view opened;
  };
  void ExpectOpenings(std::string_view product, const std::vector<KeyStep>& steps) {
    std::size_t n = 0;
    for (const KeyStep& step : steps) {
      SCOPED_TRACE(testing::PrintToString(step.keys));
      ASSERT_TRUE(display().Keys(step.keys));
      EXPECT_EQ(launcher_->Opened(n++), launcher_->ManualPath(product, step.opened));
      EXPECT_EQ(launcher_->Launches().size(), n);
    }
  }

  [[nodiscard]] std::string Log() const { return run_ ? run_->Log() : std::string(); }

  std::unique_ptr<WineLauncher> launcher_;
  std::unique_ptr<Process> run_;
};

// With openbox for each test, which minimising and activating need.
class WineEndToEndManaged : public WineEndToEnd {
 protected:
  void SetUp() override {
    WineEndToEnd::SetUp();
    if (IsSkipped() || HasFatalFailure())
      return;
    ASSERT_TRUE(display().StartWindowManager()) << "openbox did not start";
  }
  void TearDown() override {
    WineEndToEnd::TearDown();
    if (launcher_)
      display().StopWindowManager();
  }
};

}  // namespace orlix::e2e::wine
