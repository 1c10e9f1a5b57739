// A Wayland client of the end-to-end tests that takes the focus and asks
// the compositor for an activation token, as a desktop's launcher does
// before it starts a program. It makes a keyboard of its own (a headless
// compositor has none, and a token needs the serial of an input event),
// maps a small window, and once that window has the keyboard prints the
// token on a line of its own. It then keeps the window, and with it the
// focus, until it is ended; after a minute it ends by itself.
#include <fcntl.h>
#include <poll.h>
#include <sys/mman.h>
#include <unistd.h>
#include <wayland-client.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>

#include "virtual-keyboard-unstable-v1-client-protocol.h"
#include "xdg-activation-v1-client-protocol.h"
#include "xdg-shell-client-protocol.h"

namespace {

// The picture, its damage and the shared memory behind it are all measured by these two.
constexpr int kWidth = 160;
constexpr int kHeight = 100;
// Bounds the loop in main, so a client whose test died doesn't hold the focus for good.
constexpr auto kLifetime = std::chrono::seconds(60);

// Self-contained, so the compositor needs no keyboard description files.
constexpr std::string_view kKeymap =
    "xkb_keymap {\n"
    "  xkb_keycodes \"orlix\" { minimum = 8; maximum = 255; <ESC> = 9; };\n"
    "  xkb_types \"orlix\" { type \"ONE_LEVEL\" { modifiers = none; level_name[Level1] = "
    "\"Any\"; }; };\n"
    "  xkb_compatibility \"orlix\" { };\n"
    "  xkb_symbols \"orlix\" { key <ESC> { [ Escape ] }; };\n"
    "};\n";

// State shared by main and the callbacks, which get a pointer to it as their user data. It lives
// on main's stack, and events are dispatched only from main, so the pointer stays valid for each
// callback. OnGlobal fills the globals, main the surface and OnCapabilities the keyboard.
struct Client {
  wl_display* display = nullptr;
  wl_compositor* compositor = nullptr;
  wl_shm* shm = nullptr;
  wl_seat* seat = nullptr;
  xdg_wm_base* shell = nullptr;
  xdg_activation_v1* activation = nullptr;
  zwp_virtual_keyboard_manager_v1* keyboards = nullptr;
  wl_keyboard* keyboard = nullptr;
  wl_surface* surface = nullptr;
  // Keeps it to one request in a run, as the focus can leave and come back.
  bool tokenAsked = false;
  // Decides the exit code only; the loop in main goes on after the token so that the window keeps
  // the focus.
  bool tokenDone = false;
  // Ends the loop in main, for callbacks that have no other way to report an error.
  bool failed = false;
};

// Writes to stderr, as stdout is for the token's line.
void Fail(Client& client, const char* what) {
  std::fprintf(stderr, "activation token source: %s\n", what);
  client.failed = true;
}

// A memory file holding `bytes`; -1 when it can't be made.
int MemoryFile(const void* bytes, std::size_t size) {
  const int fd = ::memfd_create("orlix-token-source", MFD_CLOEXEC);
  if (fd < 0)
    return -1;
  // Gives the file its full size, filled with zeros; with null `bytes` that is the whole content.
  if (::ftruncate(fd, static_cast<off_t>(size)) != 0) {
    ::close(fd);
    return -1;
  }
  // A short write counts as a failure, since the compositor would otherwise read a picture or
  // keymap with zeros at its end.
  if (bytes != nullptr && ::pwrite(fd, bytes, size, 0) != static_cast<ssize_t>(size)) {
    ::close(fd);
    return -1;
  }
  return fd;
}

// Runs once for each global during the first roundtrip and binds those this client uses. Version 1
// is asked for each, which limits the events that can come to the ones the listeners here handle.
// Only the first seat is taken: the virtual keyboard, the wl_keyboard and the serial of the token
// request must belong to the same one.
void OnGlobal(void* data, wl_registry* registry, std::uint32_t name, const char* interface,
              std::uint32_t) {
  Client& client = *static_cast<Client*>(data);
  const std::string_view which(interface);
  if (which == wl_compositor_interface.name)
    client.compositor =
        static_cast<wl_compositor*>(wl_registry_bind(registry, name, &wl_compositor_interface, 1));
  else if (which == wl_shm_interface.name)
    client.shm = static_cast<wl_shm*>(wl_registry_bind(registry, name, &wl_shm_interface, 1));
  else if (which == wl_seat_interface.name && client.seat == nullptr)
    client.seat = static_cast<wl_seat*>(wl_registry_bind(registry, name, &wl_seat_interface, 1));
  else if (which == xdg_wm_base_interface.name)
    client.shell =
        static_cast<xdg_wm_base*>(wl_registry_bind(registry, name, &xdg_wm_base_interface, 1));
  else if (which == xdg_activation_v1_interface.name)
    client.activation = static_cast<xdg_activation_v1*>(
        wl_registry_bind(registry, name, &xdg_activation_v1_interface, 1));
  else if (which == zwp_virtual_keyboard_manager_v1_interface.name)
    client.keyboards = static_cast<zwp_virtual_keyboard_manager_v1*>(
        wl_registry_bind(registry, name, &zwp_virtual_keyboard_manager_v1_interface, 1));
}

// Empty but needed: libwayland aborts when an event arrives for a null listener entry. The same
// holds for the other empty handlers below.
void OnGlobalRemove(void*, wl_registry*, std::uint32_t) {}

const wl_registry_listener kRegistryListener = {OnGlobal, OnGlobalRemove};

// A client that leaves pings unanswered may be treated as hanging.
void OnPing(void*, xdg_wm_base* shell, std::uint32_t serial) {
  xdg_wm_base_pong(shell, serial);
}

const xdg_wm_base_listener kShellListener = {OnPing};

void OnTokenDone(void* data, xdg_activation_token_v1* token, const char* name) {
  Client& client = *static_cast<Client*>(data);
  std::printf("%s\n", name);
  // Stdout is fully buffered when it goes to a file, and this process runs on after the token:
  // without the flush a reader would see nothing until the end.
  std::fflush(stdout);
  client.tokenDone = true;
  xdg_activation_token_v1_destroy(token);
}

const xdg_activation_token_v1_listener kTokenListener = {OnTokenDone};

// The descriptor belongs to the receiver, so it is closed even though the keymap isn't used.
void OnKeymap(void*, wl_keyboard*, std::uint32_t, int fd, std::uint32_t) {
  ::close(fd);
}

// The serial of the focus's arrival is what the compositor checks the
// request against: the token is for the client that has the keyboard.
void OnEnter(void* data, wl_keyboard*, std::uint32_t serial, wl_surface* surface, wl_array*) {
  Client& client = *static_cast<Client*>(data);
  if (client.tokenAsked || surface != client.surface)
    return;
  client.tokenAsked = true;
  xdg_activation_token_v1* token = xdg_activation_v1_get_activation_token(client.activation);
  xdg_activation_token_v1_add_listener(token, &kTokenListener, &client);
  xdg_activation_token_v1_set_serial(token, serial, client.seat);
  xdg_activation_token_v1_set_surface(token, client.surface);
  // The serial and surface have to be set before the commit; OnTokenDone gets the answer to it.
  xdg_activation_token_v1_commit(token);
}

void OnLeave(void*, wl_keyboard*, std::uint32_t, wl_surface*) {}
void OnKey(void*, wl_keyboard*, std::uint32_t, std::uint32_t, std::uint32_t, std::uint32_t) {}
void OnModifiers(void*, wl_keyboard*, std::uint32_t, std::uint32_t, std::uint32_t, std::uint32_t,
                 std::uint32_t) {}
void OnRepeatInfo(void*, wl_keyboard*, std::int32_t, std::int32_t) {}

const wl_keyboard_listener kKeyboardListener = {OnKeymap, OnEnter,     OnLeave,
                                                OnKey,    OnModifiers, OnRepeatInfo};

// A seat without a keyboard may announce itself first and again once MakeKeyboard's device is
// there. Asking for the keyboard before the capability shows is a protocol error, and a repeated
// announcement must not add a second one.
void OnCapabilities(void* data, wl_seat* seat, std::uint32_t capabilities) {
  Client& client = *static_cast<Client*>(data);
  if ((capabilities & WL_SEAT_CAPABILITY_KEYBOARD) == 0 || client.keyboard != nullptr)
    return;
  client.keyboard = wl_seat_get_keyboard(seat);
  wl_keyboard_add_listener(client.keyboard, &kKeyboardListener, &client);
}

void OnSeatName(void*, wl_seat*, const char*) {}

const wl_seat_listener kSeatListener = {OnCapabilities, OnSeatName};

// A plain grey picture, so that the window maps.
wl_buffer* GreyBuffer(Client& client) {
  // Four bytes a pixel: 160 * 4 = 640 bytes a row, 64000 for the 100 rows.
  constexpr int kStride = kWidth * 4;
  constexpr std::size_t kSize = static_cast<std::size_t>(kStride) * kHeight;
  const int fd = MemoryFile(nullptr, kSize);
  if (fd < 0)
    return nullptr;
  void* pixels = ::mmap(nullptr, kSize, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
  if (pixels == MAP_FAILED) {
    ::close(fd);
    return nullptr;
  }
  // The same byte in red, green and blue gives grey; the fourth byte is ignored in XRGB8888.
  std::memset(pixels, 0x80, kSize);
  ::munmap(pixels, kSize);
  wl_shm_pool* pool = wl_shm_create_pool(client.shm, fd, static_cast<std::int32_t>(kSize));
  wl_buffer* buffer =
      wl_shm_pool_create_buffer(pool, 0, kWidth, kHeight, kStride, WL_SHM_FORMAT_XRGB8888);
  // The buffer keeps the pool's memory alive, and libwayland sends a duplicate of the descriptor,
  // so both can go here.
  wl_shm_pool_destroy(pool);
  ::close(fd);
  return buffer;
}

// A buffer may be attached only after the first configure has been acknowledged, so the window
// maps from here and not from main.
void OnSurfaceConfigure(void* data, xdg_surface* surface, std::uint32_t serial) {
  Client& client = *static_cast<Client*>(data);
  xdg_surface_ack_configure(surface, serial);
  // Made once and attached again at later configures; its pixels never change, so there is no
  // release to wait for.
  static wl_buffer* buffer = nullptr;
  if (buffer == nullptr) {
    buffer = GreyBuffer(client);
    if (buffer == nullptr) {
      Fail(client, "no picture for the window");
      return;
    }
  }
  wl_surface_attach(client.surface, buffer, 0, 0);
  wl_surface_damage(client.surface, 0, 0, kWidth, kHeight);
  wl_surface_commit(client.surface);
}

const xdg_surface_listener kSurfaceListener = {OnSurfaceConfigure};

// The proposed size is ignored: the window stays 160 by 100.
void OnToplevelConfigure(void*, xdg_toplevel*, std::int32_t, std::int32_t, wl_array*) {}
void OnToplevelClose(void*, xdg_toplevel*) {}

// Bound at version 1: the later events never come.
const xdg_toplevel_listener kToplevelListener = {.configure = OnToplevelConfigure,
                                                 .close = OnToplevelClose};

// Gives the seat the keyboard that OnCapabilities waits for. No key is ever pressed on it; the
// focus entering the window supplies the serial. The size passed on is one more than the view's,
// which is in bounds because the view is made from a literal. The keyboard lasts until the display
// is disconnected.
bool MakeKeyboard(Client& client) {
  zwp_virtual_keyboard_v1* keyboard =
      zwp_virtual_keyboard_manager_v1_create_virtual_keyboard(client.keyboards, client.seat);
  // The compositor wants the terminating NUL as part of the keymap.
  const int fd = MemoryFile(kKeymap.data(), kKeymap.size() + 1);
  if (fd < 0)
    return false;
  zwp_virtual_keyboard_v1_keymap(keyboard, WL_KEYBOARD_KEYMAP_FORMAT_XKB_V1, fd,
                                 static_cast<std::uint32_t>(kKeymap.size() + 1));
  ::close(fd);
  return true;
}

}  // namespace

// Exits with 0 when a token was printed, 1 when none came, and 2 when the setup failed.
int main() {
  Client client;
  client.display = wl_display_connect(nullptr);
  if (client.display == nullptr) {
    Fail(client, "no Wayland display");
    return 2;
  }
  wl_registry* registry = wl_display_get_registry(client.display);
  wl_registry_add_listener(registry, &kRegistryListener, &client);
  // The globals are announced before this returns, so the check below sees all that the compositor
  // offers.
  wl_display_roundtrip(client.display);
  if (client.compositor == nullptr || client.shm == nullptr || client.seat == nullptr ||
      client.shell == nullptr || client.activation == nullptr || client.keyboards == nullptr) {
    Fail(client, "the compositor lacks a global this needs");
    return 2;
  }
  xdg_wm_base_add_listener(client.shell, &kShellListener, &client);
  wl_seat_add_listener(client.seat, &kSeatListener, &client);
  if (!MakeKeyboard(client)) {
    Fail(client, "no keymap for the keyboard");
    return 2;
  }

  client.surface = wl_compositor_create_surface(client.compositor);
  xdg_surface* shellSurface = xdg_wm_base_get_xdg_surface(client.shell, client.surface);
  xdg_surface_add_listener(shellSurface, &kSurfaceListener, &client);
  xdg_toplevel* toplevel = xdg_surface_get_toplevel(shellSurface);
  xdg_toplevel_add_listener(toplevel, &kToplevelListener, &client);
  xdg_toplevel_set_title(toplevel, "Token source");
  xdg_toplevel_set_app_id(toplevel, "orlix.test.TokenSource");
  // A commit without a buffer asks for the first configure, which OnSurfaceConfigure answers with
  // the picture.
  wl_surface_commit(client.surface);

  const auto end = std::chrono::steady_clock::now() + kLifetime;
  while (!client.failed && std::chrono::steady_clock::now() < end) {
    // Preparing to read fails while events are still queued, so these are dispatched first. Once
    // it succeeds, it must be followed by either a read or a cancel, as both branches below do.
    while (wl_display_prepare_read(client.display) != 0)
      wl_display_dispatch_pending(client.display);
    // Requests made by the callbacks sit in a buffer until flushed; polling without this could
    // wait for answers to requests never sent.
    wl_display_flush(client.display);
    pollfd ready{wl_display_get_fd(client.display), POLLIN, 0};
    // Wakes at least every 100 ms, so the lifetime is checked even when no event comes.
    if (::poll(&ready, 1, 100) > 0) {
      if (wl_display_read_events(client.display) != 0)
        break;
    } else {
      wl_display_cancel_read(client.display);
    }
    if (wl_display_dispatch_pending(client.display) < 0)
      break;
  }
  const bool done = client.tokenDone;
  wl_display_disconnect(client.display);
  if (!done)
    Fail(client, "no token came");
  return done ? 0 : 1;
}
