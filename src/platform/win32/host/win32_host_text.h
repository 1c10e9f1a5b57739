#pragma once

#include <windows.h>
// The interfaces' DrawText and LoadString are no W functions.
#undef DrawText
#undef LoadString

#include <climits>
#include <string>
#include <string_view>

// UTF-8 to UTF-16 and back at the window API's edge; unpaired or invalid
// units become replacement characters, as the system converts them.
namespace orlix::win32_host {

inline std::wstring ToWide(std::string_view text) {
  if (text.empty() || text.size() > INT_MAX)
    return {};
  const int length = static_cast<int>(text.size());
  const int units = MultiByteToWideChar(CP_UTF8, 0, text.data(), length, nullptr, 0);
  if (units <= 0)
    return {};
  std::wstring wide(static_cast<std::size_t>(units), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, text.data(), length, wide.data(), units);
  return wide;
}

inline std::string ToUtf8(std::wstring_view text) {
  if (text.empty() || text.size() > INT_MAX)
    return {};
  const int length = static_cast<int>(text.size());
  const int bytes =
      WideCharToMultiByte(CP_UTF8, 0, text.data(), length, nullptr, 0, nullptr, nullptr);
  if (bytes <= 0)
    return {};
  std::string narrow(static_cast<std::size_t>(bytes), '\0');
  WideCharToMultiByte(CP_UTF8, 0, text.data(), length, narrow.data(), bytes, nullptr, nullptr);
  return narrow;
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
