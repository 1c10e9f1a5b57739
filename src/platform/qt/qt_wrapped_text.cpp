#include "platform/qt/qt_wrapped_text.h"

#include <QFontMetricsF>
#include <QTextLayout>
#include <QTextOption>
#include <algorithm>
#include <cmath>

namespace orlix {

namespace {

// What Qt's own drawing does to the text before laying it out.
QString AsLaidOut(QString text) {
  for (QChar& character : text) {
    if (character == u'\n')
      character = QChar::LineSeparator;
    else if (character == u'\r' || character == u'\t')
      character = u' ';
  }
  return text;
}

// Lines laid out top down on whole pixels with the font's leading between
// them, as Qt's own wrapped drawing places them. `each` sees every line and
// its bottom and says whether to go on.
template <typename Each>
void LayOutLines(QTextLayout& layout, int width, Each each) {
  const qreal leading = QFontMetricsF(layout.font()).leading();
  qreal bottom = -leading;
  layout.beginLayout();
  for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
    line.setLineWidth(width);
    bottom = std::ceil(bottom + leading);
    line.setPosition(QPointF(0, bottom));
    bottom += line.ascent() + line.descent();
    if (!each(line, bottom))
      break;
  }
  layout.endLayout();
}

// Qt's own wrapped drawing moves each right-aligned line of right-to-left
// text left by the white space at its break, which the line does not draw,
// so full lines spill past the left edge. Laid out as Qt lays it out (same
// breaks, leading and whole-pixel lines), each line ends at the right edge.
void DrawWrappedFromTheRight(QPainter& painter, const QRect& area, const QString& text) {
  QTextLayout layout(AsLaidOut(text), painter.font());
  QTextOption option(Qt::AlignLeft);
  option.setTextDirection(Qt::RightToLeft);
  layout.setTextOption(option);
  // Lines below the rectangle are never laid out.
  LayOutLines(layout, area.width(),
              [&](const QTextLine&, qreal bottom) { return bottom < area.height(); });
  for (int index = 0; index < layout.lineCount(); ++index) {
    const QTextLine line = layout.lineAt(index);
    line.draw(&painter, QPointF(area.left() + area.width() - line.horizontalAdvance(), area.top()));
  }
}

bool IsStrong(QChar::Direction direction) {
  return direction == QChar::DirL || direction == QChar::DirR || direction == QChar::DirAL;
}

// Embeddings, overrides and isolates reach past any cut: an isolate's
// opening pairs with a closing far on, and what stands before it with what
// follows that.
bool IsExplicit(QChar::Direction direction) {
  switch (direction) {
    case QChar::DirLRE:
    case QChar::DirLRO:
    case QChar::DirRLE:
    case QChar::DirRLO:
    case QChar::DirPDF:
    case QChar::DirLRI:
    case QChar::DirRLI:
    case QChar::DirFSI:
    case QChar::DirPDI:
      return true;
    default:
      return false;
  }
}

// Lines past the last one drawn, laid out whole, before a prefix ends: the
// drawn lines' breaks and shaping look no further than the first of them.
constexpr int kSpareLines = 2;

struct Probe {
  bool enough = false;
  qsizetype spareStart = 0;
  int height = 0;
};

// Lays out the prefix until `kSpareLines` whole lines follow the last line
// that shows.
Probe ProbePrefix(const QString& prefix, const QFont& font, int width, int height,
                  Qt::LayoutDirection direction) {
  QTextLayout layout(prefix, font);
  QTextOption option(Qt::AlignLeft);
  option.setTextDirection(direction);
  layout.setTextOption(option);
  Probe probe;
  int lastShown = -1;
  LayOutLines(layout, width, [&](const QTextLine& line, qreal bottom) {
    if (lastShown < 0) {
      if (bottom >= height) {
        lastShown = line.lineNumber();
        probe.height = static_cast<int>(std::ceil(bottom));
      }
      return true;
    }
    if (line.lineNumber() == lastShown + 1)
      probe.spareStart = line.textStart();
    // A line after the spare ones: they ended before the prefix did.
    probe.enough = line.lineNumber() > lastShown + kSpareLines;
    return !probe.enough;
  });
  return probe;
}

}  // namespace

void DrawTextIn(QPainter& painter, const QRect& area, int flags, const QString& text) {
  if ((flags & (Qt::TextWordWrap | Qt::AlignRight)) == (Qt::TextWordWrap | Qt::AlignRight))
    DrawWrappedFromTheRight(painter, area, text);
  else
    painter.drawText(area, flags, text);
}

ShownPart WrappedTextShown(const QString& text, const QFont& font, int width, int height,
                           Qt::LayoutDirection direction, qsizetype firstTry) {
  const ShownPart whole{text.size(), std::nullopt};
  // U+009C parts a text into variants of which Qt draws the first that fits.
  if (width <= 0 || height <= 0 || text.contains(QChar(0x9C)))
    return whole;
  qsizetype checked = 0;
  qsizetype lastStrong = -1;
  for (qsizetype length = std::max<qsizetype>(firstTry, 1); length < text.size(); length *= 4) {
    if (text.at(length - 1).isHighSurrogate() && ++length == text.size())
      break;
    for (; checked < length; ++checked) {
      const QChar character = text.at(checked);
      QChar::Direction kind = character.direction();
      if (character.isHighSurrogate() && checked + 1 < text.size() &&
          text.at(checked + 1).isLowSurrogate()) {
        kind = QChar::direction(QChar::surrogateToUcs4(character, text.at(checked + 1)));
      }
      if (IsExplicit(kind))
        return whole;
      if (IsStrong(kind))
        lastStrong = checked;
    }
    const QString prefix = AsLaidOut(text.first(length));
    const Probe probe = ProbePrefix(prefix, font, width, height, direction);
    // The neutrals that show take their direction from the next letter,
    // which must lie within the prefix.
    if (probe.enough && lastStrong >= probe.spareStart)
      return ShownPart{length, probe.height};
  }
  return whole;
}

}  // namespace orlix
