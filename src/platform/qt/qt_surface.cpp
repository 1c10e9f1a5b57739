#include "platform/qt/qt_surface.h"

#include <QFontMetrics>
#include <QString>
#include <algorithm>
#include <cmath>
#include <optional>

#include "platform/qt/qt_fonts.h"
#include "platform/qt/qt_wrapped_text.h"

namespace orlix {

namespace {

// Coordinates beyond this are off every surface.
constexpr std::int64_t kFarAway = std::int64_t{1} << 30;

// Two values inside these bounds add up to at most 2^31 - 2, so a checked left plus a checked
// width still fits the int edges of a QRect.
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
  // A negative stride becomes 0 here; cast as it is, it would turn into a huge number and pass the
  // row test below.
  const std::size_t stride = static_cast<std::size_t>(std::max(picture.stride, 0));
  // The last row needs its pixels but no padding: 10 x 3 RGB pixels with a stride of 32 need 2 *
  // 32 + 30 = 94 bytes, not 96.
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
    // An opaque drawing at 0,0 of 100 x 100 drops an earlier text lying wholly inside it, but
    // keeps one that sticks out by a pixel. Without this the list would grow with each redraw of
    // the same spot.
    std::erase_if(drawings_,
                  [&](const QtDrawing& under) { return drawing.area.contains(under.area); });
  }
  drawings_.push_back(std::move(drawing));
}

void QtDrawings::DrawOn(QPainter& painter) const {
  for (const QtDrawing& drawing : drawings_) {
    // Each drawing starts from the same painter state; otherwise the clip set by a text or the
    // composition mode set by a picture would carry over to the next one.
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
  // `drawings` is a plain pointer, so the guarded owner speaks for it: once the owner is
  // destroyed, the pointer is not followed.
  if (target_.drawings == nullptr || target_.drawingsOwner.isNull())
    return;
  target_.drawings->Add(QtDrawing{area, opaque, std::move(draw)});
}

void QtSurface::CopyPicture(const PictureData& picture, Rect destination) {
  // Pictures are cropped, never stretched: a 200 wide picture in a 300 wide destination covers
  // 200, and in a 100 wide one shows its left 100 columns.
  const int width = static_cast<int>(std::min<std::int64_t>(WidthOf(destination), picture.width));
  const int height =
      static_cast<int>(std::min<std::int64_t>(HeightOf(destination), picture.height));
  if (width <= 0 || height <= 0)
    return;
  std::int64_t left = destination.left;
  // With a logical width of 400, a picture 100 wide at 30 lands at 400 - 30 - 100 = 270. The
  // cropped width counts here, not the destination's right edge, so the gap of 30 is kept on the
  // other side.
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
  // Tested before recording, because an opaque drawing removes what it covers; one that then
  // failed to draw would leave a hole.
  if (!OpaqueView(shown, scale * width, scale * height))
    return;
  const QRect area(static_cast<int>(left), destination.top, width, height);
  // The picture's pixels are shared, not copied, for the later paints.
  Paint(area, true,
        [area, shown, width, height, scale, mirrored = target_.mirrored](QPainter& painter) {
          // The view is made anew on each paint, over the pixels of the captured picture, since a
          // QImage over a foreign buffer does not keep that buffer alive.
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

// Just the pointer is kept, so the font must outlive its selection. The previous one is returned
// for the caller to put back; null stands for the target's default font.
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
      ShareFaceEngine(font);
      break;
    }
  }
  return font;
}

// A text to draw, in the font it is drawn in.
struct TextToDraw {
  QString text;
  QFont font;
  // Set when only the lines that show are kept: their height.
  std::optional<int> shownHeight;
};

// Tried first from a long text's head, converted alone: the lines that show
// rarely need more.
constexpr std::size_t kHeadBytes = 64 * 1024;

std::string_view HeadOf(std::string_view text) {
  std::size_t end = std::min(text.size(), kHeadBytes);
  // Not within a character's bytes.
  while (end > 0 && end < text.size() && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80)
    --end;
  return text.substr(0, end);
}

// Of a long wrapped text only the lines that show are laid out and kept;
// its height is then theirs, as DrawTextW stops at the rectangle's bottom.
// `wrapped` is the rectangle's size when the text is wrapped and clipped.
TextToDraw Prepare(std::string_view text, const QFont& selected, std::optional<QSize> wrapped,
                   Qt::LayoutDirection direction) {
  auto shownOf = [&](TextToDraw whole) {
    const ShownPart shown =
        WrappedTextShown(whole.text, whole.font, wrapped->width(), wrapped->height(), direction);
    if (shown.height)
      return TextToDraw{whole.text.first(shown.length), whole.font, shown.height};
    return whole;
  };
  // An upright font draws the text's head as it draws the whole text, but an
  // italic one is set upright for a letter anywhere in it; and U+009C parts
  // the whole text into variants.
  if (wrapped && text.size() > kHeadBytes && !selected.italic() &&
      text.find("\xC2\x9C") == std::string_view::npos) {
    TextToDraw head = shownOf(TextToDraw{ToQString(HeadOf(text)), selected, std::nullopt});
    if (head.shownHeight)
      return head;
  }
  QString string = ToQString(text);
  QFont font = LegibleFor(selected, string);
  TextToDraw whole{std::move(string), std::move(font), std::nullopt};
  return wrapped ? shownOf(std::move(whole)) : whole;
}

}  // namespace

std::int32_t QtSurface::DrawText(std::string_view text, Rect& rect, TextFormat format) {
  const bool singleLine = (format & kTextSingleLine) != 0;
  const int lineFlags = LineFlags(format);
  std::optional<QSize> wrapped;
  if (!singleLine && (format & (kTextWordBreak | kTextCalcRect | kTextCenter)) == kTextWordBreak &&
      WidthOf(rect) > 0 && HeightOf(rect) > 0 && OnSomeSurface(WidthOf(rect)) &&
      OnSomeSurface(HeightOf(rect)))
    wrapped = QSize(static_cast<int>(WidthOf(rect)), static_cast<int>(HeightOf(rect)));
  TextToDraw prepared =
      Prepare(text, CurrentFont(), wrapped, target_.mirrored ? Qt::RightToLeft : Qt::LeftToRight);
  QString string = std::move(prepared.text);
  const QFont font = prepared.font;
  const std::optional<int> shownHeight = prepared.shownHeight;
  const QFontMetrics metrics(font);

  int width = 0;
  int height = 0;
  if (singleLine) {
    width = metrics.horizontalAdvance(string);
    height = metrics.height();
  } else if (shownHeight) {
    height = *shownHeight;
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
  Paint(area, false,
        [font, colour = textColour_, mirrored = target_.mirrored, area, flags,
         string = std::move(string)](QPainter& painter) {
          painter.setFont(font);
          painter.setPen(colour);
          painter.setLayoutDirection(mirrored ? Qt::RightToLeft : Qt::LeftToRight);
          painter.setClipRect(area, Qt::IntersectClip);
          DrawTextIn(painter, area, flags, string);
        });
  return height;
}

// Chooses the font as DrawText does, so the size matches what a single line will take up.
Size QtSurface::TextExtent(std::string_view text) {
  const QString string = ToQString(text);
  const QFontMetrics metrics(LegibleFor(CurrentFont(), string));
  return Size{metrics.horizontalAdvance(string), metrics.height()};
}

}  // namespace orlix
