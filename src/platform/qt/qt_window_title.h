#pragma once

#include <xcb/xproto.h>

class QWidget;

// The title a top-level window of the Qt host shows is exactly its caption,
// also when that is empty: Qt gives a window without a caption the
// application name as its title, so on X11 the title properties are
// written empty again after Qt has written them.
// Lacks: the same on Wayland, where Qt alone speaks to the compositor.
namespace orlix {

// For as long as `window` (a top-level widget) lives.
void ShowCaptionExactly(QWidget& window);

// The atom of `name` on the application's X11 connection; none on error.
[[nodiscard]] xcb_atom_t XcbAtom(xcb_connection_t* connection, const char* name);

}  // namespace orlix
