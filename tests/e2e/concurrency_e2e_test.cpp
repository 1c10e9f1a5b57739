// Many starts of the installed launcher at once: one of them keeps the
// machine-wide marker and shows the window, every other one ends by itself;
// and a killed launcher leaves nothing behind that stops the next start.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <signal.h>

#include <algorithm>
#include <cstddef>
#include <memory>
#include <optional>
#include <vector>

#include "e2e/end_to_end.h"

namespace orlix::e2e {
namespace {

using ::testing::IsEmpty;

class EndToEndConcurrency : public EndToEnd {};

TEST_F(EndToEndConcurrency, TwentySimultaneousStartsShowOneWindowAndAKillFreesTheMarker) {
  InstalledLauncher launcher;
  launcher.Product("A", {"opeg", "useg"});

  constexpr std::size_t kStarts = 20;
  std::vector<std::unique_ptr<LauncherRun>> runs;
  runs.reserve(kStarts);
  for (std::size_t n = 0; n < kStarts; ++n)
    runs.push_back(launcher.Start(display()));

  // Until all but one have ended, never more than one window of the title,
  // the launcher window or a message box alike.
  std::size_t mostWindows = 0;
  const auto running = [&] {
    return static_cast<std::size_t>(std::count_if(
        runs.begin(), runs.end(), [](const auto& run) { return run->process().Running(); }));
  };
  const bool othersEnded = WaitUntil([&] {
    const std::size_t stillRunning = running();
    const std::size_t windows = display().VisibleWindows(kTitle).size();
    mostWindows = std::max(mostWindows, windows);
    return stillRunning <= 1 && windows == 1;
  });
  ASSERT_TRUE(othersEnded) << running() << " still running";
  EXPECT_EQ(mostWindows, 1U);

  LauncherRun* survivor = nullptr;
  for (const auto& run : runs) {
    if (run->process().Running()) {
      survivor = run.get();
    } else {
      // Each of the others asked the first to raise its window and ended quietly.
      EXPECT_EQ(run->process().WaitForExit(), 0) << run->Log();
    }
  }
  ASSERT_NE(survivor, nullptr);
  const std::vector<WindowId> shown = display().VisibleWindows(kTitle);
  ASSERT_EQ(shown.size(), 1U);
  EXPECT_EQ(display().VisibleWindowsOf(survivor->process().pid()), shown);

  // The survivor still answers: Enter opens the first category.
  ASSERT_TRUE(display().Focus(shown.front()));
  ASSERT_TRUE(display().Keys({"Return"}));
  EXPECT_EQ(launcher.Opened(0), launcher.ManualPath("A", "opeg"));

  // Killed without a chance to clean up.
  ASSERT_EQ(kill(survivor->process().pid(), SIGKILL), 0);
  EXPECT_EQ(survivor->process().WaitForExit(), -1);
  EXPECT_TRUE(display().WaitUntilNoWindow(kTitle));
  EXPECT_TRUE(WaitUntil([] { return !MarkerHeldOnThisMachine(); }));

  const auto next = launcher.Start(display());
  const std::optional<WindowId> window = next->WaitForWindow();
  ASSERT_TRUE(window) << next->Log();
  EXPECT_EQ(next->Close(*window), 0) << next->Log();
  EXPECT_THAT(display().VisibleWindows(kTitle), IsEmpty());
}

}  // namespace
}  // namespace orlix::e2e
