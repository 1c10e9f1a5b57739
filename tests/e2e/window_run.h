#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "e2e/end_to_end.h"

// The fixture of the suites that drive one launcher window at a time.
namespace orlix::e2e {

class EndToEndWindowRun : public EndToEnd {
 protected:
  // Starts the launcher and waits for its window, with the pointer on the
  // panel, away from every button, and the keyboard on the window.
  std::optional<WindowId> Start(const Arguments& arguments = {}) {
    run_ = launcher_.Start(display(), arguments);
    const std::optional<WindowId> window = run_->WaitForWindow();
    if (window)
      Point(*window, kPanel);
    return window;
  }

  void Point(const WindowId& window, ClientPoint at) const {
    EXPECT_TRUE(display().MovePointer(window, at.x, at.y));
    EXPECT_TRUE(display().Focus(window));
  }

  void Close(const WindowId& window) { EXPECT_EQ(run_->Close(window), 0) << run_->Log(); }

  // Keys pressed on the window, then the category of `product` whose
  // manual they open, the only opening since the step before.
  struct KeyStep {
    std::vector<std::string> keys;
    std::string_view opened;
  };
  void ExpectOpenings(std::string_view product, const std::vector<KeyStep>& steps) const {
    std::size_t n = 0;
    for (const KeyStep& step : steps) {
      SCOPED_TRACE(testing::PrintToString(step.keys));
      ASSERT_TRUE(display().Keys(step.keys));
      EXPECT_EQ(launcher_.Opened(n++), launcher_.ManualPath(product, step.opened));
      EXPECT_EQ(launcher_.Launches().size(), n);
    }
  }

  InstalledLauncher launcher_;
  std::unique_ptr<LauncherRun> run_;
};

}  // namespace orlix::e2e
