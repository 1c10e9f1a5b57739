#pragma once

#include <windows.h>
// The interfaces' DrawText and LoadString are no W functions.
#undef DrawText
#undef LoadString

#include <memory>
#include <string>
#include <vector>

#include "platform/host_window.h"
#include "platform/win32/host/win32_dpi.h"

// What assistive technologies see of a launcher window's client area
// (IAccessible, answered on WM_GETOBJECT), as a screen reader reads it: the
// client object named by the window's title, its children in reading order
// (the painted heading, the static and push button controls, then the list
// of the painted category buttons, an object of its own named after what
// they belong to, its renaming told), each with its
// name (no surrounding blanks), role, states, default action, key and place
// on screen (mirrored in right to left). While a published item is
// highlighted and the window is active, the keys act on it whatever control
// has the keyboard, so it alone is focused, and each change of it is told
// (EVENT_OBJECT_SELECTION, EVENT_OBJECT_FOCUS). A press is posted to the
// window (kAccessiblePressMessage), since it may run a dialog. Lacks:
// navigation (accNavigate) and selection by assistive technologies.
namespace orlix {

inline constexpr UINT kAccessiblePressMessage = WM_APP + 0x15;
// Posted on activation: the highlight's focus is told after the system has
// told of the control it gave the keyboard.
inline constexpr UINT kAccessibleFocusMessage = WM_APP + 0x16;
// Posted when a list box took the keyboard (its LBN_SETFOCUS, lParam the
// list): its entry's focus is told after the system has told of the list.
inline constexpr UINT kListEntryFocusMessage = WM_APP + 0x17;
// The object id of the list of painted buttons, for WM_GETOBJECT and the
// events about its items (whose child ids are their index + 1).
inline constexpr LONG kAccessibleListObject = 1;

// What one window published; the accessible objects handed out keep it,
// and find nothing once the window is gone.
struct AccessibleItems {
  HWND window = nullptr;
  // The rectangles are the core's; the window's DPI places them on screen.
  std::shared_ptr<const WindowScale> scale;
  std::string heading;
  Rect headingRect;
  // What the painted buttons belong to: the list's name.
  std::string listName;
  std::vector<AccessibleItem> items;
  std::int32_t focused = -1;
};

// The answer to WM_GETOBJECT for the client object and the list; 0 for
// anything else (the system then answers).
[[nodiscard]] LRESULT AnswerGetObject(const std::shared_ptr<AccessibleItems>& items, WPARAM wParam,
                                      LPARAM lParam);

// Tells that the highlighted item is selected and, while it holds the
// focus, focused.
void AnnounceHighlight(const AccessibleItems& items);
// Tells that the highlighted item has the focus, when it holds it.
void AnnounceFocus(const AccessibleItems& items);
// Tells that the list's name changed.
void AnnounceListName(const AccessibleItems& items);

// Tells that the entry a list box is on has the focus, while the list box
// has the keyboard. Windows' own list box tells so itself, Wine's does not.
void AnnounceListEntryFocus(HWND list);

}  // namespace orlix
