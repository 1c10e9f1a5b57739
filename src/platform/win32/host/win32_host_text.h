#pragma once

#include <windows.h>
// The interfaces' DrawText and LoadString are no W functions.
#undef DrawText
#undef LoadString

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/win32/host/win32_text.h"

// Texts at the window API's edge: UTF-8 to UTF-16 and back, a window's
// text, and resource numbers as names.
namespace orlix::win32_host {

// The drawing half's conversions, by the names the window half uses.
inline std::wstring ToWide(std::string_view text) {
  return WidenForDrawing(text);
}
inline std::string ToUtf8(std::wstring_view text) {
  return NarrowFromDrawing(text);
}

// A window's text.
inline std::string WindowText(HWND window) {
  const int length = GetWindowTextLengthW(window);
  if (length <= 0)
    return {};
  std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
  const int copied = GetWindowTextW(window, text.data(), length + 1);
  text.resize(static_cast<std::size_t>(copied > 0 ? copied : 0));
  return ToUtf8(text);
}

// A resource number as the API's name argument (what MAKEINTRESOURCEW does).
inline const wchar_t* ResourceName(std::uint16_t id) {
  return reinterpret_cast<const wchar_t*>(static_cast<ULONG_PTR>(id));
}

}  // namespace orlix::win32_host
