#pragma once

#include <QFont>
#include <memory>
#include <string_view>
#include <vector>

#include "platform/font_catalog.h"
#include "platform/surface.h"

// Fonts of the Qt host: the font records of the core turned into QFonts, the
// families fontconfig lists (and the faces it stands in for with an installed
// family, such as Arial), and the default GUI font. Implements character
// heights (negative), cell heights (positive, fitted to the font's line
// height), weight, italic, underline and strike-out. Lacks: width,
// escapement, orientation, character sets, precisions, quality and pitch,
// which Qt chooses itself.
namespace orlix {

class QtFont final : public Font {
 public:
  QtFont(FontDescription description, QFont font)
      : description_(std::move(description)), font_(std::move(font)) {}

  [[nodiscard]] const FontDescription& description() const override { return description_; }
  [[nodiscard]] const QFont& font() const { return font_; }

 private:
  FontDescription description_;
  QFont font_;
};

// Never null; a face that is not installed gets fontconfig's substitute.
[[nodiscard]] std::unique_ptr<Font> MakeQtFont(const FontDescription& description);

// Each size of a face drawn from clones of one engine of it, which Qt would
// otherwise make anew at each size, each with fontconfig's substitution and
// match: files a clone at `font`'s pixel size in Qt's font cache, where Qt
// looks before making one. Nothing when the cache has that engine already.
void ShareFaceEngine(const QFont& font);

// The QFont behind a font this host made; `fallback` for null or any other.
[[nodiscard]] QFont QFontOf(const Font* font, const QFont& fallback);

// The screen's logical dots per inch, vertically, rounded.
[[nodiscard]] std::int32_t ScreenDpiY();

class QtFontCatalog final : public FontCatalog {
 public:
  [[nodiscard]] std::vector<FontDescription> EnumerateFamily(
      std::string_view family) const override;
  [[nodiscard]] FontDescription DefaultGuiFont() const override;
};

}  // namespace orlix
