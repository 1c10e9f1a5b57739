#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "platform/surface.h"

// The fonts the launcher window paints its texts in.
namespace orlix {

// A face name as a font record holds it: at most 31 UTF-16 units, never
// half a character.
[[nodiscard]] std::string FontFaceName(std::string_view face);

// A font of the face at that height (other fields zero, default character
// set).
[[nodiscard]] FontDescription PaintFontDescription(std::string_view face, std::int32_t height,
                                                   bool italic);

// The first font from height 26 down to 1 in which the text, on one line,
// ends left of the rectangle's right edge; the font of height 0, unmeasured,
// when none does. Null only when the surface can make no font at all.
[[nodiscard]] std::unique_ptr<Font> FitFontToWidth(Surface& surface, std::string_view face,
                                                   std::string_view text, Rect rect);

}  // namespace orlix
