#pragma once

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "e2e/screen_reader.h"
#include "e2e/window_run.h"

// The fixture of the suites that read the launcher as a screen reader
// does: one accessibility bus and one reader for the suite, and a launcher
// started with Qt's accessibility on.
namespace orlix::e2e {

inline constexpr const char* kFocus = "focus:";
inline constexpr const char* kSelected = "object:state-changed:selected";
inline constexpr const char* kNameChanged = "object:property-change:accessible-name";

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

}  // namespace orlix::e2e
