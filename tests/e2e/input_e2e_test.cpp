// The installed launcher's keyboard and pointer input where it departs from
// the plain keys: keys held with Alt.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "e2e/window_run.h"

namespace orlix::e2e {
namespace {

class EndToEndInput : public EndToEndWindowRun {};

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

}  // namespace
}  // namespace orlix::e2e
