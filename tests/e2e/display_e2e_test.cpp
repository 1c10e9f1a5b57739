// The installed launcher and the display: a start that can't reach one,
// the titles the window system is given, and a second start while the
// first shows its startup message.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "e2e/end_to_end.h"

namespace orlix::e2e {
namespace {

namespace fs = std::filesystem;

using ::testing::IsEmpty;
using ::testing::MatchesRegex;

// A display number no server listens on.
std::string DeadDisplay() {
  int number = 300;
  while (fs::exists("/tmp/.X11-unix/X" + std::to_string(number)) ||
         fs::exists("/tmp/.X" + std::to_string(number) + "-lock"))
    ++number;
  return ":" + std::to_string(number);
}

class EndToEndNoDisplay : public EndToEnd {};

TEST_F(EndToEndNoDisplay, EveryStartThatNeedsTheWindowSystemEndsQuietlyWithOneLine) {
  struct Start {
    std::string_view name;
    Arguments arguments;
    std::string_view lang;
    // What the run has written by the time it needs the window system.
    std::optional<std::string> productLog;
  };
  const Start starts[] = {
      {"the message without a language", {}, "xx_YY.UTF-8", std::nullopt},
      {"the message without products", {"/DRV", "Z"}, "en_US.UTF-8", std::nullopt},
      {"the window", {}, "en_US.UTF-8", std::nullopt},
      {"the window after DRV wrote the product log", {"/DRV", "B"}, "en_US.UTF-8", "B"},
  };
  struct Environment {
    std::string_view name;
    std::vector<std::string> changes;
  };
  const Environment environments[] = {
      {"no DISPLAY, no platform asked for", {"DISPLAY", "QT_QPA_PLATFORM"}},
      {"no DISPLAY, xcb", {"DISPLAY"}},
      {"a dead DISPLAY, no platform asked for", {"DISPLAY=" + DeadDisplay(), "QT_QPA_PLATFORM"}},
      {"a dead DISPLAY, xcb", {"DISPLAY=" + DeadDisplay()}},
  };
  for (const Environment& environment : environments) {
    for (const Start& start : starts) {
      SCOPED_TRACE(std::string(environment.name) + ", " + std::string(start.name));
      InstalledLauncher launcher;
      launcher.Product("A", {"opeg", "useg"});
      launcher.Product("B", {"opeg", "netg"});

      const auto run = launcher.Start(display(), start.arguments, start.lang, environment.changes);
      EXPECT_EQ(run->process().WaitForExit(), 0) << run->Log();
      EXPECT_THAT(run->Log(), MatchesRegex("orlix-manuals: cannot open a display: [^\n]*\n"));
      EXPECT_FALSE(fs::exists(launcher.machine().ProgramFolder() + "/core"));
      EXPECT_EQ(launcher.ProductLog(), start.productLog);
      EXPECT_THAT(launcher.Launches(), IsEmpty());
    }
  }
}

class EndToEndRaiseTheMessage : public EndToEnd {
 protected:
  void SetUp() override {
    EndToEnd::SetUp();
    if (HasFatalFailure())
      return;
    // Minimising and activating need a window manager.
    ASSERT_TRUE(mutableDisplay().StartWindowManager()) << "openbox did not start";
  }
  void TearDown() override { mutableDisplay().StopWindowManager(); }
};

TEST_F(EndToEndRaiseTheMessage, ASecondStartRaisesTheStartupMessageOfTheFirst) {
  // No product: the first start shows the message captioned with the title.
  InstalledLauncher launcher;
  const auto first = launcher.Start(display());
  const std::optional<WindowId> box = first->WaitForWindow(kTitle);
  ASSERT_TRUE(box) << first->Log();
  ASSERT_TRUE(display().Minimise(*box));
  ASSERT_TRUE(WaitUntil([&] { return !display().IsVisible(*box); }));

  const auto second = launcher.Start(display());
  EXPECT_TRUE(second->EndsWithoutAWindow()) << second->Log();
  EXPECT_EQ(second->process().WaitForExit(), 0) << second->Log();
  EXPECT_TRUE(
      WaitUntil([&] { return display().IsVisible(*box) && display().ActiveWindow() == *box; }));

  // The message is still the first's, and closes as before.
  ASSERT_TRUE(display().Focus(*box));
  ASSERT_TRUE(display().Keys({"Return"}));
  EXPECT_EQ(first->process().WaitForExit(), 0) << first->Log();
}

}  // namespace
}  // namespace orlix::e2e
