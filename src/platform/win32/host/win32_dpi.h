#pragma once

#include <windows.h>
// The interfaces' DrawText and LoadString are no W functions.
#undef DrawText
#undef LoadString

#include <cstdint>

#include "platform/geometry.h"

// The core lays the launcher window out in its own units, 96 to the inch;
// the host turns them into device pixels at the window's dots per inch and
// back. A dpi of 0 stands for no scaling at all: the numbers are the
// window's own pixels, as in the template dialogs, which the dialog manager
// lays out from dialog units that already follow the screen. The DPI
// functions of newer Windows versions are looked up at run time (Windows 7
// has none of them). Lacks: per-monitor DPI on Windows 8.1, which has no
// GetDpiForWindow; there the window follows what WM_DPICHANGED says.
namespace orlix {

inline constexpr std::int32_t kCoreDpi = 96;

// The dots per inch the numbers of a window's wrappers are scaled to; 0
// while they are unscaled. Shared by a dialog and the wrappers of its
// windows, so a change of DPI reaches them all.
struct WindowScale {
  std::int32_t dpi = 0;
};

// A length or coordinate of the core at `dpi`, to the nearest pixel (halves
// away from zero); unchanged for a dpi of 0.
[[nodiscard]] std::int32_t ToDevice(std::int32_t value, std::int32_t dpi);
[[nodiscard]] Rect ToDevice(Rect rect, std::int32_t dpi);
// The other way, to the nearest unit.
[[nodiscard]] std::int32_t ToCore(std::int32_t value, std::int32_t dpi);
[[nodiscard]] Rect ToCore(Rect rect, std::int32_t dpi);
// The unit a device pixel lies in (rounded down), as hit tests need it.
[[nodiscard]] Point PointToCore(std::int32_t x, std::int32_t y, std::int32_t dpi);

// The window's dots per inch: GetDpiForWindow where the system has it,
// else the screen's.
[[nodiscard]] std::int32_t WindowDpi(HWND window);
// The outer rectangle of a window of that style whose client is `client`,
// with the frame metrics at `dpi` where the system can tell them.
[[nodiscard]] RECT OuterRectForDpi(RECT client, DWORD style, DWORD exStyle, std::int32_t dpi);
// Keeps the dialog manager of Windows 10 (1703 and later) from moving and
// resizing the dialog and its controls on a change of DPI, which the host
// lays out itself.
void KeepDialogLayoutOnDpiChange(HWND dialog);

}  // namespace orlix
