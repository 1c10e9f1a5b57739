#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "e2e/process.h"
#include "fixtures/fake_machine.h"

// What a screen reader sees: a private D-Bus session with AT-SPI's bus
// launcher, which starts the accessibility bus and its registry, and a
// client of that bus (libatspi, as screen readers use it) that walks the
// applications' objects and records their focus, selection and name
// events.
using AtspiAccessible = struct _AtspiAccessible;
using AtspiEventListener = struct _AtspiEventListener;
using AtspiEvent = struct _AtspiEvent;

namespace orlix::e2e {

class AccessibilityBus {
 public:
  // Starts the session bus and the bus launcher; ok() tells whether the
  // accessibility bus came up.
  AccessibilityBus();
  ~AccessibilityBus();
  AccessibilityBus(const AccessibilityBus&) = delete;
  AccessibilityBus& operator=(const AccessibilityBus&) = delete;

  [[nodiscard]] bool ok() const { return ok_; }
  // The session bus's address, for the programs that should use it.
  [[nodiscard]] const std::string& address() const { return address_; }
  [[nodiscard]] std::string Log() const;

 private:
  test::TempDir dir_;
  std::string address_;
  std::unique_ptr<Process> sessionBus_;
  std::unique_ptr<Process> busLauncher_;
  bool ok_ = false;
};

// An accessible object, holding its reference.
class Accessible {
 public:
  Accessible() = default;
  // Takes over a reference.
  explicit Accessible(AtspiAccessible* object) : object_(object) {}
  ~Accessible();
  Accessible(Accessible&& other) noexcept;
  Accessible& operator=(Accessible&& other) noexcept;
  Accessible(const Accessible& other);
  Accessible& operator=(const Accessible& other);

  [[nodiscard]] explicit operator bool() const { return object_ != nullptr; }
  [[nodiscard]] AtspiAccessible* get() const { return object_; }

  [[nodiscard]] std::string Name() const;
  // AT-SPI's name of the role: "list item", "push button", "label".
  [[nodiscard]] std::string Role() const;
  [[nodiscard]] std::vector<Accessible> Children() const;
  [[nodiscard]] int IndexInParent() const;
  [[nodiscard]] bool Focused() const;
  [[nodiscard]] bool Selected() const;
  // The first action's name and key binding; empty when there is none.
  [[nodiscard]] std::string ActionName() const;
  [[nodiscard]] std::string KeyBinding() const;

 private:
  AtspiAccessible* object_ = nullptr;
};

struct AccessibleEvent {
  // "focus:", "object:state-changed:focused", "object:state-changed:selected",
  // "object:property-change:accessible-name".
  std::string type;
  std::string source;
  int detail = 0;

  friend bool operator==(const AccessibleEvent&, const AccessibleEvent&) = default;
  friend void PrintTo(const AccessibleEvent& event, std::ostream* out) {
    *out << event.type << " " << event.detail << " \"" << event.source << "\"";
  }
};

class ScreenReader {
 public:
  // Connects to the accessibility bus of that session and listens.
  explicit ScreenReader(const std::string& sessionBus);
  ~ScreenReader();
  ScreenReader(const ScreenReader&) = delete;
  ScreenReader& operator=(const ScreenReader&) = delete;

  [[nodiscard]] bool ok() const { return listener_ != nullptr; }

  // The top-level window of that title of any application, waited for.
  [[nodiscard]] std::optional<Accessible> WaitForWindow(std::string_view title);
  // Handles what came from the bus until `done` answers true or the
  // deadline passes; gives its last answer.
  bool WaitUntil(const std::function<bool()>& done);

  // The events received since the last Take, oldest first.
  [[nodiscard]] std::vector<AccessibleEvent> Take();
  [[nodiscard]] const std::vector<AccessibleEvent>& events() const { return events_; }

 private:
  void Pump() const;
  static void OnEvent(AtspiEvent* event, void* self);

  AtspiEventListener* listener_ = nullptr;
  std::vector<AccessibleEvent> events_;
};

// The names of every object below `root` that says it has the focus.
[[nodiscard]] std::vector<std::string> FocusedBelow(const Accessible& root);

}  // namespace orlix::e2e
