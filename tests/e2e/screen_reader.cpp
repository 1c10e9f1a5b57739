/*
 * Runs a private session bus and accessibility bus for the tests and reads a program's accessible
 * tree and events over AT-SPI, as a screen reader would. AccessibilityBus starts both daemons and
 * has to be up before a ScreenReader connects to its session bus address. Events reach OnEvent
 * only while Pump turns the main loop, and gather in events_ until Take hands them over.
 * Accessible owns one reference to an AT-SPI object and asks it anew on each call, answering with
 * an empty or negative value when it holds none.
 */
#include "e2e/screen_reader.h"

#include <atspi/atspi.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <utility>

namespace orlix::e2e {

namespace {

// The session bus of the tests: no service is started on demand, anyone
// of this user may talk to anyone.
constexpr std::string_view kSessionBusConfig = R"(<!DOCTYPE busconfig PUBLIC
 "-//freedesktop//DTD D-BUS Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>session</type>
  <listen>unix:path=@SOCKET@</listen>
  <auth>EXTERNAL</auth>
  <policy context="default">
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
    <allow own="*"/>
  </policy>
</busconfig>
)";

// Given in full because Process looks a name up on PATH only when it holds no "/".
constexpr const char* kBusLauncher = "/usr/libexec/at-spi-bus-launcher";

// The constructor registers and the destructor deregisters from this one list, so the two stay in
// step.
constexpr const char* kHeardEvents[] = {"focus:", "object:state-changed:focused",
                                        "object:state-changed:selected",
                                        "object:property-change:accessible-name"};

// The first line a child writes to `fd`, waited for.
std::string ReadLine(int fd) {
  std::string line;
  // Polling with a zero timeout keeps a silent child from blocking the read, so the deadline
  // holds. Bytes are taken singly, so nothing past the newline is consumed.
  const bool complete = e2e::WaitUntil([&] {
    pollfd readable{fd, POLLIN, 0};
    if (poll(&readable, 1, 0) <= 0)
      return false;
    char c = 0;
    // End of file or a read error also ends the wait, giving what came so far: a child that exits
    // without writing yields an empty line at once, not after the deadline.
    if (read(fd, &c, 1) != 1 || c == '\n')
      return true;
    line += c;
    return false;
  });
  return complete ? line : std::string();
}

// Takes over a string that GLib allocated and frees it; null becomes an empty string.
std::string Owned(gchar* text) {
  std::string copy = text != nullptr ? text : "";
  g_free(text);
  return copy;
}

}  // namespace

AccessibilityBus::AccessibilityBus() {
  const std::string socket = dir_ / "session-bus";
  std::string config(kSessionBusConfig);
  // The placeholder "@SOCKET@" is 8 characters long; a renamed one needs the new length here.
  config.replace(config.find("@SOCKET@"), 8, socket);
  test::WriteFile(dir_ / "session.conf", config);
  test::MakeFolders(dir_ / "runtime");
  // A runtime folder has to be its owner's alone, whatever mode MakeFolders gave it.
  chmod((dir_ / "runtime").c_str(), 0700);
  test::MakeFolders(dir_ / "home");

  int pipeFds[2];
  // Close-on-exec keeps both ends out of other children; the daemon gets the write end through
  // Process's keepFd, under the number named in --print-address.
  if (pipe2(pipeFds, O_CLOEXEC) != 0)
    return;
  const std::string path = "PATH=" + Inherited("PATH").value_or("/usr/bin:/bin");
  sessionBus_ = std::make_unique<Process>(
      std::vector<std::string>{"dbus-daemon", "--nofork", "--nosyslog",
                               "--config-file=" + (dir_ / "session.conf"),
                               "--print-address=" + std::to_string(pipeFds[1])},
      Environment{path}, dir_ / "session-bus.log", pipeFds[1]);
  // With this copy left open, ReadLine would see no end of file if the daemon died before printing
  // its address.
  close(pipeFds[1]);
  address_ = ReadLine(pipeFds[0]);
  close(pipeFds[0]);
  if (address_.empty())
    return;

  const Environment environment = {
      path,
      "DBUS_SESSION_BUS_ADDRESS=" + address_,
      "HOME=" + (dir_ / "home"),
      "XDG_RUNTIME_DIR=" + (dir_ / "runtime"),
      "XDG_CONFIG_HOME=" + (dir_ / "home"),
      // Neither the desktop's settings nor an X display of anyone's.
      "GSETTINGS_BACKEND=memory",
  };
  // Started by hand, since the bus configuration names no service folder from which org.a11y.Bus
  // could be activated.
  busLauncher_ = std::make_unique<Process>(
      std::vector<std::string>{kBusLauncher, "--launch-immediately", "--a11y=1"}, environment,
      dir_ / "bus-launcher.log");
  // Up once it tells the accessibility bus's address.
  ok_ = e2e::WaitUntil([&] {
    const ToolResult answer =
        RunTool({"dbus-send", "--session", "--print-reply", "--dest=org.a11y.Bus", "/org/a11y/bus",
                 "org.a11y.Bus.GetAddress"},
                {path, "DBUS_SESSION_BUS_ADDRESS=" + address_});
    return answer.ok && answer.output.find("unix:") != std::string::npos;
  });
}

AccessibilityBus::~AccessibilityBus() {
  // The launcher ends the accessibility bus, and with it the registry.
  if (busLauncher_)
    busLauncher_->Stop();
  if (sessionBus_)
    sessionBus_->Stop();
}

std::string AccessibilityBus::Log() const {
  return (sessionBus_ ? sessionBus_->Log() : std::string()) +
         (busLauncher_ ? busLauncher_->Log() : std::string());
}

Accessible::~Accessible() {
  if (object_ != nullptr)
    g_object_unref(object_);
}

Accessible::Accessible(Accessible&& other) noexcept
    : object_(std::exchange(other.object_, nullptr)) {}

// The swap leaves the old object to `other`, whose destructor releases it.
Accessible& Accessible::operator=(Accessible&& other) noexcept {
  std::swap(object_, other.object_);
  return *this;
}

Accessible::Accessible(const Accessible& other) : object_(other.object_) {
  if (object_ != nullptr)
    g_object_ref(object_);
}

Accessible& Accessible::operator=(const Accessible& other) {
  // The new reference is taken before the old one is dropped, so assigning an object to itself is
  // harmless.
  Accessible copy(other);
  std::swap(object_, copy.object_);
  return *this;
}

std::string Accessible::Name() const {
  return object_ != nullptr ? Owned(atspi_accessible_get_name(object_, nullptr)) : std::string();
}

std::string Accessible::Role() const {
  return object_ != nullptr ? Owned(atspi_accessible_get_role_name(object_, nullptr))
                            : std::string();
}

std::vector<Accessible> Accessible::Children() const {
  std::vector<Accessible> children;
  if (object_ == nullptr)
    return children;
  // A failed call counts -1, which skips the loop and gives no children.
  const gint count = atspi_accessible_get_child_count(object_, nullptr);
  for (gint i = 0; i < count; ++i)
    children.emplace_back(atspi_accessible_get_child_at_index(object_, i, nullptr));
  return children;
}

int Accessible::IndexInParent() const {
  return object_ != nullptr ? atspi_accessible_get_index_in_parent(object_, nullptr) : -1;
}

namespace {

bool HasState(AtspiAccessible* object, AtspiStateType state) {
  if (object == nullptr)
    return false;
  // The state set comes with a reference of its own, released below once the answer is read.
  AtspiStateSet* states = atspi_accessible_get_state_set(object);
  const bool has = states != nullptr && atspi_state_set_contains(states, state) != 0;
  if (states != nullptr)
    g_object_unref(states);
  return has;
}

// The first action of an object, through `read`.
std::string FirstAction(AtspiAccessible* object, gchar* (*read)(AtspiAction*, gint, GError**)) {
  if (object == nullptr)
    return {};
  AtspiAction* action = atspi_accessible_get_action_iface(object);
  if (action == nullptr)
    return {};
  std::string text;
  if (atspi_action_get_n_actions(action, nullptr) > 0)
    text = Owned(read(action, 0, nullptr));
  g_object_unref(action);
  return text;
}

}  // namespace

bool Accessible::Focused() const {
  return HasState(object_, ATSPI_STATE_FOCUSED);
}

bool Accessible::Selected() const {
  return HasState(object_, ATSPI_STATE_SELECTED);
}

std::string Accessible::ActionName() const {
  return FirstAction(object_, atspi_action_get_action_name);
}

std::string Accessible::KeyBinding() const {
  return FirstAction(object_, atspi_action_get_key_binding);
}

ScreenReader::ScreenReader(const std::string& sessionBus) {
  // This process's own way to the accessibility bus: the session's.
  setenv("DBUS_SESSION_BUS_ADDRESS", sessionBus.c_str(), 1);
  // libatspi would prefer an address from this variable or from the X display to the session bus
  // set above. All of this must come before atspi_init, and it stays changed for the whole
  // process.
  unsetenv("AT_SPI_BUS_ADDRESS");
  unsetenv("DISPLAY");
  unsetenv("WAYLAND_DISPLAY");
  if (atspi_init() < 0)
    return;
  // The listener keeps `this` as its user data, so the reader must stay at one address while
  // registered.
  listener_ = atspi_event_listener_new(&ScreenReader::OnEvent, this, nullptr);
  for (const char* type : kHeardEvents) {
    if (atspi_event_listener_register(listener_, type, nullptr) == 0) {
      g_object_unref(listener_);
      listener_ = nullptr;
      return;
    }
  }
}

ScreenReader::~ScreenReader() {
  if (listener_ != nullptr) {
    for (const char* type : kHeardEvents)
      atspi_event_listener_deregister(listener_, type, nullptr);
    g_object_unref(listener_);
  }
  atspi_exit();
}

void ScreenReader::OnEvent(AtspiEvent* event, void* self) {
  auto& reader = *static_cast<ScreenReader*>(self);
  AccessibleEvent seen;
  seen.type = event->type != nullptr ? event->type : "";
  if (event->source != nullptr)
    seen.source = Owned(atspi_accessible_get_name(event->source, nullptr));
  // For a state change this is 1 when the state was gained and 0 when it was lost.
  seen.detail = event->detail1;
  reader.events_.push_back(std::move(seen));
  // The callback owns the event, and frees it last because `seen` is filled from it.
  g_boxed_free(atspi_event_get_type(), event);
}

// Handles what is pending without blocking. OnEvent runs inside this call and appends to events_,
// although Pump is const.
void ScreenReader::Pump() const {
  while (g_main_context_iteration(nullptr, FALSE) != 0) {
  }
}

bool ScreenReader::WaitUntil(const std::function<bool()>& done) {
  // Qualified because the member of the same name hides the free function. Pumping first lets
  // `done` see the newest events.
  return e2e::WaitUntil([&] {
    Pump();
    return done();
  });
}

std::optional<Accessible> ScreenReader::WaitForWindow(std::string_view title) {
  std::optional<Accessible> found;
  WaitUntil([&] {
    // Fetched anew each round, so an application that registers late is still found. Only the
    // applications' direct children are compared, by exact title.
    const Accessible desktop(atspi_get_desktop(0));
    for (const Accessible& application : desktop.Children()) {
      // Every answer fresh: a screen reader's cache would hide changes.
      atspi_accessible_set_cache_mask(application.get(), ATSPI_CACHE_NONE);
      for (Accessible& window : application.Children()) {
        if (window.Name() == title) {
          found = std::move(window);
          return true;
        }
      }
    }
    return false;
  });
  return found;
}

// Each event is handed out once; the next call starts from an empty list.
std::vector<AccessibleEvent> ScreenReader::Take() {
  Pump();
  return std::exchange(events_, {});
}

// Depth first, parents before their children, without `root` itself: a focused list "L" holding a
// focused item "X" gives "L", "X".
std::vector<std::string> FocusedBelow(const Accessible& root) {
  std::vector<std::string> focused;
  for (const Accessible& child : root.Children()) {
    if (child.Focused())
      focused.push_back(child.Name());
    const std::vector<std::string> below = FocusedBelow(child);
    focused.insert(focused.end(), below.begin(), below.end());
  }
  return focused;
}

}  // namespace orlix::e2e
