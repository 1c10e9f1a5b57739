// The installed launcher and the display: a start that can't reach one,
// the titles the window system is given, and a second start while the
// first shows its startup message.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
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
  return std::string(":").append(std::to_string(number));
}

class EndToEndNoDisplay : public EndToEnd {};

TEST_F(EndToEndNoDisplay, EveryStartThatNeedsTheWindowSystemEndsQuietlyWithOneLine) {
  struct Start {
    std::string_view name;
    Arguments arguments;
    std::string_view lang;
    // What the run has written by the time it needs the window system.
    std::optional<std::string> productLog;
    // The message's own line comes first: why there was a message at all.
    bool message = false;
  };
  const Start starts[] = {
      {"the message without a language", {}, "xx_YY.UTF-8", std::nullopt, true},
      {"the message without products", {"/DRV", "Z"}, "en_US.UTF-8", std::nullopt, true},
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
      EXPECT_THAT(
          run->Log(),
          MatchesRegex(
              std::string(start.message ? "orlix-manuals: no manual available: [^\n]*\n" : "") +
              "orlix-manuals: cannot open a display: [^\n]*\n"));
      EXPECT_FALSE(fs::exists(launcher.machine().ProgramFolder() + "/core"));
      EXPECT_EQ(launcher.ProductLog(), start.productLog);
      EXPECT_THAT(launcher.Launches(), IsEmpty());
    }
  }
}

// The texts of the installed LOCALIZE.XML with an empty title (text 2) and
// an empty product selection title (text 4).
constexpr std::string_view kUntitledTexts = R"(<?xml version="1.0" encoding="UTF-8"?>
<Texts>
  <STR0><EN>OK</EN></STR0>
  <STR1><EN>Cancel</EN></STR1>
  <STR2><EN></EN></STR2>
  <STR4><EN></EN></STR4>
  <STR5><EN>Operation Guide</EN></STR5>
  <STR14><EN>No manual available.</EN></STR14>
</Texts>
)";

class EndToEndTitles : public EndToEnd {
 protected:
  // The window's title properties, "_NET_WM_NAME=..." and "WM_NAME=...",
  // or xprop's word for one that is not set.
  static std::vector<std::string> Names(const WindowId& window) {
    const ToolResult xprop =
        RunTool({"xprop", "-display", display().name(), "-id", window, "_NET_WM_NAME", "WM_NAME"},
                {"PATH=" + Inherited("PATH").value_or("/usr/bin:/bin")});
    std::vector<std::string> names;
    std::size_t start = 0;
    for (std::size_t end; (end = xprop.output.find('\n', start)) != std::string::npos;
         start = end + 1) {
      const std::string line = xprop.output.substr(start, end - start);
      const std::size_t type = line.find('(');
      const std::size_t equals = line.find(" = ");
      if (type == std::string::npos || equals == std::string::npos) {
        names.push_back(line);
        continue;
      }
      std::string value = line.substr(equals + 3);
      if (value.size() >= 2 && value.front() == '"' && value.back() == '"')
        value = value.substr(1, value.size() - 2);
      names.push_back(line.substr(0, type) + "=" + value);
    }
    return names;
  }

  // The one window of the run that `known` does not hold, waited for.
  static std::optional<WindowId> NewWindow(LauncherRun& run, const std::vector<WindowId>& known) {
    std::optional<WindowId> found;
    WaitUntil([&] {
      for (const WindowId& window : display().VisibleWindowsOf(run.process().pid())) {
        if (std::find(known.begin(), known.end(), window) == known.end())
          found = window;
      }
      return found.has_value();
    });
    return found;
  }
};

const std::vector<std::string> kEmptyNames = {"_NET_WM_NAME=", "WM_NAME="};

TEST_F(EndToEndTitles, AnEmptyCaptionShowsAsAnEmptyTitle) {
  // Without a product the startup message shows, else the launcher window,
  // from which Space opens the product selection.
  for (const bool withProducts : {false, true}) {
    SCOPED_TRACE(withProducts ? "the launcher window and the product selection"
                              : "the startup message");
    InstalledLauncher launcher;
    launcher.machine().AddProgramFile("LOCALIZE.XML", kUntitledTexts);
    if (withProducts) {
      launcher.Product("A", {"opeg", "useg"});
      launcher.Product("B", {"opeg", "netg"});
    }
    const auto run = launcher.Start(display());
    const std::optional<WindowId> window = NewWindow(*run, {});
    ASSERT_TRUE(window) << run->Log();
    EXPECT_EQ(Names(*window), kEmptyNames);
    if (withProducts) {
      ASSERT_TRUE(display().Focus(*window));
      ASSERT_TRUE(display().Keys({"space"}));
      const std::optional<WindowId> dialog = NewWindow(*run, {*window});
      ASSERT_TRUE(dialog) << run->Log();
      EXPECT_EQ(Names(*dialog), kEmptyNames);
      ASSERT_TRUE(display().Focus(*dialog));
      ASSERT_TRUE(display().Keys({"Escape"}));
      ASSERT_TRUE(WaitUntil([&] { return !display().IsVisible(*dialog); }));
    }
    // Escape closes the window as it does the message.
    EXPECT_EQ(run->Close(*window), 0) << run->Log();
  }
}

class EndToEndRaiseTheMessage : public EndToEndManaged {};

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
