#pragma once

#include <cstdint>
#include <span>

class QWidget;

// The application icon's X11 window icon property (_NET_WM_ICON), made at
// build time from the embedded sizes (tools/artwork/window_icon_property.cpp):
// what Qt's xcb platform writes for the window icon the host makes of them,
// on a screen of 24 or 32 bits at one device pixel a logical one. Written
// before the window is mapped, it lets the host decode the sizes for Qt's
// own icon after the first paint; the window manager sees the same icon.
namespace orlix {

// Empty for any icon but the application's.
[[nodiscard]] std::span<const std::uint32_t> WindowIconProperty(std::uint16_t iconId);

// Whether the property made at build time is the one Qt would write here:
// on X11, at one device pixel a logical one, on a screen of 24 or 32 bits.
[[nodiscard]] bool WindowIconPropertyHolds(std::uint16_t iconId);

// Writes it on the native window of `window`, once Qt has made that window.
void WriteWindowIconProperty(const QWidget& window, std::uint16_t iconId);

}  // namespace orlix
