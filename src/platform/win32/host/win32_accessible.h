#pragma once

#include <windows.h>
// The interfaces' DrawText and LoadString are no W functions.
#undef DrawText
#undef LoadString

#include <memory>
#include <vector>

#include "platform/host_window.h"

// What assistive technologies see of a launcher window's client area
// (IAccessible, answered on WM_GETOBJECT): one push button per item its
// client published, named and described as published, placed on screen as
// the window shows it (mirrored in right to left), the client's focus among
// them. A press is posted to the window (kAccessiblePressMessage), since it
// may run a dialog. Lacks: navigation and selection among the buttons, and
// the real child controls (the system's own objects show those).
namespace orlix {

inline constexpr UINT kAccessiblePressMessage = WM_APP + 0x15;

// The published items of one window; the accessible objects handed out
// keep it, and find nothing once the window is gone.
struct AccessibleItems {
  HWND window = nullptr;
  std::vector<AccessibleItem> items;
  std::int32_t focused = -1;
};

// The answer to WM_GETOBJECT for the client object; 0 when that is not
// asked for (the system then answers).
[[nodiscard]] LRESULT AnswerGetObject(const std::shared_ptr<AccessibleItems>& items, WPARAM wParam,
                                      LPARAM lParam);

}  // namespace orlix
