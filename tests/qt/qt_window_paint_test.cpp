// Drawing through the Qt host's window: pictures and texts land where the
// client put them, mirrored in right-to-left layout, and the static control
// paints itself.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QFont>
#include <QFontMetrics>
#include <QFontMetricsF>
#include <QImage>
#include <QPainter>
#include <QPalette>
#include <QString>
#include <QtGlobal>
#include <algorithm>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "qt/qt_host_fixture.h"

namespace orlix::qt_test {

namespace {

// Logical pixels. A snapshot is this size at a device pixel ratio of 1, and 1440 by 1060 at a
// ratio of 2. The mirrored positions in the tests are worked out from the 720 width.
constexpr Size kClient{720, 530};
constexpr Rgb kGrey{128, 128, 128};
constexpr Rgb kWhite{255, 255, 255};
constexpr Rgb kBlack{0, 0, 0};

// The ink of a white text on the grey background.
bool IsInk(Rgb pixel) {
  // The match is exact, so the blended pixels at a smoothed glyph edge count as ink too. This
  // needs a background of exactly kGrey, which is why the tests paint one across the client area
  // before drawing.
  return pixel != kGrey;
}

// The bounds of an empty result are inverted, with left at INT32_MAX and right at INT32_MIN, so
// that the first ink pixel replaces them through min and max. Check count before doing arithmetic
// on the edges: adding to the empty left would overflow.
struct InkBounds {
  std::int32_t left = INT32_MAX;
  std::int32_t top = INT32_MAX;
  std::int32_t right = INT32_MIN;  // inclusive
  std::int32_t bottom = INT32_MIN;
  int count = 0;
};

// Takes a half-open area and returns inclusive edges, so a caller that turns the result back into
// a Rect has to add one to right and bottom. The area is clamped to the snapshot, so one that
// reaches past it reads no pixel outside.
InkBounds FindInk(const PictureData& snapshot, Rect area) {
  InkBounds bounds;
  for (std::int32_t y = std::max(area.top, 0); y < std::min(area.bottom, snapshot.height); ++y) {
    for (std::int32_t x = std::max(area.left, 0); x < std::min(area.right, snapshot.width); ++x) {
      if (!IsInk(PixelAt(snapshot, x, y)))
        continue;
      ++bounds.count;
      bounds.left = std::min(bounds.left, x);
      bounds.right = std::max(bounds.right, x);
      bounds.top = std::min(bounds.top, y);
      bounds.bottom = std::max(bounds.bottom, y);
    }
  }
  return bounds;
}

TEST(QtWindowPaint, CopiesPicturesToTheirPlaceMirroredInRightToLeft) {
  struct Case {
    const char* name;
    bool rightToLeft;
    std::int32_t bitsPerPixel;
  };
  const Case cases[] = {
      {"left to right", false, 24},
      {"right to left, columns flipped", true, 24},
      // The alpha values of a 32-bit picture change nothing.
      {"transparent 32-bit picture, copied opaquely", false, 32},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const PictureData background = SolidPicture(kClient.width, kClient.height, kGrey);
    const PictureData picture = PatternPicture(20, 12, c.bitsPerPixel, 0);
    TestClient client;
    client.onInit = [&](DialogWindow& window) { window.SetLayoutRtl(c.rightToLeft); };
    // The background fills the client area, so it has to be copied first or it would cover the
    // picture.
    client.onErase = [&](Surface& surface) {
      surface.CopyPicture(background, Point{0, 0});
      surface.CopyPicture(picture, Point{355, 125});
    };
    PictureData shown;
    RunShown(client, kClient, [&](DialogWindow& window, QWidget&) { shown = window.Snapshot(); });

    // The positions below count one snapshot pixel per logical pixel, so a snapshot of another
    // width ends the test here and not with a misleading pixel mismatch.
    ASSERT_EQ(shown.width, kClient.width);
    const std::int32_t width = shown.width;
    for (std::int32_t y = 0; y < picture.height; ++y) {
      for (std::int32_t x = 0; x < picture.width; ++x) {
        // Mirroring sends column x to width - 1 - x. With a width of 720, picture column 0 at 355
        // lands on 364 and column 19 at 374 lands on 345, so the picture fills 345 to 364 with its
        // columns reversed.
        const std::int32_t physical = c.rightToLeft ? width - 1 - (355 + x) : 355 + x;
        ASSERT_EQ(PixelAt(shown, physical, 125 + y), PixelAt(picture, x, y))
            << "picture pixel " << x << "," << y;
      }
    }
    // The column next to the picture's first column. Left to right that is 354; mirrored it is 720
    // - 355 = 365, just right of 364. The column past the other end is 375, or 344 when mirrored.
    // Grey at both shows that the picture was neither shifted nor widened.
    const std::int32_t before = c.rightToLeft ? width - 355 : 354;
    const std::int32_t after = c.rightToLeft ? width - 1 - 375 : 375;
    EXPECT_EQ(PixelAt(shown, before, 130), kGrey);
    EXPECT_EQ(PixelAt(shown, after, 130), kGrey);
    // The row above the picture, at its first column: 355, or 364 when mirrored.
    EXPECT_EQ(PixelAt(shown, c.rightToLeft ? width - 356 : 355, 124), kGrey);
  }
}

// Run once more with QT_SCALE_FACTOR=2 by CTest, where every logical pixel
// is two device pixels wide and high.
TEST(QtWindowPaint, DenseScreensGetThePictureDrawnAtTwiceItsSize) {
  for (const bool rightToLeft : {false, true}) {
    SCOPED_TRACE(rightToLeft ? "right to left" : "left to right");
    const PictureData background = SolidPicture(kClient.width, kClient.height, kGrey);
    // The ordinary picture is plain red and the double-size one is a pattern, so stretching the
    // ordinary one on a dense screen gives the wrong pixels and cannot pass for the real
    // double-size picture.
    PictureData picture = SolidPicture(20, 12, Rgb{200, 0, 0});
    picture.doubleSize.push_back(PatternPicture(40, 24));
    TestClient client;
    client.onInit = [&](DialogWindow& window) { window.SetLayoutRtl(rightToLeft); };
    client.onErase = [&](Surface& surface) {
      surface.CopyPicture(background, Point{0, 0});
      surface.CopyPicture(picture, Point{355, 125});
    };
    PictureData shown;
    qreal ratio = 1;
    RunShown(client, kClient, [&](DialogWindow& window, QWidget& widget) {
      // The ratio is read from the shown widget in the same callback as the snapshot, so both
      // describe the same window.
      ratio = widget.devicePixelRatioF();
      shown = window.Snapshot();
    });
    // Picks which picture to expect: a ratio of 2 gives 2, a ratio of 1 gives 1. The width check
    // below then confirms that the snapshot really has that scale.
    const std::int32_t scale = ratio >= 1.5 ? 2 : 1;
    // Without this check, a run meant to be dense that stayed at a ratio of 1 would compare the
    // ordinary picture and pass without testing the double-size one.
    if (qEnvironmentVariable("QT_SCALE_FACTOR") == QStringLiteral("2")) {
      ASSERT_EQ(scale, 2) << "the scale factor did not reach the window";
    }
    const PictureData& expected = scale == 2 ? picture.doubleSize.front() : picture;
    ASSERT_EQ(shown.width, kClient.width * scale);
    for (std::int32_t y = 0; y < expected.height; ++y) {
      for (std::int32_t x = 0; x < expected.width; ++x) {
        // Position and width both scale before mirroring. At 2x the picture starts at column 710
        // of 1440, so its first column is mirrored to 1440 - 1 - 710 = 729 and its last, x = 39,
        // to 690.
        const std::int32_t left = 355 * scale + x;
        const std::int32_t physical = rightToLeft ? shown.width - 1 - left : left;
        ASSERT_EQ(PixelAt(shown, physical, 125 * scale + y), PixelAt(expected, x, y))
            << "pixel " << x << "," << y << " at " << scale << "x";
      }
    }
  }
}

// The snapshot of a window whose erase handler draws on grey.
PictureData Painted(bool rightToLeft, const std::function<void(Surface&)>& draw) {
  const PictureData background = SolidPicture(kClient.width, kClient.height, kGrey);
  TestClient client;
  client.onInit = [&](DialogWindow& window) { window.SetLayoutRtl(rightToLeft); };
  // The background and text settings are renewed on each erase, so draw starts from the same state
  // if the window is painted more than once. For the same reason draw should give the same result
  // when it is called again.
  client.onErase = [&](Surface& surface) {
    surface.CopyPicture(background, Point{0, 0});
    // Pixels around the glyphs have to stay grey, as FindInk would count a filled text background
    // as ink.
    surface.SetTransparentBackground();
    surface.SetTextColor(kWhite);
    draw(surface);
  };
  PictureData shown;
  RunShown(client, kClient, [&](DialogWindow& window, QWidget&) { shown = window.Snapshot(); });
  return shown;
}

// One text drawn white on grey.
PictureData DrawnText(bool rightToLeft, const std::string& text, Rect rect) {
  return Painted(rightToLeft, [&](Surface& surface) {
    const std::unique_ptr<Font> font = surface.MakeFont(FontDescription{.height = -20});
    const Font* previous = surface.SelectFont(font.get());
    // DrawText gets a fresh copy because it may write to its rectangle, as it does when measuring.
    // A later paint then still starts from the requested one.
    Rect where = rect;
    surface.DrawText(text, where, kTextSingleLine | kTextVCenter);
    // The earlier font goes back before the unique_ptr frees this one at the end of the lambda, so
    // the surface is not left with a selected font that no longer exists.
    surface.SelectFont(previous);
  });
}

TEST(QtWindowPaint, DrawsTextInItsRectangleHuggingTheLeadingEdge) {
  const Rect rect{100, 200, 300, 240};
  for (const bool rightToLeft : {false, true}) {
    SCOPED_TRACE(rightToLeft ? "right to left" : "left to right");
    const PictureData shown = DrawnText(rightToLeft, "Fb", rect);
    ASSERT_EQ(shown.width, kClient.width);
    const std::int32_t width = shown.width;
    // A half-open rectangle mirrors without the -1 that a single pixel column needs, and its left
    // and right swap roles: 100 to 300 becomes 420 to 620 in a width of 720.
    const Rect physical =
        rightToLeft ? Rect{width - rect.right, rect.top, width - rect.left, rect.bottom} : rect;
    // The rectangle lies within the snapshot, so an equal ink count over the whole snapshot proves
    // that nothing was drawn outside it. The edge checks further down allow up to three blank
    // columns for the glyph's side bearing: ink must start by column 103, or reach column 616 of a
    // last column 619 when mirrored.
    const InkBounds inside = FindInk(shown, physical);
    EXPECT_GT(inside.count, 0);
    EXPECT_EQ(FindInk(shown, Rect{0, 0, width, shown.height}).count, inside.count)
        << "ink outside the rectangle";
    // Left-aligned text starts at the left edge, or at the right one when
    // mirrored.
    if (rightToLeft)
      EXPECT_GE(inside.right, physical.right - 4);
    else
      EXPECT_LE(inside.left, physical.left + 3);
  }
}

// The lines of ink in that area: runs of rows with ink, split at empty rows.
std::vector<InkBounds> InkLines(const PictureData& snapshot, Rect area) {
  // Here top is the first row of the run being collected. With ink on rows 203 to 215 of an area
  // starting at 200, the empty rows 200 to 202 move top up to 203, and the empty row 216 closes
  // the run and adds those bounds. Text lines need a row without ink between them, or they merge
  // into one entry.
  std::vector<InkBounds> lines;
  std::int32_t top = area.top;
  // The loop goes one row past the area on purpose: y == area.bottom counts as empty without being
  // searched, which closes a run that reaches the last row.
  for (std::int32_t y = area.top; y <= area.bottom; ++y) {
    const bool empty =
        y == area.bottom || FindInk(snapshot, Rect{area.left, y, area.right, y + 1}).count == 0;
    // In a stretch of empty rows y equals top, so nothing is added for them.
    if (empty && y > top)
      lines.push_back(FindInk(snapshot, Rect{area.left, top, area.right, y}));
    if (empty)
      top = y + 1;
  }
  return lines;
}

// Hebrew and Arabic glyphs in a face the machine is known to have.
constexpr const char* kParagraphFace = "DejaVu Sans";
// Used as the pixel size of Qt's reference font and, negated, as the height given to the host's
// font. The two must stay in step, because the paragraph test compares their glyphs pixel by
// pixel.
constexpr int kParagraphPixels = 16;

// Sized in pixels and not points, so the glyphs don't depend on the screen's resolution.
QFont ParagraphFont() {
  QFont font(QString::fromLatin1(kParagraphFace));
  font.setPixelSize(kParagraphPixels);
  return font;
}

// The paragraph as Qt's own wrapped drawing puts it in that area, moved
// right by `shift`, unclipped.
PictureData QtWrapped(const std::string& text, bool rightToLeft, Rect area, qreal shift) {
  // The image has the size of the client area, so its coordinates can be compared directly with an
  // unscaled snapshot.
  QImage image(kClient.width, kClient.height, QImage::Format_RGB32);
  image.fill(QColor(kGrey.red, kGrey.green, kGrey.blue));
  QPainter painter(&image);
  painter.setFont(ParagraphFont());
  painter.setPen(QColor(kWhite.red, kWhite.green, kWhite.blue));
  painter.setLayoutDirection(rightToLeft ? Qt::RightToLeft : Qt::LeftToRight);
  // AlignAbsolute makes left and right mean the physical sides. Without it Qt swaps them in a
  // right-to-left layout, and the Hebrew and Arabic lines would be set against the wrong edge.
  painter.drawText(QRectF(area.left + shift, area.top, area.width(), area.height()),
                   Qt::TextWordWrap | Qt::AlignTop | Qt::AlignAbsolute |
                       (rightToLeft ? Qt::AlignRight : Qt::AlignLeft),
                   QString::fromStdString(text));
  painter.end();
  // RGB888 stores three bytes a pixel, red first, the order this file also uses when writing to
  // PictureData bits.
  const QImage rgb = image.convertToFormat(QImage::Format_RGB888);
  PictureData picture = SolidPicture(rgb.width(), rgb.height(), kGrey);
  // Copied row by row because QImage pads its scan lines to four bytes and the picture has a
  // stride of its own, so the two buffers need not line up as one block.
  for (int row = 0; row < rgb.height(); ++row)
    std::memcpy(picture.bits.data() + static_cast<std::size_t>(row * picture.stride),
                rgb.constScanLine(row), static_cast<std::size_t>(rgb.width() * 3));
  return picture;
}

TEST(QtWindowPaint, WrappedParagraphLinesUpAtItsLeadingEdge) {
  struct Case {
    const char* name;
    bool rightToLeft;
    std::string text;
  };
  const Case cases[] = {
      {"Hebrew", true,
       "\xD7\x9E\xD7\xA1\xD7\x91\xD7\x99\xD7\xA8 \xD7\x9B\xD7\x99\xD7\xA6\xD7\x93 "
       "\xD7\x9C\xD7\x97\xD7\x91\xD7\xA8 \xD7\x90\xD7\xAA "
       "\xD7\x94\xD7\x9E\xD7\x95\xD7\xA6\xD7\xA8 \xD7\x9C\xD7\xA8\xD7\xA9\xD7\xAA "
       "\xD7\x95\xD7\x9C\xD7\x94\xD7\x92\xD7\x93\xD7\x99\xD7\xA8 "
       "\xD7\x90\xD7\x95\xD7\xAA\xD7\x95."},
      {"Arabic", true,
       "\xD9\x8A\xD8\xB4\xD8\xB1\xD8\xAD \xD9\x83\xD9\x8A\xD9\x81\xD9\x8A\xD8\xA9 "
       "\xD8\xAA\xD9\x88\xD8\xB5\xD9\x8A\xD9\x84 "
       "\xD8\xA7\xD9\x84\xD9\x85\xD9\x86\xD8\xAA\xD8\xAC "
       "\xD8\xA8\xD8\xA7\xD9\x84\xD8\xB4\xD8\xA8\xD9\x83\xD8\xA9 "
       "\xD9\x88\xD8\xA5\xD8\xB9\xD8\xAF\xD8\xA7\xD8\xAF\xD9\x87."},
      // Latin names and numbers inside keep their places in the paragraph.
      {"Hebrew with a name and numbers", true,
       "\xD7\x9E\xD7\xA1\xD7\x91\xD7\x99\xD7\xA8 \xD7\x9B\xD7\x99\xD7\xA6\xD7\x93 "
       "\xD7\x9C\xD7\x97\xD7\x91\xD7\xA8 \xD7\x90\xD7\xAA ORLIX XP 100 "
       "\xD7\x9C\xD7\xA8\xD7\xA9\xD7\xAA 2.4 GHz "
       "\xD7\x95\xD7\x9C\xD7\x94\xD7\x92\xD7\x93\xD7\x99\xD7\xA8 "
       "\xD7\x90\xD7\x95\xD7\xAA\xD7\x95."},
      {"English", false, "Explains how to connect the product to a network and set it up."},
  };
  // Narrow enough, at 130 pixels, that the sample texts must wrap to three lines or more, and tall
  // enough at 200 to leave them uncut.
  const Rect rect{100, 200, 230, 400};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Filled in by the paint callback below and read after Painted returns.
    Rect measured = rect;
    // Makes a draw callback for one rectangle. The callback keeps its own copy of where, since the
    // parameter is gone once this lambda returns, and is mutable so that DrawText can take that
    // copy as a changeable rectangle. The other variables are held by reference and outlive the
    // painting.
    const auto paragraph = [&](Rect where) {
      return [&, where](Surface& surface) mutable {
        const std::unique_ptr<Font> font = surface.MakeFont(
            FontDescription{.height = -kParagraphPixels, .faceName = kParagraphFace});
        const Font* previous = surface.SelectFont(font.get());
        // Reset before measuring, because the measuring call replaces the rectangle with the size
        // it found and a repeated paint would otherwise measure within the earlier result.
        measured = rect;
        // Measures with the same font and wrapping as the drawing call that follows, so the height
        // can be checked against the lines really drawn.
        surface.DrawText(c.text, measured, kTextWordBreak | kTextCalcRect);
        surface.DrawText(c.text, where, kTextWordBreak);
        surface.SelectFont(previous);
      };
    };
    const PictureData shown = Painted(c.rightToLeft, paragraph(rect));
    ASSERT_EQ(shown.width, kClient.width);
    const std::int32_t width = shown.width;
    // Converts client coordinates to snapshot columns: right to left, 100 to 230 becomes 490 to
    // 620.
    const auto onScreen = [&](Rect logical) {
      return c.rightToLeft
                 ? Rect{width - logical.right, logical.top, width - logical.left, logical.bottom}
                 : logical;
    };
    const Rect physical = onScreen(rect);
    // Qt's own fonts once the host has made its application.
    const std::int32_t pitch = QFontMetrics(ParagraphFont()).height();

    const std::vector<InkBounds> lines = InkLines(shown, physical);
    // With fewer lines the wrapping would hardly be tested. It also makes lines.front() below
    // valid.
    ASSERT_GE(lines.size(), 3u);
    EXPECT_EQ(FindInk(shown, Rect{0, 0, width, shown.height}).count, FindInk(shown, physical).count)
        << "ink outside the rectangle";
    // Drawn as measured: as many lines as the measured height holds.
    EXPECT_EQ(static_cast<std::int32_t>(lines.size()), (measured.height() + pitch / 2) / pitch)
        << "measured " << measured.height() << " at " << pitch << " a line";
    // Each line is also Qt's own, glyph for glyph in the same order: left
    // to right where Qt puts it, right to left where Qt puts it or moved
    // right by the one space that Qt leaves at the line's break.
    const qreal space = QFontMetricsF(ParagraphFont()).horizontalAdvance(u' ');
    // Two references are drawn because the space at a line break can differ from one line to the
    // next; the loop below chooses between them line by line.
    const PictureData unmoved = QtWrapped(c.text, c.rightToLeft, physical, 0);
    const PictureData moved = QtWrapped(c.text, c.rightToLeft, physical, space);
    // Searches the full width, since QtWrapped doesn't clip and a line may stick out of the
    // paragraph's rectangle.
    const Rect everyColumn{0, rect.top, width, rect.bottom};
    const std::vector<InkBounds> qtLines = InkLines(unmoved, everyColumn);
    // The loop uses one index for both lists, so they must be equally long before it starts.
    ASSERT_EQ(qtLines.size(), lines.size());
    for (std::size_t index = 0; index < lines.size(); ++index) {
      SCOPED_TRACE("line " + std::to_string(index));
      const InkBounds& line = lines[index];
      if (c.rightToLeft) {
        // Lines may end within one pixel of the first line's right edge, and the next check allows
        // two blank columns before the rectangle's edge. A break space left on the leading side
        // would push a line further in and fail these.
        EXPECT_NEAR(line.right, lines.front().right, 1);
        EXPECT_GE(line.right, physical.right - 3);
        // A line pushed past the far edge is cut off there.
        EXPECT_GT(line.left, physical.left);
      } else {
        EXPECT_LE(line.left, physical.left + 3);
      }
      // Equal right edges mean that Qt put the line in the same place; otherwise the copy moved by
      // one space has to match. If neither fits, the pixel comparison fails.
      const PictureData& qt = qtLines[index].right == line.right ? unmoved : moved;
      for (std::int32_t y = line.top; y <= line.bottom; ++y) {
        for (std::int32_t x = physical.left; x < physical.right; ++x)
          ASSERT_EQ(PixelAt(shown, x, y), PixelAt(qt, x, y)) << x << "," << y;
      }
    }

    // A rectangle that holds a line and a half shows the same top of it.
    const Rect half{rect.left, rect.top, rect.right, rect.top + pitch * 3 / 2};
    // The rectangle ends inside the second line: with a pitch of 19 it is 19 * 3 / 2 = 28 rows
    // high. The part of that line above the cut must still be drawn, not dropped as a whole.
    const PictureData cut = Painted(c.rightToLeft, paragraph(half));
    EXPECT_EQ(FindInk(cut, Rect{0, 0, width, cut.height}).count,
              FindInk(cut, onScreen(half)).count);
    // The shorter rectangle has the same left and right edges, so the columns of physical serve
    // for both snapshots.
    for (std::int32_t y = half.top; y < half.bottom; ++y) {
      for (std::int32_t x = physical.left; x < physical.right; ++x)
        ASSERT_EQ(PixelAt(cut, x, y), PixelAt(shown, x, y)) << x << "," << y;
    }
  }
}

// An "F" has its stem on the left, mirrored or not.
TEST(QtWindowPaint, NeverMirrorsGlyphs) {
  const Rect rect{100, 200, 300, 240};
  for (const bool rightToLeft : {false, true}) {
    SCOPED_TRACE(rightToLeft ? "right to left" : "left to right");
    const PictureData shown = DrawnText(rightToLeft, "F", rect);
    const InkBounds ink = FindInk(shown, Rect{0, 0, shown.width, shown.height});
    // Must come before the strips below, whose edges are computed from these bounds and would
    // overflow if no ink was found.
    ASSERT_GT(ink.count, 0);
    // Compares the three leftmost ink columns with the three rightmost ones. The stem runs the
    // full height of the letter while the right side holds just the tip of an arm, so a flipped
    // glyph would reverse the proportion. The +1 on the right strip turns the inclusive edge into
    // a half-open one.
    const InkBounds stem = FindInk(shown, Rect{ink.left, 0, ink.left + 3, shown.height});
    const InkBounds arms = FindInk(shown, Rect{ink.right - 2, 0, ink.right + 1, shown.height});
    EXPECT_GT(stem.bottom - stem.top, 2 * (arms.bottom - arms.top));
  }
}

TEST(QtWindowPaint, StaticControlPaintsItsBackgroundAndBorder) {
  struct Case {
    const char* name;
    std::optional<ControlColours> colours;
  };
  const Case cases[] = {
      {"the dialog's colours", ControlColours{true, kWhite}},
      {"the platform's colours", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const PictureData background = SolidPicture(kClient.width, kClient.height, kGrey);
    TestClient client;
    client.staticColours = c.colours;
    // Declared outside onInit so that the control still exists when the window is painted and the
    // snapshot is taken.
    std::unique_ptr<HostWindow> box;
    client.onInit = [&](DialogWindow& window) {
      ControlSpec spec;
      spec.kind = ControlKind::Static;
      spec.text = "";
      spec.rect = Rect{30, 70, 520, 107};
      spec.id = 701;
      spec.border = true;
      spec.centreVertically = true;
      box = window.CreateControl(spec, nullptr);
    };
    client.onErase = [&](Surface& surface) { surface.CopyPicture(background, Point{0, 0}); };
    PictureData shown;
    Rgb windowColour;
    RunShown(client, kClient, [&](DialogWindow& window, QWidget& widget) {
      // The platform's colour is read from the live widget and not written down here, as it
      // depends on the palette in use.
      const QColor colour = widget.palette().color(QPalette::Window);
      windowColour =
          Rgb{static_cast<std::uint8_t>(colour.red()), static_cast<std::uint8_t>(colour.green()),
              static_cast<std::uint8_t>(colour.blue())};
      shown = window.Snapshot();
    });
    const Rgb fill = c.colours ? c.colours->background : windowColour;
    // The rectangle is half-open, so 30, 70, 520, 107 has its last column at 519 and its last row
    // at 106. These points are the four corners and a point on each side.
    for (const Point corner : {Point{30, 70}, Point{519, 70}, Point{30, 106}, Point{519, 106},
                               Point{200, 70}, Point{200, 106}, Point{30, 88}, Point{519, 88}})
      EXPECT_EQ(PixelAt(shown, corner.x, corner.y), kBlack) << corner.x << "," << corner.y;
    // The first two points lie one pixel in from opposite corners, so together with the border
    // points they fix the border at one pixel thick.
    for (const Point inside : {Point{31, 71}, Point{518, 105}, Point{300, 88}})
      EXPECT_EQ(PixelAt(shown, inside.x, inside.y), fill) << inside.x << "," << inside.y;
    // One pixel beyond each side, where the erased background must be untouched.
    for (const Point outside : {Point{29, 88}, Point{520, 88}, Point{200, 69}, Point{200, 107}})
      EXPECT_EQ(PixelAt(shown, outside.x, outside.y), kGrey) << outside.x << "," << outside.y;
  }
}

// Paints the button with a picture whose left column is red.
class MarkedButtonDrawer : public ControlDrawer {
 public:
  // Records the call, then paints a face the size of the item. The odd column at one end shows in
  // the snapshot whether the face was mirrored.
  void DrawItem(Surface& surface, Rect item, ItemState state) override {
    items.push_back(item);
    states.push_back(state);
    PictureData face = SolidPicture(item.width(), item.height(), Rgb{0, 0, 255});
    // Byte 0 of a row is the red value of its leftmost pixel and byte 2 the blue one. The fill is
    // pure blue, so setting red to 255 and then blue to 0 leaves that pixel pure red.
    for (std::int32_t y = 0; y < face.height; ++y)
      face.bits[static_cast<std::size_t>(y * face.stride)] = 255;
    for (std::int32_t y = 0; y < face.height; ++y)
      face.bits[static_cast<std::size_t>(y * face.stride + 2)] = 0;
    surface.CopyPicture(face, item);
  }
  std::vector<Rect> items;
  std::vector<ItemState> states;
};

TEST(QtWindowPaint, OwnerDrawnButtonIsPaintedByItsDrawerMirroredInRightToLeft) {
  for (const bool rightToLeft : {false, true}) {
    SCOPED_TRACE(rightToLeft ? "right to left" : "left to right");
    // Declared before the client and the button so that it is destroyed after them, as the control
    // is given a plain pointer to it.
    MarkedButtonDrawer drawer;
    TestClient client;
    std::unique_ptr<HostWindow> button;
    client.onInit = [&](DialogWindow& window) {
      window.SetLayoutRtl(rightToLeft);
      ControlSpec spec;
      spec.kind = ControlKind::Button;
      spec.text = "Product";
      spec.rect = Rect{530, 71, 687, 106};
      spec.id = 601;
      spec.ownerDrawn = true;
      spec.tabStop = true;
      button = window.CreateControl(spec, &drawer);
    };
    PictureData shown;
    RunShown(client, kClient, [&](DialogWindow& window, QWidget&) { shown = window.Snapshot(); });
    ASSERT_FALSE(drawer.items.empty());
    // The drawer gets the item in the button's own coordinates, starting at 0, 0: 687 - 530 = 157
    // wide and 106 - 71 = 35 high, the same in both layouts.
    EXPECT_EQ(drawer.items.back(), (Rect{0, 0, 157, 35}));
    const std::int32_t width = shown.width;
    // Right to left the button starts at 720 - 687 = 33, and the red column, first in the drawer's
    // picture, shows at the far end, 33 + 156 = 189. Left to right red is at 530 and blue at 686.
    // Row 80 lies within the button's rows 71 to 105.
    const std::int32_t left = rightToLeft ? width - 687 : 530;
    const std::int32_t red = rightToLeft ? left + 156 : left;
    const std::int32_t blue = rightToLeft ? left : left + 156;
    EXPECT_EQ(PixelAt(shown, red, 80), (Rgb{255, 0, 0}));
    EXPECT_EQ(PixelAt(shown, blue, 80), (Rgb{0, 0, 255}));
  }
}

}  // namespace

}  // namespace orlix::qt_test

namespace orlix::qt_test {
namespace {

// The italic text drawn on grey.
PictureData ItalicText(const std::string& text, std::uint8_t italic) {
  const PictureData background = SolidPicture(kClient.width, kClient.height, kGrey);
  TestClient client;
  // Unlike Painted, this sets neither a layout direction nor a transparent background. The tests
  // compare whole snapshots made by this function with each other, so those settings are the same
  // on both sides and the italic flag is the sole difference for a given text.
  client.onErase = [&](Surface& surface) {
    surface.CopyPicture(background, Point{0, 0});
    FontDescription description;
    description.height = 16;
    description.italic = italic;
    description.faceName = "Arial";
    const std::unique_ptr<Font> font = surface.MakeFont(description);
    const Font* previous = surface.SelectFont(font.get());
    surface.SetTextColor(kBlack);
    Rect where{365, 300, 679, 469};
    surface.DrawText(text, where, kTextWordBreak);
    // Puts the earlier font back before this one is freed at the end of the callback.
    surface.SelectFont(previous);
  };
  PictureData shown;
  RunShown(client, kClient, [&](DialogWindow& window, QWidget&) { shown = window.Snapshot(); });
  return shown;
}

TEST(QtWindowPaint, ItalicTextInAScriptItsItalicFaceLacksIsDrawnUpright) {
  // Arabic, which the italic faces of the usual Latin families lack.
  const std::string arabic = "\xD9\x8A\xD8\xAD\xD8\xAA\xD8\xA7\xD8\xAC PDF";
  // The two snapshots must match in full, so the Latin letters in this mixed text are expected
  // upright too, not just the Arabic ones. The Latin-only comparison at the end shows that the
  // italic flag does have an effect, without which equal pictures would prove nothing.
  const PictureData upright = ItalicText(arabic, 0);
  const PictureData italic = ItalicText(arabic, 1);
  EXPECT_EQ(italic.bits, upright.bits);
  // Latin text keeps its slant.
  EXPECT_NE(ItalicText("Needs a viewer", 1).bits, ItalicText("Needs a viewer", 0).bits);
}

}  // namespace
}  // namespace orlix::qt_test
