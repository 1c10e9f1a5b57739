#include "platform/qt/qt_surface.h"

#include <QFontMetrics>
#include <QString>
#include <QTextLayout>
#include <algorithm>
#include <cmath>
#include <optional>

#include "platform/qt/qt_fonts.h"

namespace orlix {

namespace {

// Coordinates beyond this are off every surface.
constexpr std::int64_t kFarAway = std::int64_t{1} << 30;

bool OnSomeSurface(std::int64_t value) {
  return value > -kFarAway && value < kFarAway;
}

// Widths of any rectangle, however wrong, without overflow.
std::int64_t WidthOf(const Rect& rect) {
  return std::int64_t{rect.right} - rect.left;
}
std::int64_t HeightOf(const Rect& rect) {
  return std::int64_t{rect.bottom} - rect.top;
}

QString ToQString(std::string_view text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// The top-left `width` x `height` pixels of the picture, read in place and
// opaque (the X of RGBX: alpha values never count); nothing when the record
// does not hold what it claims. Valid while the picture's pixels are.
std::optional<QImage> OpaqueView(const PictureData& picture, int width, int height) {
  if (picture.empty() || (picture.bitsPerPixel != 24 && picture.bitsPerPixel != 32))
    return std::nullopt;
  const std::size_t pixelBytes = static_cast<std::size_t>(picture.bitsPerPixel / 8);
  const std::size_t rowBytes = static_cast<std::size_t>(picture.width) * pixelBytes;
  const std::size_t stride = static_cast<std::size_t>(std::max(picture.stride, 0));
  if (stride < rowBytes ||
      picture.bits.size() < stride * static_cast<std::size_t>(picture.height - 1) + rowBytes)
    return std::nullopt;
  const bool alpha = pixelBytes == 4;
  QImage view(picture.bits.data(), width, height, static_cast<qsizetype>(stride),
              alpha ? QImage::Format_RGBX8888 : QImage::Format_RGB888);
  if (view.isNull())
    return std::nullopt;
  return view;
}

int HorizontalAlignment(TextFormat format, bool mirrored) {
  if ((format & kTextCenter) != 0)
    return Qt::AlignHCenter;
  // Absolute: Qt would swap left and right again for right-to-left text.
  return static_cast<int>((mirrored ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignAbsolute);
}

int LineFlags(TextFormat format) {
  if ((format & kTextSingleLine) != 0)
    return Qt::TextSingleLine;
  if ((format & kTextWordBreak) != 0)
    return Qt::TextWordWrap;
  return 0;
}

}  // namespace

QtSurface::~QtSurface() {
  if (target_.onRelease)
    target_.onRelease();
}

void QtDrawings::Add(QtDrawing drawing) {
  if (drawing.opaque) {
    std::erase_if(drawings_,
                  [&](const QtDrawing& under) { return drawing.area.contains(under.area); });
  }
  drawings_.push_back(std::move(drawing));
}

void QtDrawings::DrawOn(QPainter& painter) const {
  for (const QtDrawing& drawing : drawings_) {
    painter.save();
    drawing.draw(painter);
    painter.restore();
  }
}

void QtSurface::Paint(const QRect& area, bool opaque, std::function<void(QPainter&)> draw) {
  if (target_.painter != nullptr) {
    target_.painter->save();
    draw(*target_.painter);
    target_.painter->restore();
    return;
  }
  if (target_.drawings == nullptr || target_.drawingsOwner.isNull())
    return;
  target_.drawings->Add(QtDrawing{area, opaque, std::move(draw)});
}

void QtSurface::CopyPicture(const PictureData& picture, Rect destination) {
  const int width = static_cast<int>(std::min<std::int64_t>(WidthOf(destination), picture.width));
  const int height =
      static_cast<int>(std::min<std::int64_t>(HeightOf(destination), picture.height));
  if (width <= 0 || height <= 0)
    return;
  std::int64_t left = destination.left;
  if (target_.mirrored)
    left = std::int64_t{target_.logicalWidth} - destination.left - width;
  if (!OnSomeSurface(left) || !OnSomeSurface(destination.top))
    return;
  // On a screen of two device pixels to a logical one, the picture drawn at
  // twice the size keeps it sharp; the logical rectangle stays the same.
  const bool dense =
      DeviceRatio() >= 1.5 && !picture.doubleSize.empty() && !picture.doubleSize.front().empty();
  const PictureData& shown = dense ? picture.doubleSize.front() : picture;
  const int scale = dense ? 2 : 1;
  if (!OpaqueView(shown, scale * width, scale * height))
    return;
  const QRect area(static_cast<int>(left), destination.top, width, height);
  // The picture's pixels are shared, not copied, for the later paints.
  Paint(area, true,
        [area, shown, width, height, scale, mirrored = target_.mirrored](QPainter& painter) {
          std::optional<QImage> copy = OpaqueView(shown, scale * width, scale * height);
          if (!copy)
            return;
          if (mirrored)
            copy = std::move(*copy).mirrored(true, false);
          if (scale == 2)
            copy->setDevicePixelRatio(2.0);
          painter.setCompositionMode(QPainter::CompositionMode_Source);
          painter.drawImage(area, *copy);
        });
}

qreal QtSurface::DeviceRatio() const {
  if (target_.painter != nullptr && target_.painter->device() != nullptr)
    return target_.painter->device()->devicePixelRatioF();
  if (target_.drawings != nullptr)
    return target_.drawingsRatio;
  return 1.0;
}

void QtSurface::SetTextColor(Rgb colour) {
  textColour_ = QColor(colour.red, colour.green, colour.blue);
}

std::unique_ptr<Font> QtSurface::MakeFont(const FontDescription& description) {
  return MakeQtFont(description);
}

const Font* QtSurface::SelectFont(const Font* font) {
  const Font* previous = selected_;
  selected_ = font;
  return previous;
}

QFont QtSurface::CurrentFont() const {
  return QFontOf(selected_, target_.defaultFont);
}

namespace {

// An italic face often lacks scripts its upright face has (DejaVu Sans
// Oblique has no Arabic), and the fallback fonts are then asked for italic
// too, which shows boxes. Upright glyphs are better than none.
QFont LegibleFor(QFont font, const QString& text) {
  if (!font.italic())
    return font;
  const QFontMetrics metrics(font);
  for (const char32_t character : text.toUcs4()) {
    if (character > 0x7F && !metrics.inFontUcs4(character)) {
      font.setItalic(false);
      break;
    }
  }
  return font;
}

// Qt's own wrapped drawing moves each right-aligned line of right-to-left
// text left by the white space at its break, which the line does not draw,
// so full lines spill past the left edge. Laid out as Qt lays it out (same
// breaks, leading and whole-pixel lines), each line ends at the right edge.
void DrawWrappedFromTheRight(QPainter& painter, const QRect& area, QString text) {
  for (QChar& character : text) {
    if (character == u'\n')
      character = QChar::LineSeparator;
    else if (character == u'\r' || character == u'\t')
      character = u' ';
  }
  QTextLayout layout(text, painter.font());
  QTextOption option(Qt::AlignLeft);
  option.setTextDirection(Qt::RightToLeft);
  layout.setTextOption(option);
  const qreal leading = QFontMetricsF(painter.font()).leading();
  qreal bottom = -leading;
  layout.beginLayout();
  for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
    line.setLineWidth(area.width());
    bottom = std::ceil(bottom + leading);
    line.setPosition(QPointF(0, bottom));
    bottom += line.ascent() + line.descent();
    // Lines below the rectangle are never laid out.
    if (bottom >= area.height())
      break;
  }
  layout.endLayout();
  for (int index = 0; index < layout.lineCount(); ++index) {
    const QTextLine line = layout.lineAt(index);
    line.draw(&painter, QPointF(area.left() + area.width() - line.horizontalAdvance(), area.top()));
  }
}

}  // namespace

std::int32_t QtSurface::DrawText(std::string_view text, Rect& rect, TextFormat format) {
  const QString string = ToQString(text);
  const QFont font = LegibleFor(CurrentFont(), string);
  const QFontMetrics metrics(font);
  const bool singleLine = (format & kTextSingleLine) != 0;
  const int lineFlags = LineFlags(format);

  int width = 0;
  int height = 0;
  if (singleLine) {
    width = metrics.horizontalAdvance(string);
    height = metrics.height();
  } else {
    const int wrapWidth =
        (format & kTextWordBreak) != 0
            ? static_cast<int>(std::clamp<std::int64_t>(WidthOf(rect), 0, kFarAway))
            : static_cast<int>(kFarAway);
    const QRect bounds = metrics.boundingRect(QRect(0, 0, wrapWidth, static_cast<int>(kFarAway)),
                                              lineFlags | Qt::AlignLeft | Qt::AlignTop, string);
    width = bounds.width();
    height = bounds.height();
  }

  if ((format & kTextCalcRect) != 0) {
    rect.right = static_cast<std::int32_t>(
        std::clamp<std::int64_t>(std::int64_t{rect.left} + width, INT32_MIN, INT32_MAX));
    rect.bottom = static_cast<std::int32_t>(
        std::clamp<std::int64_t>(std::int64_t{rect.top} + height, INT32_MIN, INT32_MAX));
    return height;
  }

  if (WidthOf(rect) <= 0 || HeightOf(rect) <= 0)
    return height;
  std::int64_t left = rect.left;
  if (target_.mirrored)
    left = std::int64_t{target_.logicalWidth} - rect.right;
  if (!OnSomeSurface(left) || !OnSomeSurface(rect.top) || !OnSomeSurface(WidthOf(rect)) ||
      !OnSomeSurface(HeightOf(rect)))
    return height;
  const QRect area(static_cast<int>(left), rect.top, static_cast<int>(WidthOf(rect)),
                   static_cast<int>(HeightOf(rect)));
  const int vertical = singleLine && (format & kTextVCenter) != 0 ? Qt::AlignVCenter : Qt::AlignTop;
  const int flags = lineFlags | vertical | HorizontalAlignment(format, target_.mirrored);
  const bool wrappedFromTheRight =
      (flags & (Qt::TextWordWrap | Qt::AlignRight)) == (Qt::TextWordWrap | Qt::AlignRight);
  Paint(area, false,
        [font, colour = textColour_, mirrored = target_.mirrored, area, flags, wrappedFromTheRight,
         string](QPainter& painter) {
          painter.setFont(font);
          painter.setPen(colour);
          painter.setLayoutDirection(mirrored ? Qt::RightToLeft : Qt::LeftToRight);
          painter.setClipRect(area, Qt::IntersectClip);
          if (wrappedFromTheRight)
            DrawWrappedFromTheRight(painter, area, string);
          else
            painter.drawText(area, flags, string);
        });
  return height;
}

Size QtSurface::TextExtent(std::string_view text) {
  const QString string = ToQString(text);
  const QFontMetrics metrics(LegibleFor(CurrentFont(), string));
  return Size{metrics.horizontalAdvance(string), metrics.height()};
}

}  // namespace orlix
