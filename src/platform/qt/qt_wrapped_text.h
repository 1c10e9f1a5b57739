#pragma once

#include <QFont>
#include <QPainter>
#include <QRect>
#include <QString>
#include <Qt>
#include <optional>

// Word-wrapped texts as the Qt surface draws them, clipped to a rectangle
// that shows a few lines: of a long text only a prefix that shows the same
// lines is laid out and kept.
namespace orlix {

// Draws `text` in `area` with Qt's flags, as the surface draws it: Qt's own
// drawing, but wrapped right-aligned text laid out from the right edge.
void DrawTextIn(QPainter& painter, const QRect& area, int flags, const QString& text);

struct ShownPart {
  // Of the text's UTF-16 units, the first this many show all it shows.
  qsizetype length = 0;
  // The height of the lines drawn when the text is cut; none when it is
  // whole.
  std::optional<int> height;
};

// How much of `text`, word-wrapped at `width` in `font` and direction and
// clipped to `height`, draws every pixel the whole text draws: a prefix that
// ends a few lines below the last one that shows, past a letter (whose
// direction settles the bidi classes of what shows) and with no explicit
// direction embedding; else the whole text. `firstTry` is the first prefix
// tried, growing fourfold.
[[nodiscard]] ShownPart WrappedTextShown(const QString& text, const QFont& font, int width,
                                         int height, Qt::LayoutDirection direction,
                                         qsizetype firstTry = 1024);

}  // namespace orlix
