#pragma once

#include <string>
#include <string_view>

// UTF-8 to UTF-16 and back at the edge of the Win32 drawing calls; invalid
// sequences become U+FFFD as MultiByteToWideChar makes them.
namespace orlix {

[[nodiscard]] std::wstring WidenForDrawing(std::string_view text);
[[nodiscard]] std::string NarrowFromDrawing(std::wstring_view text);

}  // namespace orlix
