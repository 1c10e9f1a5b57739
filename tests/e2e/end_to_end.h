#pragma once

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "e2e/installed_launcher.h"
#include "e2e/x_display.h"

// The fixture of the end-to-end suites: one X server for the suite, and a
// check that no other launcher holds the machine-wide single-instance
// marker, which would answer every start of these tests.
namespace orlix::e2e {

class EndToEnd : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { display_ = std::make_unique<XDisplay>(); }
  static void TearDownTestSuite() { display_.reset(); }

  void SetUp() override {
    ASSERT_TRUE(display_->ok()) << "Xvfb did not start:\n" << display_->ServerLog();
    ASSERT_FALSE(MarkerHeldOnThisMachine())
        << "another launcher runs on this machine; these tests need it to themselves";
  }

  // Waits for the launcher window; Enter then opens the first category shown.
  static std::string OpenFirst(InstalledLauncher& launcher, LauncherRun& run,
                               std::string_view title = kTitle) {
    const std::optional<WindowId> window = run.WaitForWindow(title);
    EXPECT_TRUE(window) << run.Log();
    if (!window)
      return {};
    EXPECT_TRUE(display().Focus(*window));
    EXPECT_TRUE(display().Keys({"Return"}));
    const std::string opened = launcher.Opened(0);
    EXPECT_EQ(run.Close(*window), 0) << run.Log();
    return opened;
  }

  // Waits for the startup message (smaller than the launcher window) and
  // closes it; true when it showed and the run then ended quietly.
  static bool ShowsTheMessage(LauncherRun& run) {
    const std::optional<WindowId> box = run.WaitForWindow(kTitle);
    if (!box)
      return false;
    const std::optional<WindowSize> size = display().Size(*box);
    EXPECT_TRUE(size);
    if (size) {
      EXPECT_THAT(size->width * size->height,
                  ::testing::Lt(kWindowSize.width * kWindowSize.height));
    }
    EXPECT_TRUE(display().Focus(*box));
    EXPECT_TRUE(display().Keys({"Return"}));
    return run.process().WaitForExit() == 0;
  }

  [[nodiscard]] static const XDisplay& display() { return *display_; }
  [[nodiscard]] static XDisplay& mutableDisplay() { return *display_; }

 private:
  static inline std::unique_ptr<XDisplay> display_;
};

// With a window manager for each test, which minimising and activating need.
class EndToEndManaged : public EndToEnd {
 protected:
  void SetUp() override {
    EndToEnd::SetUp();
    if (HasFatalFailure())
      return;
    ASSERT_TRUE(mutableDisplay().StartWindowManager()) << "openbox did not start";
  }
  void TearDown() override { mutableDisplay().StopWindowManager(); }
};

}  // namespace orlix::e2e
