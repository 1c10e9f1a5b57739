/*
 * Prepares font descriptions for painted text and finds the tallest font in which one line fits a
 * rectangle, trying one height after another and giving the caller ownership of the first match.
 */
#include "window/fit_font.h"

#include "common/text.h"

namespace orlix {

namespace {

constexpr std::int32_t kLargestFittedHeight = 26;
constexpr std::size_t kFaceNameUnits = 31;

}  // namespace

std::string FontFaceName(std::string_view face) {
  std::u16string units = Utf8ToUtf16(face);
  if (units.size() > kFaceNameUnits)
    units.resize(kFaceNameUnits);
  // The cut at 31 units can separate a surrogate pair; a first half left at the end is dropped
  // before the conversion back to UTF-8.
  if (!units.empty() && units.back() >= 0xD800 && units.back() <= 0xDBFF)
    units.pop_back();
  return Utf16ToUtf8(units);
}

FontDescription PaintFontDescription(std::string_view face, std::int32_t height, bool italic) {
  FontDescription description;
  description.height = height;
  description.italic = italic ? 1 : 0;
  description.charSet = kDefaultCharSet;
  description.faceName = FontFaceName(face);
  return description;
}

std::unique_ptr<Font> FitFontToWidth(Surface& surface, std::string_view face, std::string_view text,
                                     Rect rect) {
  for (std::int32_t height = kLargestFittedHeight; height > 0; --height) {
    std::unique_ptr<Font> font = surface.MakeFont(PaintFontDescription(face, height, false));
    if (font == nullptr)
      continue;
    const Font* previous = surface.SelectFont(font.get());
    // With kTextCalcRect, DrawText changes the rectangle instead of drawing, so it gets a copy and
    // `rect` stays the limit.
    Rect measured = rect;
    surface.DrawText(text, measured, kTextCalcRect | kTextSingleLine | kTextVCenter);
    surface.SelectFont(previous);
    if (measured.right < rect.right)
      return font;
  }
  return surface.MakeFont(PaintFontDescription(face, 0, false));
}

}  // namespace orlix
