// Renders the placeholder artwork of the launcher window: every embedded
// picture at the size and PNG colour type of its role, the application icon,
// the string of the window menu's item, and the resource list that embeds
// them. The real artwork replaces these files later; until then simple
// shapes stand in for the maker's logo, pictograms and category icons.
//
// Usage: render_placeholders <output folder>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QString>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

// Paints each picture in memory from plain shapes, saves it, and notes its alias and file name for
// the resource list that main writes at the end. Background and DrawWordMark serve both the window
// picture and the header band, while CategoryButton paints the bar and leaves the inside of its
// icon square to a glyph function. The colours and window measures below are shared, so moving the
// word mark's box moves the mark in both pictures. A failed write clears a flag but does not stop
// the run; the flag decides the exit code.
const QColor kMakerBlue(11, 71, 156);
const QColor kMakerOrange(240, 130, 0);
const QColor kShadow(60, 60, 60);
const QColor kLightGrey(225, 225, 225);
const QColor kFrameGrey(200, 200, 200);
const QColor kIconGrey(150, 150, 150);

constexpr int kWidth = 720;
constexpr int kHeight = 530;
constexpr int kBandHeight = 43;
// Must stay within the top kBandHeight rows, since HeaderBand cuts the mark out of a layer only
// that tall. It now ends at row 35 of 43.
const QRect kWordMarkBox(585, 8, 120, 28);

struct Output {
  QString alias;  // below /orlix in the resources
  QString file;
};

// The five letters of "ORLIX" as strokes, one 20 x 28 cell each.
void DrawWordMark(QPainter& painter) {
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(QPen(Qt::white, 4, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
  painter.setBrush(Qt::NoBrush);
  // The inset of 2 is half the pen's width, which keeps the ends of the upright strokes inside the
  // box.
  const int top = kWordMarkBox.top() + 2;
  const int bottom = kWordMarkBox.bottom() - 2;
  // The letters start at x 587, 611, 635, 655 and 665, and the last ends at 681, short of the
  // box's right edge at 704.
  int x = kWordMarkBox.left() + 2;
  constexpr int kCell = 20;
  constexpr int kGap = 4;
  // O
  painter.drawEllipse(QRect(x, top, kCell - 4, bottom - top));
  x += kCell + kGap;
  // R
  QPainterPath r;
  r.moveTo(x, bottom);
  r.lineTo(x, top);
  r.lineTo(x + 10, top);
  // Starts at the top of the circle, where the line before it ended, and sweeps clockwise
  // (negative in Qt) to its lowest point, which closes the bowl at top + 12.
  r.arcTo(QRectF(x + 4, top, 12, 12), 90, -180);
  r.lineTo(x, top + 12);
  r.moveTo(x + 6, top + 12);
  r.lineTo(x + 16, bottom);
  painter.drawPath(r);
  x += kCell + kGap;
  // L
  painter.drawPolyline(QPolygon({QPoint(x, top), QPoint(x, bottom), QPoint(x + 14, bottom)}));
  x += kCell;
  // I
  painter.drawLine(QPoint(x, top), QPoint(x, bottom));
  x += kGap + 6;
  // X
  painter.drawLine(QPoint(x, top), QPoint(x + 16, bottom));
  painter.drawLine(QPoint(x + 16, top), QPoint(x, bottom));
  painter.restore();
}

// The blue background with a few lighter arcs along its top edge.
QImage Background() {
  QImage image(kWidth, kHeight, QImage::Format_RGB888);
  image.fill(kMakerBlue);
  QPainter painter(&image);
  painter.setRenderHint(QPainter::Antialiasing);
  const QColor arcs[] = {QColor(30, 95, 180), QColor(45, 110, 192), QColor(60, 125, 204)};
  int index = 0;
  for (const QColor& colour : arcs) {
    painter.setPen(QPen(colour, 3 + index));
    // The ellipse is wider than the window and centred 30 rows above it. With a spread of 260 its
    // lowest point is near row 100; the next two reach about 145 and 190.
    const int spread = 260 + 90 * index;
    // Qt counts arc angles in sixteenths of a degree. From 180 degrees through another 180 is the
    // lower half, the part that hangs into the picture.
    painter.drawArc(QRect(-spread / 2, -spread / 2 - 30, kWidth + spread, spread), 180 * 16,
                    180 * 16);
    ++index;
  }
  return image;
}

QImage WithWordMark(QImage image) {
  QPainter painter(&image);
  DrawWordMark(painter);
  return image;
}

// The top rows of the background with the word mark flipped inside its own
// box, so that it reads right once the mirrored window draws it.
QImage HeaderBand() {
  // The mark is drawn on a transparent layer so that only its strokes are flipped, not the arcs
  // behind them.
  QImage layer(kWidth, kBandHeight, QImage::Format_ARGB32);
  layer.fill(Qt::transparent);
  {
    QPainter painter(&layer);
    DrawWordMark(painter);
  }
  // Flipping inside the box moves the left edge of the first letter from x 587 to 702, while the
  // box itself stays in place.
  const QImage mark = layer.copy(kWordMarkBox).mirrored(true, false);
  // Starts from the background without the mark; otherwise the flipped one would lie over an
  // unflipped one.
  QImage band = Background().copy(0, 0, kWidth, kBandHeight).convertToFormat(QImage::Format_ARGB32);
  {
    QPainter painter(&band);
    painter.drawImage(kWordMarkBox.topLeft(), mark);
  }
  // Every pixel stays opaque; only the PNG colour type carries an alpha channel.
  return band.convertToFormat(QImage::Format_RGBA8888);
}

// `pictograms` is the number of grey squares along the bottom, which makes the panels easy to tell
// apart. Five of them end at x 188, well inside the 334-pixel width.
QImage Panel(int pictograms) {
  constexpr int kPanelWidth = 334;
  constexpr int kPanelHeight = 354;
  constexpr int kFrame = 2;
  constexpr int kShadowWidth = 4;
  QImage image(kPanelWidth, kPanelHeight, QImage::Format_RGB888);
  image.fill(Qt::white);
  QPainter painter(&image);
  painter.fillRect(0, 0, kPanelWidth, kFrame, kFrameGrey);
  painter.fillRect(0, 0, kFrame, kPanelHeight, kFrameGrey);
  // Painted after the frame, so the shadow covers the frame's ends at the top right and bottom
  // left corners.
  painter.fillRect(kPanelWidth - kShadowWidth, 0, kShadowWidth, kPanelHeight, kShadow);
  painter.fillRect(0, kPanelHeight - kShadowWidth, kPanelWidth, kShadowWidth, kShadow);
  for (int i = 0; i < pictograms; ++i)
    painter.fillRect(18 + 36 * i, 318, 26, 26, kLightGrey.darker(110));
  return image;
}

using Glyph = std::function<void(QPainter&, const QRect&)>;

// A bar with the category's icon square at its left and shadow rows below.
QImage CategoryButton(bool highlighted, const Glyph& glyph) {
  constexpr int kButtonWidth = 326;
  constexpr int kButtonHeight = 49;
  constexpr int kShadowRows = 3;
  constexpr int kSquare = 43;
  QImage image(kButtonWidth, kButtonHeight, QImage::Format_RGB888);
  image.fill(highlighted ? QColor(Qt::white) : kLightGrey);
  QPainter painter(&image);
  painter.fillRect(0, kButtonHeight - kShadowRows, kButtonWidth, kShadowRows, kShadow);
  const QRect square(0, 1, kSquare, kSquare);
  painter.fillRect(square, highlighted ? kMakerOrange : kIconGrey);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(QPen(Qt::white, 3));
  painter.setBrush(Qt::NoBrush);
  glyph(painter, square.adjusted(10, 10, -10, -10));
  return image;
}

// In a 23-wide box the two outlines meet within a pixel of each other near the middle, so their
// strokes merge into one spine.
void BookGlyph(QPainter& painter, const QRect& box) {
  painter.drawRect(box.adjusted(0, 2, -box.width() / 2, -2));
  painter.drawRect(box.adjusted(box.width() / 2, 2, 0, -2));
}

void PageGlyph(QPainter& painter, const QRect& box) {
  painter.drawRect(box.adjusted(3, 0, -3, 0));
  // With the box CategoryButton passes, this gives three lines, at rows 17, 23 and 29.
  for (int y = box.top() + 6; y < box.bottom() - 3; y += 6)
    painter.drawLine(box.left() + 7, y, box.right() - 7, y);
}

void NetworkGlyph(QPainter& painter, const QRect& box) {
  const QPoint a(box.center().x(), box.top() + 2);
  const QPoint b(box.left() + 2, box.bottom() - 2);
  const QPoint c(box.right() - 2, box.bottom() - 2);
  painter.drawPolygon(QPolygon({a, b, c}));
  // Set only after the triangle is drawn, so that the triangle stays hollow and just the nodes are
  // filled.
  painter.setBrush(Qt::white);
  for (const QPoint& node : {a, b, c})
    painter.drawEllipse(node, 3, 3);
}

// The cross spans the whole box and the circle is 4 pixels smaller on each side, so the line ends
// stick out like teeth.
void GearGlyph(QPainter& painter, const QRect& box) {
  painter.drawEllipse(box.adjusted(4, 4, -4, -4));
  painter.drawLine(box.center().x(), box.top(), box.center().x(), box.bottom());
  painter.drawLine(box.left(), box.center().y(), box.right(), box.center().y());
}

void ArrowGlyph(QPainter& painter, const QRect& box) {
  painter.setBrush(Qt::white);
  painter.drawPolygon(
      QPolygon({QPoint(box.left(), box.center().y()), QPoint(box.right(), box.top()),
                QPoint(box.center().x(), box.bottom())}));
}

// The product button's face; the focused one has a light blue frame.
QImage ButtonFace(bool focused) {
  constexpr int kFaceWidth = 157;
  constexpr int kFaceHeight = 35;
  QImage image(kFaceWidth, kFaceHeight, QImage::Format_RGB888);
  image.fill(QColor(230, 230, 230));
  QPainter painter(&image);
  painter.setPen(QColor(150, 150, 150));
  // A one-pixel outline covers one pixel more than the width and height given, hence the - 1; the
  // frames inside shrink by 2 more for each pixel they move in.
  painter.drawRect(0, 0, kFaceWidth - 1, kFaceHeight - 1);
  if (focused) {
    painter.setPen(QPen(QColor(120, 180, 240), 1));
    painter.drawRect(1, 1, kFaceWidth - 3, kFaceHeight - 3);
    painter.drawRect(2, 2, kFaceWidth - 5, kFaceHeight - 5);
  }
  return image;
}

// All three shapes are centred on (64, 64), so a change of kSize means moving the circle and the
// bar by hand.
QImage ApplicationIcon() {
  constexpr int kSize = 128;
  QImage image(kSize, kSize, QImage::Format_RGBA8888);
  image.fill(Qt::transparent);
  QPainter painter(&image);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(Qt::NoPen);
  painter.setBrush(kMakerBlue);
  painter.drawRoundedRect(QRectF(4, 4, kSize - 8, kSize - 8), 20, 20);
  painter.setBrush(kMakerOrange);
  painter.drawEllipse(QRectF(34, 34, 60, 60));
  painter.setBrush(Qt::white);
  painter.drawRect(QRectF(58, 44, 12, 40));
  return image;
}

bool Save(const QImage& image, const QDir& folder, const QString& file) {
  if (image.save(folder.filePath(file), "PNG"))
    return true;
  std::fprintf(stderr, "render_placeholders: cannot write %s\n", qPrintable(file));
  return false;
}

// Opened without the text flag, so line ends are written as they are on every platform.
bool WriteText(const QDir& folder, const QString& file, const QByteArray& bytes) {
  QFile out(folder.filePath(file));
  if (out.open(QIODevice::WriteOnly | QIODevice::Truncate) && out.write(bytes) == bytes.size())
    return true;
  std::fprintf(stderr, "render_placeholders: cannot write %s\n", qPrintable(file));
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: render_placeholders <output folder>\n");
    return 2;
  }
  // No application object is created: shapes can be painted on a QImage without one, but text
  // cannot, and the word mark is made of strokes.
  const QDir folder(QString::fromLocal8Bit(argv[1]));
  if (!folder.mkpath(QStringLiteral("."))) {
    std::fprintf(stderr, "render_placeholders: cannot create %s\n", argv[1]);
    return 1;
  }

  std::vector<Output> outputs;
  bool ok = true;
  // Turns "PNG" and 136 into the file png_136.png and the alias PNG/136.
  auto picture = [&](const QString& type, int id, const QImage& image) {
    const QString file = QStringLiteral("%1_%2.png").arg(type.toLower()).arg(id);
    // Save comes first so that an earlier failure does not skip this picture.
    ok = Save(image, folder, file) && ok;
    outputs.push_back({QStringLiteral("%1/%2").arg(type).arg(id), file});
  };

  const QString png = QStringLiteral("PNG");
  picture(png, 136, WithWordMark(Background()));
  picture(png, 142, HeaderBand());

  struct PanelArt {
    int id;
    int pictograms;
  };
  for (const PanelArt& panel : {PanelArt{129, 3}, PanelArt{132, 4}, PanelArt{139, 2},
                                PanelArt{135, 5}, PanelArt{153, 1}, PanelArt{160, 0}})
    picture(png, panel.id, Panel(panel.pictograms));

  struct ButtonArt {
    int normal;
    int highlighted;
    Glyph glyph;
  };
  const ButtonArt buttons[] = {{140, 141, BookGlyph},
                               {130, 131, PageGlyph},
                               {137, 138, NetworkGlyph},
                               {133, 134, GearGlyph},
                               {154, 155, ArrowGlyph}};
  // Both states share one glyph and differ only in the colours of the bar and the square.
  for (const ButtonArt& button : buttons) {
    picture(png, button.normal, CategoryButton(false, button.glyph));
    picture(png, button.highlighted, CategoryButton(true, button.glyph));
  }

  const QString bitmap = QStringLiteral("BITMAP");
  // The focused face has the lower number, the reverse of the order in the category buttons.
  picture(bitmap, 159, ButtonFace(false));
  picture(bitmap, 158, ButtonFace(true));
  picture(QStringLiteral("ICON"), 128, ApplicationIcon());

  ok =
      WriteText(folder, QStringLiteral("string_101.txt"), QByteArray("&Version Information")) && ok;
  // Added by hand, as the lambda handles only pictures; the file name must match the one written
  // above.
  outputs.push_back({QStringLiteral("STRING/101"), QStringLiteral("string_101.txt")});

  // The prefix and alias join to paths such as :/orlix/PNG/136. Names go in without XML escaping,
  // so they must not contain characters such as & or <.
  QByteArray qrc = "<!DOCTYPE RCC>\n<RCC version=\"1.0\">\n<qresource prefix=\"/orlix\">\n";
  for (const Output& output : outputs)
    qrc +=
        QStringLiteral("  <file alias=\"%1\">%2</file>\n").arg(output.alias, output.file).toUtf8();
  qrc += "</qresource>\n</RCC>\n";
  // File names in the list are relative to the list itself, so it has to be in the same folder as
  // the pictures.
  ok = WriteText(folder, QStringLiteral("orlix_artwork.qrc"), qrc) && ok;
  return ok ? 0 : 1;
}
