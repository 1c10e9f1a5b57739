/*
 * Gets a startup token for a program about to be launched, and asks a Wayland compositor to
 * activate a window when no token was handed over. The platform name Qt reports picks the path:
 * Wayland talks to the compositor, X11 builds a string from the time of the last input, and other
 * platforms give nothing. Each Wayland request makes an Activation for its own duration: the
 * constructor binds what is needed, ok() must hold before Token or Activate is called, and the
 * destructor releases it. The exchanges block the calling thread in round trips on a private
 * queue.
 */
#include "platform/qt/qt_activation.h"

#include <wayland-client.h>

#include <qpa/qplatformnativeinterface.h>
#include <QByteArray>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QLatin1String>
#include <QWidget>
#include <QWindow>
#include <cstdint>
#include <string>
#include <string_view>

#include "xdg-activation-v1-client-protocol.h"

namespace orlix {

namespace {

// A compositor answers a token's commit at once; this many round trips
// without an answer mean it never will.
constexpr int kMostRoundTrips = 4;

// A prefix match, as Qt has several Wayland platform names, such as "wayland-egl".
bool OnWayland() {
  return QGuiApplication::platformName().startsWith(QLatin1String("wayland"));
}

QPlatformNativeInterface* Native() {
  return QGuiApplication::platformNativeInterface();
}

// xdg-activation on Qt's connection, for one request: the globals are
// bound on a queue of ours, so Qt's event handling never sees their
// events, and everything is released when done.
class Activation {
 public:
  // Each early return leaves activation_ null, so ok() is false and the destructor releases just
  // what was made so far.
  Activation() {
    QPlatformNativeInterface* native = Native();
    if (native == nullptr)
      return;
    display_ = static_cast<wl_display*>(native->nativeResourceForIntegration("wl_display"));
    if (display_ == nullptr)
      return;
    queue_ = wl_display_create_queue(display_);
    // New proxies inherit the queue of the object they are made from. Setting the queue on a
    // wrapper puts the registry on ours from its first event and leaves the queue of Qt's own
    // display object as it was.
    wrapper_ = static_cast<wl_display*>(wl_proxy_create_wrapper(display_));
    if (queue_ == nullptr || wrapper_ == nullptr)
      return;
    wl_proxy_set_queue(reinterpret_cast<wl_proxy*>(wrapper_), queue_);
    registry_ = wl_display_get_registry(wrapper_);
    wl_registry_add_listener(registry_, &kRegistryListener, this);
    // The compositor announces its globals before it answers this round trip, so one is enough for
    // OnGlobal to have seen them. If the connection fails after the bind, the bound object is
    // given up, so that ok() doesn't promise a working exchange.
    if (wl_display_roundtrip_queue(display_, queue_) < 0 && activation_ != nullptr) {
      xdg_activation_v1_destroy(activation_);
      activation_ = nullptr;
    }
  }
  // The queue goes last, because the proxies attached to it must be destroyed before it. The
  // display belongs to Qt and is left alone.
  ~Activation() {
    if (activation_ != nullptr)
      xdg_activation_v1_destroy(activation_);
    if (registry_ != nullptr)
      wl_registry_destroy(registry_);
    if (wrapper_ != nullptr)
      wl_proxy_wrapper_destroy(wrapper_);
    if (queue_ != nullptr)
      wl_event_queue_destroy(queue_);
  }
  Activation(const Activation&) = delete;
  Activation& operator=(const Activation&) = delete;

  [[nodiscard]] bool ok() const { return activation_ != nullptr; }
  // Qt makes a seat for each the compositor offers; without one, Qt has no
  // input device to ask about.
  [[nodiscard]] bool hasSeat() const { return hasSeat_; }

  // A token for the input event `serial` of `seat` on `surface`, either
  // of which may be null or 0; empty when the compositor gave none.
  std::optional<std::string> Token(wl_seat* seat, std::uint32_t serial, wl_surface* surface) {
    // Needs ok(). The listener writes into `request` on this stack frame, so the token object has
    // to be destroyed before the function returns.
    xdg_activation_token_v1* token = xdg_activation_v1_get_activation_token(activation_);
    Request request;
    xdg_activation_token_v1_add_listener(token, &kTokenListener, &request);
    // The protocol takes the serial together with its seat, so one without the other is left out.
    if (seat != nullptr && serial != 0)
      xdg_activation_token_v1_set_serial(token, serial, seat);
    if (surface != nullptr)
      xdg_activation_token_v1_set_surface(token, surface);
    xdg_activation_token_v1_commit(token);
    // Ends as soon as OnDone has run. A failed round trip means a broken connection, and `done`
    // then stays false, which gives an empty result below.
    for (int i = 0; i < kMostRoundTrips && !request.done; ++i) {
      if (wl_display_roundtrip_queue(display_, queue_) < 0)
        break;
    }
    xdg_activation_token_v1_destroy(token);
    if (!request.done || request.name.empty())
      return std::nullopt;
    return request.name;
  }

  // The request only lands in the client's buffer; the flush sends it now, without waiting for
  // Qt's event loop to do so.
  void Activate(const std::string& token, wl_surface* surface) {
    xdg_activation_v1_activate(activation_, token.c_str(), surface);
    wl_display_flush(display_);
  }

 private:
  struct Request {
    bool done = false;
    std::string name;
  };

  // Runs inside the constructor's round trip, once for each global. The null check keeps the first
  // activation object if a second is announced, so the destructor has just one to release.
  static void OnGlobal(void* data, wl_registry* registry, std::uint32_t name, const char* interface,
                       std::uint32_t) {
    auto& self = *static_cast<Activation*>(data);
    const std::string_view which(interface);
    if (which == wl_seat_interface.name)
      self.hasSeat_ = true;
    if (which == xdg_activation_v1_interface.name && self.activation_ == nullptr)
      self.activation_ = static_cast<xdg_activation_v1*>(
          wl_registry_bind(registry, name, &xdg_activation_v1_interface, 1));
  }
  // Does nothing but must be there: libwayland aborts when an event arrives for a null listener
  // entry.
  static void OnGlobalRemove(void*, wl_registry*, std::uint32_t) {}
  // The name is copied because the string is valid only during the callback.
  static void OnDone(void* data, xdg_activation_token_v1*, const char* name) {
    auto& request = *static_cast<Request*>(data);
    request.done = true;
    request.name = name != nullptr ? name : "";
  }

  // libwayland keeps the pointer to a listener and not a copy, so both tables are static and
  // outlive the proxies.
  static constexpr wl_registry_listener kRegistryListener = {OnGlobal, OnGlobalRemove};
  static constexpr xdg_activation_token_v1_listener kTokenListener = {OnDone};

  wl_display* display_ = nullptr;
  wl_event_queue* queue_ = nullptr;
  wl_display* wrapper_ = nullptr;
  wl_registry* registry_ = nullptr;
  xdg_activation_v1* activation_ = nullptr;
  bool hasSeat_ = false;
};

// Null until Qt has made the platform window, so a window that was never shown usually has no
// surface.
wl_surface* SurfaceOf(QWindow* window) {
  if (window == nullptr || window->handle() == nullptr)
    return nullptr;
  return static_cast<wl_surface*>(Native()->nativeResourceForWindow("surface", window));
}

std::optional<LaunchToken> WaylandLaunchToken() {
  Activation activation;
  if (!activation.ok())
    return std::nullopt;
  wl_seat* seat = nullptr;
  std::uint32_t serial = 0;
  if (activation.hasSeat()) {
    seat = static_cast<wl_seat*>(Native()->nativeResourceForIntegration("wl_seat"));
    // Qt returns the number itself in the pointer's place; it is converted through quintptr and
    // never dereferenced.
    serial = static_cast<std::uint32_t>(
        reinterpret_cast<quintptr>(Native()->nativeResourceForIntegration("serial")));
  }
  // The compositor checks the event against the window that has the keyboard.
  wl_surface* surface = SurfaceOf(QGuiApplication::focusWindow());
  std::optional<std::string> token = activation.Token(seat, serial, surface);
  if (!token)
    return std::nullopt;
  return LaunchToken{"XDG_ACTIVATION_TOKEN", std::move(*token)};
}

// "<name>-<pid>-<n>_TIME<time>": the part after _TIME is what window
// managers compare, the X server time of the user's last input.
std::optional<LaunchToken> X11LaunchToken() {
  QPlatformNativeInterface* native = Native();
  if (native == nullptr)
    return std::nullopt;
  // The time also comes as a number inside a pointer. Zero means that no input was recorded, and
  // then no id is made.
  const auto time = static_cast<std::uint32_t>(
      reinterpret_cast<quintptr>(native->nativeResourceForIntegration("appusertime")));
  if (time == 0)
    return std::nullopt;
  // The counter keeps ids apart when two launches share one input time. With process 4242, the
  // second launch and time 981234, the id is "orlix-manuals-4242-2_TIME981234".
  static int launches = 0;
  const std::string id = "orlix-manuals-" + std::to_string(QCoreApplication::applicationPid()) +
                         "-" + std::to_string(++launches) + "_TIME" + std::to_string(time);
  return LaunchToken{"DESKTOP_STARTUP_ID", id};
}

}  // namespace

std::optional<LaunchToken> WindowSystemLaunchToken() {
  if (QGuiApplication::instance() == nullptr)
    return std::nullopt;
  if (OnWayland())
    return WaylandLaunchToken();
  if (QGuiApplication::platformName() == QLatin1String("xcb"))
    return X11LaunchToken();
  return std::nullopt;
}

// The surface is looked up first, so a window without one costs no round trips. True means that
// the request was sent, not that the window became active.
bool RequestActivationWithoutToken(QWidget& window) {
  if (!OnWayland())
    return false;
  wl_surface* surface = SurfaceOf(window.windowHandle());
  if (surface == nullptr)
    return false;
  Activation activation;
  if (!activation.ok())
    return false;
  const std::optional<std::string> token = activation.Token(nullptr, 0, nullptr);
  if (!token)
    return false;
  activation.Activate(*token, surface);
  return true;
}

}  // namespace orlix
