#pragma once

#include <windows.h>

#include <optional>
#include <string>
#include <string_view>

// Text at the edge of the Windows API: the core's UTF-8 in, UTF-16 for the W
// calls, and back. Malformed input never fails: the system's converter puts
// U+FFFD in place of what it can't read.
namespace orlix {

[[nodiscard]] std::wstring ToWide(std::string_view text, UINT codePage = CP_UTF8);
[[nodiscard]] std::string ToUtf8(std::wstring_view text);

// A path or name for a W call, which reads up to the first NUL: nothing when
// the text holds one, since the call would then see a shorter name.
[[nodiscard]] std::optional<std::wstring> ToWideName(std::string_view text);

// A full path: "C:\..." or "\\server\...". The system looks any other name
// up relative to somewhere: the working folder, the Windows folder.
[[nodiscard]] bool IsFullPath(std::wstring_view path);

}  // namespace orlix
