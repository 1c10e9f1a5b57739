// What a screen reader tells of the product over AT-SPI: the category list
// is named after the product shown and named anew when the user chooses
// another, the product button tells Space as its key, and the product
// dialog's preselected entry has the focus as soon as the dialog opens.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "e2e/accessibility_run.h"

namespace orlix::e2e {
namespace {

using ::testing::Contains;
using ::testing::ElementsAre;

class EndToEndProductSpeech : public EndToEndAccessibility {
 protected:
  // The one list of painted category buttons.
  static std::optional<Accessible> CategoryList(const Accessible& window) {
    std::vector<Accessible> lists = OfRole(window, "list");
    if (lists.size() != 1)
      return std::nullopt;
    return lists[0];
  }
};

TEST_F(EndToEndProductSpeech, TheCategoryListIsNamedAfterTheProductAndTheButtonTellsSpace) {
  launcher_.Product("XP-100__200 Series", {"opeg", "useg"});
  launcher_.Product("B", {"admg"});
  const std::optional<Accessible> window = StartRead({"/DRV", "XP-100__200 Series"});
  ASSERT_TRUE(window) << run_->Log();
  std::vector<AccessibleEvent> events;
  ASSERT_TRUE(WaitForFocusOn("Operation Guide", events)) << testing::PrintToString(events);

  const std::optional<Accessible> list = CategoryList(*window);
  ASSERT_TRUE(list);
  EXPECT_EQ(list->Name(), "XP-100/200 Series");
  // The name box says it too, as it stands.
  EXPECT_THAT(Names(OfRole(*window, "label")),
              ElementsAre("Manuals of your product", "XP-100/200 Series"));

  const std::vector<Accessible> buttons = OfRole(*window, "push button");
  ASSERT_EQ(buttons.size(), 1U);
  EXPECT_EQ(buttons[0].ActionName(), "Press");
  EXPECT_EQ(buttons[0].KeyBinding(), "Space");
  Close(window_);
}

TEST_F(EndToEndProductSpeech, TheDialogFocusesThePreselectedProductAndTheListTakesTheNewName) {
  launcher_.Product("A", {"opeg"});
  launcher_.Product("XP-100__200 Series", {"opeg", "useg"});
  launcher_.Product("ZX-9", {"admg"});
  const std::optional<Accessible> window = StartRead({"/DRV", "XP-100__200 Series"});
  ASSERT_TRUE(window) << run_->Log();
  std::vector<AccessibleEvent> events;
  ASSERT_TRUE(WaitForFocusOn("Operation Guide", events)) << testing::PrintToString(events);

  // The dialog opens on the product shown, which the reader hears first.
  events.clear();
  ASSERT_TRUE(display().Keys({"space"}));
  const std::optional<WindowId> dialog = display().WaitForWindow(kSelectProductTitle);
  ASSERT_TRUE(dialog) << run_->Log();
  ASSERT_TRUE(display().Focus(*dialog));
  ASSERT_TRUE(WaitForFocusOn("XP-100/200 Series", events)) << testing::PrintToString(events);

  // Down to the last entry, and Return chooses it.
  events.clear();
  ASSERT_TRUE(display().Keys({"Down"}));
  ASSERT_TRUE(WaitForFocusOn("ZX-9", events)) << testing::PrintToString(events);
  events.clear();
  ASSERT_TRUE(display().Keys({"Return"}));
  ASSERT_TRUE(display().WaitUntilNoWindow(kSelectProductTitle));
  ASSERT_TRUE(WaitForFocusOn("Administrator's Guide", events)) << testing::PrintToString(events);

  // The list was renamed before its new item took the focus.
  const auto renamed = std::find_if(events.begin(), events.end(), [](const AccessibleEvent& e) {
    return e.type == kNameChanged && e.source == "ZX-9";
  });
  ASSERT_NE(renamed, events.end()) << testing::PrintToString(events);
  EXPECT_THAT(Sources(std::vector<AccessibleEvent>(renamed, events.end()), kFocus),
              Contains("Administrator's Guide"));
  const std::optional<Accessible> list = CategoryList(*window);
  ASSERT_TRUE(list);
  EXPECT_EQ(list->Name(), "ZX-9");
  Close(window_);
}

}  // namespace
}  // namespace orlix::e2e
