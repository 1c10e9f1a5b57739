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

#include "e2e/screen_reader.h"
#include "e2e/window_run.h"

namespace orlix::e2e {
namespace {

using ::testing::ElementsAre;

constexpr const char* kFocus = "focus:";
constexpr const char* kSelected = "object:state-changed:selected";

class EndToEndAccessibility : public EndToEndWindowRun {
 protected:
  static void SetUpTestSuite() {
    EndToEndWindowRun::SetUpTestSuite();
    bus_ = std::make_unique<AccessibilityBus>();
    if (bus_->ok())
      reader_ = std::make_unique<ScreenReader>(bus_->address());
  }
  static void TearDownTestSuite() {
    reader_.reset();
    bus_.reset();
    EndToEndWindowRun::TearDownTestSuite();
  }

  void SetUp() override {
    EndToEndWindowRun::SetUp();
    if (HasFatalFailure())
      return;
    ASSERT_TRUE(bus_->ok()) << "the accessibility bus did not start:\n" << bus_->Log();
    ASSERT_TRUE(reader_->ok()) << "no AT-SPI client on the accessibility bus";
    (void)reader_->Take();
  }

  // The launcher with Qt's accessibility on, its window as the reader sees
  // it once the window has the keyboard.
  std::optional<Accessible> StartRead(const Arguments& arguments = {}) {
    run_ = launcher_.Start(
        display(), arguments, "en_US.UTF-8",
        {"DBUS_SESSION_BUS_ADDRESS=" + bus_->address(), "QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1"});
    const std::optional<WindowId> window = run_->WaitForWindow();
    if (!window)
      return std::nullopt;
    window_ = *window;
    Point(*window, kPanel);
    return reader_->WaitForWindow(kTitle);
  }

  // The window's children of that role.
  static std::vector<Accessible> OfRole(const Accessible& window, const std::string& role) {
    std::vector<Accessible> found;
    for (Accessible& child : window.Children()) {
      if (child.Role() == role)
        found.push_back(std::move(child));
    }
    return found;
  }

  static std::vector<std::string> Names(const std::vector<Accessible>& objects) {
    std::vector<std::string> names;
    for (const Accessible& object : objects)
      names.push_back(object.Name());
    return names;
  }

  // The sources of the events of that type with that detail, in order.
  static std::vector<std::string> Sources(const std::vector<AccessibleEvent>& events,
                                          const std::string& type, int detail = 0) {
    std::vector<std::string> sources;
    for (const AccessibleEvent& event : events) {
      if (event.type == type && event.detail == detail)
        sources.push_back(event.source);
    }
    return sources;
  }

  // Waits until the reader was told that `name` has the focus, keeping
  // every event it was told until then.
  bool WaitForFocusOn(const std::string& name, std::vector<AccessibleEvent>& events) {
    return reader_->WaitUntil([&] {
      const std::vector<AccessibleEvent> more = reader_->Take();
      events.insert(events.end(), more.begin(), more.end());
      const std::vector<std::string> focused = Sources(events, kFocus);
      return !focused.empty() && focused.back() == name;
    });
  }

  static inline std::unique_ptr<AccessibilityBus> bus_;
  static inline std::unique_ptr<ScreenReader> reader_;
  WindowId window_;
};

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
