#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "platform/geometry.h"
#include "platform/picture.h"

// Where the window and its controls draw: pictures copied opaquely, texts
// in rectangles, and the fonts for them. One virtual per primitive; each
// host implements them once (the Qt surface paints a QPainter, the tests'
// surface records the calls).
namespace orlix {

// The logical font record the core fills; the host turns it into a real
// font. A negative height is a character height in pixels, a positive one a
// cell height, 0 the platform's default height.
struct FontDescription {
  std::int32_t height = 0;
  std::int32_t width = 0;
  std::int32_t escapement = 0;
  std::int32_t orientation = 0;
  std::int32_t weight = 0;
  std::uint8_t italic = 0;
  std::uint8_t underline = 0;
  std::uint8_t strikeOut = 0;
  std::uint8_t charSet = 0;
  std::uint8_t outPrecision = 0;
  std::uint8_t clipPrecision = 0;
  std::uint8_t quality = 0;
  std::uint8_t pitchAndFamily = 0;
  // At most 31 UTF-16 units.
  std::string faceName;

  friend bool operator==(const FontDescription&, const FontDescription&) = default;
};

inline constexpr std::uint8_t kDefaultCharSet = 1;
inline constexpr std::int32_t kWeightNormal = 400;
inline constexpr std::int32_t kWeightBold = 700;

// A font made by a host; only that host draws with it.
class Font {
 public:
  virtual ~Font() = default;
  [[nodiscard]] virtual const FontDescription& description() const = 0;
};

// Text layout flags, with the values the launcher has always used.
using TextFormat = std::uint32_t;
inline constexpr TextFormat kTextCenter = 0x01;
inline constexpr TextFormat kTextVCenter = 0x04;
inline constexpr TextFormat kTextWordBreak = 0x10;
inline constexpr TextFormat kTextSingleLine = 0x20;
inline constexpr TextFormat kTextCalcRect = 0x400;

class Surface {
 public:
  virtual ~Surface() = default;

  // Copies the top-left part of the picture, as large as `destination`,
  // unchanged (alpha ignored) and clipped to the surface.
  virtual void CopyPicture(const PictureData& picture, Rect destination) = 0;
  void CopyPicture(const PictureData& picture, Point at) {
    CopyPicture(picture, Rect{at.x, at.y, at.x + picture.width, at.y + picture.height});
  }

  virtual void SetTextColor(Rgb colour) = 0;
  // Texts paint their glyphs only.
  virtual void SetTransparentBackground() = 0;

  // Null when the host can't make it.
  [[nodiscard]] virtual std::unique_ptr<Font> MakeFont(const FontDescription& description) = 0;
  // Null selects the surface's own default font. Gives the font selected
  // before; the caller keeps every font alive while it is selected.
  virtual const Font* SelectFont(const Font* font) = 0;

  // Draws the text clipped to `rect` and gives its height. With
  // kTextCalcRect it draws nothing and widens or narrows `rect` to the
  // text's extent instead.
  virtual std::int32_t DrawText(std::string_view text, Rect& rect, TextFormat format) = 0;
  // Width and height of the text on one line in the selected font.
  [[nodiscard]] virtual Size TextExtent(std::string_view text) = 0;

  [[nodiscard]] virtual std::int32_t LogicalDpiY() const = 0;
};

}  // namespace orlix
