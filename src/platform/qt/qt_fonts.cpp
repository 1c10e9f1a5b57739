#include "platform/qt/qt_fonts.h"

#include <QtGui/private/qfont_p.h>
#include <QtGui/private/qfontengine_p.h>
#include <QtGui/private/qrawfont_p.h>
#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QRawFont>
#include <QScreen>
#include <algorithm>
#include <cmath>
#include <cstdint>

#include "platform/qt/qt_font_fallbacks.h"

namespace orlix {

namespace {

// Far beyond any text of a window; it keeps absurd requests from making
// glyphs of gigabytes.
constexpr std::int64_t kLargestPixelSize = 2048;
// The line height grows by about a pixel per pixel size; a few steps
// settle any estimate.
constexpr int kFitSteps = 64;

int ClampedPixelSize(std::int64_t pixels) {
  return static_cast<int>(std::clamp<std::int64_t>(pixels, 1, kLargestPixelSize));
}

QFont SystemFont() {
  return QFontDatabase::systemFont(QFontDatabase::GeneralFont);
}

int PixelSizeOf(const QFont& font) {
  if (font.pixelSize() > 0)
    return font.pixelSize();
  return ClampedPixelSize(std::llround(font.pointSizeF() * ScreenDpiY() / 72.0));
}

int CellHeight(QFont font, int pixelSize) {
  font.setPixelSize(pixelSize);
  ShareFaceEngine(font);
  return QFontMetrics(font).height();
}

// The engine `font` is drawn with, cloned from its face's where it can be.
QRawFont RawFontOf(const QFont& font) {
  ShareFaceEngine(font);
  return QRawFont::fromFont(font);
}

// The largest pixel size whose line height (ascent + descent), as `height`
// gives it, does not exceed `cell`; 1 when even that one is taller.
template <typename Height>
int FitCell(int cell, Height&& height) {
  int size = cell;
  const int measured = height(size);
  if (measured > 0 && measured != cell)
    size = ClampedPixelSize(std::llround(static_cast<double>(cell) * size / measured));
  for (int step = 0; step < kFitSteps && size > 1 && height(size) > cell; ++step)
    --size;
  for (int step = 0; step < kFitSteps && size < kLargestPixelSize && height(size + 1) <= cell;
       ++step)
    ++size;
  return size;
}

// Line heights at any size from clones of one engine of a face.
auto ClonedHeights(const QRawFont& face) {
  return [&face](int pixelSize) {
    QRawFont sized(face);
    sized.setPixelSize(pixelSize);
    return static_cast<int>(std::lround(sized.ascent()) + std::lround(sized.descent()));
  };
}

int PixelSizeForCell(const QFont& font, int cell) {
  // Each size tried would cost an engine of its own, with the face's
  // fontconfig matching and set-up, only to measure a line. A raw font
  // clones an engine at another size with the same settings, which gives
  // the same heights for a fraction of that. The family's upright face at
  // its default size, which the font catalogue's family check has made
  // already, gives an estimate; the engine at that size, which is drawn
  // with when the estimate holds, gives the face's own heights.
  const QRawFont family = QRawFont::fromFont(QFont(font.family()));
  if (family.isValid()) {
    QFont estimated(font);
    estimated.setPixelSize(FitCell(cell, ClonedHeights(family)));
    const QRawFont face = RawFontOf(estimated);
    if (face.isValid()) {
      const int size = FitCell(cell, ClonedHeights(face));
      // Where an engine of its own measures otherwise, every size is
      // measured as drawn.
      if (CellHeight(font, size) == ClonedHeights(face)(size))
        return size;
    }
  }
  return FitCell(cell, [&font](int pixelSize) { return CellHeight(font, pixelSize); });
}

// 0 is "don't care", which means normal weight.
QFont::Weight WeightOf(std::int32_t weight) {
  if (weight <= 0)
    return QFont::Normal;
  return static_cast<QFont::Weight>(std::min(weight, 1000));
}

FontDescription ListedFamily(const QString& family) {
  FontDescription description;
  description.faceName = family.toStdString();
  description.charSet = kDefaultCharSet;
  description.weight = kWeightNormal;
  return description;
}

// Whether fontconfig stands in for `wanted` with an installed family of its
// own choosing, as it does with a metric-compatible family for Arial: the
// face then resolves to a family other than the one every unknown face
// falls back to. Drawing with that face gives the same family.
bool SubstitutedByAnInstalledFamily(const QString& wanted) {
  const QString resolved = QFontInfo(QFont(wanted)).family();
  if (resolved.isEmpty())
    return false;
  const QStringList installed = QFontDatabase::families();
  // The family every unknown face falls back to, as Qt resolves it but
  // without the engine Qt would make for it, wherever fontconfig's answer
  // is certain to be Qt's; the same for the whole run, as Qt's own answer.
  static const QString fallback = [&installed] {
    const QString unknown = QStringLiteral("orlix-no-such-face");
    const QString listed = FirstListedFallback(unknown, installed);
    return listed.isEmpty() ? QFontInfo(QFont(unknown)).family() : listed;
  }();
  return resolved.compare(fallback, Qt::CaseInsensitive) != 0 &&
         installed.contains(resolved, Qt::CaseInsensitive);
}

}  // namespace

void ShareFaceEngine(const QFont& font) {
  const qreal pixelSize = font.pixelSize();
  if (pixelSize <= 0)
    return;
  // The face's one engine made anew is the one at Qt's default size, which
  // the font catalogue's family check has made already for the window's
  // upright face.
  QFont atDefault(font);
  atDefault.setPointSize(12);
  const QRawFont face = QRawFont::fromFont(atDefault);
  const QFontEngine* engine = QRawFontPrivate::get(face)->fontEngine;
  // A synthesized bold depends on the size; every other setting of an
  // engine but the size is the face's.
  if (engine == nullptr || engine->fontDef.pixelSize <= 0 ||
      engine->fontDef.pixelSize == pixelSize || engine->fontDef.weight >= QFont::Bold)
    return;
  QFontCache* cache = QFontCache::instance();
  // Qt looks an engine up under its request, resolved to the family it was
  // found in, for each script; the clone goes under the same keys at its
  // size, as Qt would file an engine of its own.
  std::vector<QFontCache::Key> keys;
  for (auto entry = cache->engineCache.cbegin(); entry != cache->engineCache.cend(); ++entry) {
    if (entry.value().data == engine && !entry.key().multi) {
      QFontCache::Key key = entry.key();
      key.def.pixelSize = pixelSize;
      keys.push_back(key);
    }
  }
  QFontEngine* clone = nullptr;
  for (const QFontCache::Key& key : keys) {
    if (cache->findEngine(key) != nullptr)
      continue;
    if (clone == nullptr) {
      clone = engine->cloneWithSize(pixelSize);
      if (clone == nullptr)
        return;
      clone->fontDef.pointSize = engine->fontDef.pointSize * pixelSize / engine->fontDef.pixelSize;
      clone->isSmoothlyScalable = engine->isSmoothlyScalable;
    }
    cache->insertEngine(key, clone);
  }
}

std::int32_t ScreenDpiY() {
  const QScreen* screen = QGuiApplication::primaryScreen();
  if (screen == nullptr)
    return 96;
  return static_cast<std::int32_t>(std::lround(screen->logicalDotsPerInchY()));
}

std::unique_ptr<Font> MakeQtFont(const FontDescription& description) {
  QFont font(description.faceName.empty() ? SystemFont().family()
                                          : QString::fromStdString(description.faceName));
  font.setWeight(WeightOf(description.weight));
  font.setItalic(description.italic != 0);
  font.setUnderline(description.underline != 0);
  font.setStrikeOut(description.strikeOut != 0);
  const std::int64_t height = description.height;
  if (height < 0)
    font.setPixelSize(ClampedPixelSize(-height));
  else if (height > 0)
    font.setPixelSize(PixelSizeForCell(font, ClampedPixelSize(height)));
  else
    font.setPixelSize(PixelSizeOf(SystemFont()));
  ShareFaceEngine(font);
  return std::make_unique<QtFont>(description, font);
}

QFont QFontOf(const Font* font, const QFont& fallback) {
  if (const auto* qtFont = dynamic_cast<const QtFont*>(font))
    return qtFont->font();
  return fallback;
}

std::vector<FontDescription> QtFontCatalog::EnumerateFamily(std::string_view family) const {
  const QString wanted = QString::fromUtf8(family.data(), static_cast<qsizetype>(family.size()));
  std::vector<FontDescription> found;
  if (wanted.isEmpty())
    return found;
  for (const QString& listed : QFontDatabase::families()) {
    if (listed.compare(wanted, Qt::CaseInsensitive) == 0)
      found.push_back(ListedFamily(listed));
  }
  // Listed under the name asked for, as Windows lists a substituted face.
  if (found.empty() && SubstitutedByAnInstalledFamily(wanted))
    found.push_back(ListedFamily(wanted));
  return found;
}

FontDescription QtFontCatalog::DefaultGuiFont() const {
  const QFont system = SystemFont();
  FontDescription description = ListedFamily(system.family());
  description.height = -PixelSizeOf(system);
  return description;
}

}  // namespace orlix
