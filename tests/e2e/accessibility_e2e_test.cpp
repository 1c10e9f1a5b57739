// The installed launcher as a screen reader sees it over AT-SPI: the
// painted title as a label, the category buttons as the items of a list
// with Return as their key, the product's name as painted but without its
// blank, and the highlighted category as the one focused object from the
// window's activation on, its focus and selection following the arrows.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "e2e/accessibility_run.h"

namespace orlix::e2e {
namespace {

using ::testing::ElementsAre;

TEST_F(EndToEndAccessibility, TheCategoriesAreAListWhoseHighlightIsTheOnlyFocusAsTheArrowsMove) {
  launcher_.Product("XP__100", {"opeg", "useg", "netg"});
  launcher_.Product("B", {"admg"});
  const std::optional<Accessible> window = StartRead({"/DRV", "XP__100"});
  ASSERT_TRUE(window) << run_->Log();

  // From its activation on, the highlighted category holds the focus, and
  // the product button, which has Qt's keyboard focus, says none.
  std::vector<AccessibleEvent> events;
  ASSERT_TRUE(WaitForFocusOn("Operation Guide", events)) << testing::PrintToString(events);
  EXPECT_THAT(Sources(events, kFocus), ElementsAre("Operation Guide"));
  EXPECT_THAT(FocusedBelow(*window), ElementsAre("Operation Guide"));

  const std::vector<Accessible> lists = OfRole(*window, "list");
  ASSERT_EQ(lists.size(), 1U);
  const std::vector<Accessible> items = lists[0].Children();
  EXPECT_THAT(Names(items), ElementsAre("Operation Guide", "User's Guide", "Network Guide"));
  for (std::size_t i = 0; i < items.size(); ++i) {
    SCOPED_TRACE(items[i].Name());
    EXPECT_EQ(items[i].Role(), "list item");
    EXPECT_EQ(items[i].IndexInParent(), static_cast<int>(i));
    EXPECT_EQ(items[i].ActionName(), "Press");
    EXPECT_EQ(items[i].KeyBinding(), "Return");
    EXPECT_EQ(items[i].Selected(), i == 0);
  }
  // The painted title, and the name box's text without the blank it paints.
  EXPECT_THAT(Names(OfRole(*window, "label")), ElementsAre("Manuals of your product", "XP/100"));
  EXPECT_THAT(Names(OfRole(*window, "push button")), ElementsAre("Select Product"));

  // Each arrow moves the selection, then the focus, to the next item, and
  // leaves one object focused.
  struct Step {
    const char* key;
    const char* from;
    const char* to;
  };
  const Step steps[] = {
      {"Down", "Operation Guide", "User's Guide"},
      {"Down", "User's Guide", "Network Guide"},
      {"Up", "Network Guide", "User's Guide"},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(std::string(step.key) + " to " + step.to);
    events.clear();
    ASSERT_TRUE(display().Keys({step.key}));
    ASSERT_TRUE(WaitForFocusOn(step.to, events)) << testing::PrintToString(events);
    EXPECT_THAT(Sources(events, kSelected, 0), ElementsAre(step.from));
    EXPECT_THAT(Sources(events, kSelected, 1), ElementsAre(step.to));
    EXPECT_THAT(Sources(events, kFocus), ElementsAre(step.to));
    EXPECT_THAT(FocusedBelow(*window), ElementsAre(step.to));
  }

  // Return still opens the highlighted category.
  ASSERT_TRUE(display().Keys({"Return"}));
  EXPECT_EQ(launcher_.Opened(0), launcher_.ManualPath("XP__100", "useg"));
  Close(window_);
}

TEST_F(EndToEndAccessibility, WithoutAProductButtonTheHighlightHoldsTheFocusAllTheSame) {
  // The only product: no product button, no control that takes the keys.
  launcher_.Product("A", {"netg", "admg"});
  const std::optional<Accessible> window = StartRead();
  ASSERT_TRUE(window) << run_->Log();
  std::vector<AccessibleEvent> events;
  ASSERT_TRUE(WaitForFocusOn("Network Guide", events)) << testing::PrintToString(events);
  EXPECT_THAT(FocusedBelow(*window), ElementsAre("Network Guide"));
  Close(window_);
}

}  // namespace
}  // namespace orlix::e2e
