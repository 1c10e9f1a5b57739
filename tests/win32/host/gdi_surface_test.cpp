/*
 * Checks GDI drawing, fonts and the font catalogue by their effect on real bitmaps and font
 * handles. Picture tests copy a numbered picture through a Surface onto a Canvas and compare each
 * pixel with the one its position predicts; text tests look for dark pixels inside and outside a
 * rectangle, or compare with DrawTextW itself. Both are repeated on mirrored DCs and on surfaces
 * scaled from the core's 96 dpi units to a denser device. A mirrored layout is set before the
 * surface is made.
 */
#include "platform/win32/host/gdi_surface.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/win32/host/win32_font_catalog.h"
#include "platform/win32/host/win32_text.h"
#include "win32/host/canvas.h"

namespace orlix {
namespace {

// Its green of 0x80 is just not dark to AnyDark, so an untouched grey canvas has no dark pixel.
constexpr Rgb kGrey{0x80, 0x80, 0x80};
constexpr Rgb kWhite{255, 255, 255};

// A picture whose every pixel tells its column and row, with alpha 0 in
// 32-bit pictures: copying must ignore it.
PictureData Numbered(int width, int height, int bitsPerPixel, std::uint8_t blue = 200) {
  PictureData picture;
  picture.width = width;
  picture.height = height;
  picture.bitsPerPixel = bitsPerPixel;
  picture.hasAlpha = bitsPerPixel == 32;
  // Rows are packed without padding to four bytes: 3 pixels of 24 bits take 9 bytes, not 12.
  picture.stride = width * bitsPerPixel / 8;
  std::vector<std::uint8_t> bits;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      // Red comes first here while a Canvas keeps blue first, so a surface that copied the bytes
      // without swapping them would fail the comparisons.
      bits.push_back(static_cast<std::uint8_t>(10 + x));
      bits.push_back(static_cast<std::uint8_t>(100 + y));
      bits.push_back(blue);
      if (bitsPerPixel == 32)
        bits.push_back(0);
    }
  }
  picture.bits = PixelBytes(std::move(bits));
  return picture;
}

// The colour expected where the picture's pixel (x, y) lands: (2, 1) gives (12, 101, 200).
Rgb NumberedAt(int x, int y, std::uint8_t blue = 200) {
  return Rgb{static_cast<std::uint8_t>(10 + x), static_cast<std::uint8_t>(100 + y), blue};
}

// A surface in the core's units over a device of `dpi` dots per inch.
std::unique_ptr<Surface> ScaledSurface(HDC dc, std::int32_t dpi) {
  // 192 dpi makes a core unit two device pixels. The long text test also passes 0, for which it
  // expects the unscaled size.
  GdiSurfaceTarget target;
  target.dc = dc;
  target.deviceDpi = dpi;
  return MakeGdiSurface(std::move(target));
}

// Its double-size artwork tells itself apart by its blue.
constexpr std::uint8_t kDenseBlue = 50;
// A 4 x 3 picture gains an 8 x 6 one whose blue is 50 instead of 200, so a single pixel shows
// which of the two was drawn.
PictureData WithDoubleSize(PictureData picture) {
  picture.doubleSize.push_back(
      Numbered(2 * picture.width, 2 * picture.height, picture.bitsPerPixel, kDenseBlue));
  return picture;
}

TEST(GdiSurfaceTest, CopiesPicturesOpaquelyAsLargeAsTheDestinationAndLeavesTheRest) {
  for (const int bitsPerPixel : {24, 32}) {
    SCOPED_TRACE(bitsPerPixel);
    Canvas canvas(16, 8, kGrey);
    {
      const std::unique_ptr<Surface> surface = MakeGdiSurface(canvas.dc());
      // The destination is 3 x 2 but the picture 4 x 3: its last column and row must be cut off,
      // not squeezed in.
      surface->CopyPicture(Numbered(4, 3, bitsPerPixel), Rect{2, 1, 5, 3});
    }
    for (int y = 1; y < 3; ++y)
      for (int x = 2; x < 5; ++x)
        EXPECT_EQ(canvas.At(x, y), NumberedAt(x - 2, y - 1)) << x << "," << y;
    // Undrawn pixels keep theirs.
    EXPECT_EQ(canvas.At(5, 1), kGrey);
    EXPECT_EQ(canvas.At(2, 3), kGrey);
    EXPECT_EQ(canvas.At(1, 1), kGrey);
    EXPECT_EQ(canvas.At(2, 0), kGrey);
  }
}

TEST(GdiSurfaceTest, ClipsPicturesToTheSurface) {
  Canvas canvas(4, 4, kGrey);
  const std::unique_ptr<Surface> surface = MakeGdiSurface(canvas.dc());
  // Starting at (-1, -1), the picture loses its first column and row, so its pixel (1, 1) lands on
  // (0, 0). It ends at (1, 1) and the next one starts at (3, 3), which leaves (2, 2) grey.
  surface->CopyPicture(Numbered(3, 3, 24), Point{-1, -1});
  surface->CopyPicture(Numbered(3, 3, 24), Point{3, 3});
  EXPECT_EQ(canvas.At(0, 0), NumberedAt(1, 1));
  EXPECT_EQ(canvas.At(1, 1), NumberedAt(2, 2));
  EXPECT_EQ(canvas.At(2, 2), kGrey);
  EXPECT_EQ(canvas.At(3, 3), NumberedAt(0, 0));
}

TEST(GdiSurfaceTest, RecordsThatDoNotHoldTheirPixelsDrawNothing) {
  Canvas canvas(8, 8, kGrey);
  const std::unique_ptr<Surface> surface = MakeGdiSurface(canvas.dc());
  PictureData shortRows = Numbered(4, 4, 24);
  // A row of 4 pixels at 24 bits needs 12 bytes, so a stride of 4 can't hold one.
  shortRows.stride = 4;
  PictureData shortBits = Numbered(4, 4, 32);
  // 4 x 4 pixels at 32 bits need 64 bytes; 20 end within the second row.
  shortBits.bits.resize(20);
  PictureData oddDepth = Numbered(4, 4, 24);
  oddDepth.bitsPerPixel = 16;
  for (const PictureData& picture : {shortRows, shortBits, oddDepth, PictureData{}})
    surface->CopyPicture(picture, Point{0, 0});
  // The numbered pictures' greens run from 100 to 103, below 0x80, so a single pixel drawn from
  // them would show here. The loop below also catches brighter ones.
  EXPECT_FALSE(canvas.AnyDark(Rect{0, 0, 8, 8}));
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x)
      ASSERT_EQ(canvas.At(x, y), kGrey);
}

TEST(GdiSurfaceTest, MirroredLayoutPlacesAndFlipsPicturesAsTheCoreExpects) {
  Canvas canvas(16, 4, kGrey);
  // The surface is made while the DC is already mirrored, as it would be for a right-to-left
  // window.
  ASSERT_NE(SetLayout(canvas.dc(), LAYOUT_RTL), GDI_ERROR);
  {
    const std::unique_ptr<Surface> surface = MakeGdiSurface(canvas.dc());
    surface->CopyPicture(Numbered(4, 2, 24), Point{1, 0});
  }
  SetLayout(canvas.dc(), 0);
  // Logical columns 1 to 4 are physical columns 14 down to 11, and the
  // picture's first column lands at the right.
  for (int x = 0; x < 4; ++x)
    EXPECT_EQ(canvas.At(14 - x, 0), NumberedAt(x, 0)) << x;
  EXPECT_EQ(canvas.At(15, 0), kGrey);
  EXPECT_EQ(canvas.At(10, 0), kGrey);
}

TEST(GdiSurfaceTest, ScaledSurfacesDrawPicturesAtTheDeviceSize) {
  // A 4 x 3 picture at (2, 1): (4, 2, 12, 8) at 192 dpi, (3, 2, 9, 6) at
  // 144 (halves away from zero), (3, 1, 8, 5) at 120.
  struct Case {
    std::int32_t dpi;
    bool doubleSize;
    Rect device;
  };
  // The edges are scaled and rounded one by one, not the size: at 120 dpi left 2.5 becomes 3 and
  // right 7.5 becomes 8, while top 1.25 becomes 1 and bottom stays 5.
  for (const Case& c : {Case{192, true, {4, 2, 12, 8}}, Case{192, false, {4, 2, 12, 8}},
                        Case{144, true, {3, 2, 9, 6}}, Case{120, true, {3, 1, 8, 5}}}) {
    SCOPED_TRACE(testing::Message() << c.dpi << " dpi, double size " << c.doubleSize);
    Canvas canvas(16, 10, kGrey);
    const PictureData picture = Numbered(4, 3, 24);
    // The surface is a temporary, so it is released at the end of this statement, before the
    // pixels are read.
    ScaledSurface(canvas.dc(), c.dpi)
        ->CopyPicture(c.doubleSize ? WithDoubleSize(picture) : picture, Point{2, 1});
    for (int y = 0; y < 10; ++y) {
      for (int x = 0; x < 16; ++x) {
        const bool inside =
            x >= c.device.left && x < c.device.right && y >= c.device.top && y < c.device.bottom;
        const Rgb shown = canvas.At(x, y);
        if (!inside) {
          ASSERT_EQ(shown, kGrey) << x << "," << y;
        } else if (c.dpi == 192 && c.doubleSize) {
          // Copied as it is: every pixel of the sharper picture.
          ASSERT_EQ(shown, NumberedAt(x - 4, y - 2, kDenseBlue)) << x << "," << y;
        } else if (c.dpi == 192) {
          // Without a double size each picture pixel fills a 2 x 2 block: device pixels (6, 4) to
          // (7, 5) all show picture pixel (1, 1).
          ASSERT_EQ(shown, NumberedAt((x - 4) / 2, (y - 2) / 2)) << x << "," << y;
        } else {
          // Shrunk from the double size at 1.5, enlarged from the picture
          // below it.
          ASSERT_EQ(shown.blue, c.dpi >= 144 ? kDenseBlue : 200) << x << "," << y;
        }
      }
    }
  }
}

TEST(GdiSurfaceTest, ScaledMirroredSurfacesPlaceAndFlipTheDoubleSizePicture) {
  Canvas canvas(32, 6, kGrey);
  ASSERT_NE(SetLayout(canvas.dc(), LAYOUT_RTL), GDI_ERROR);
  // The picture is 32-bit with alpha 0, so the scaled path too must ignore alpha. Row 1 is checked
  // because it tells the artworks apart: the sharper one has its own second row there, while a
  // doubled plain picture would repeat its first.
  ScaledSurface(canvas.dc(), 192)->CopyPicture(WithDoubleSize(Numbered(4, 2, 32)), Point{1, 0});
  SetLayout(canvas.dc(), 0);
  // Core columns 1 to 4 are device columns 2 to 9 from the right edge.
  for (int x = 0; x < 8; ++x)
    EXPECT_EQ(canvas.At(29 - x, 1), NumberedAt(x, 1, kDenseBlue)) << x;
  EXPECT_EQ(canvas.At(30, 1), kGrey);
  EXPECT_EQ(canvas.At(21, 1), kGrey);
}

// Gives each text test the same Tahoma font. The fixture owns it, so it outlives every surface in
// a test body that selects it. If it can't be made, the fatal assertion in SetUp keeps the body
// from running.
class GdiTextTest : public testing::Test {
 protected:
  void SetUp() override {
    FontDescription description;
    // A negative height asks GDI for the size of the characters themselves, 20 pixels, without the
    // internal leading a positive one would include.
    description.height = -20;
    description.weight = kWeightNormal;
    description.charSet = kDefaultCharSet;
    description.faceName = "Tahoma";
    font_ = MakeGdiFont(description);
    ASSERT_NE(font_, nullptr);
  }

  std::unique_ptr<Font> font_;
};

TEST_F(GdiTextTest, DrawsTextInsideItsRectangleOnly) {
  Canvas canvas(200, 60, kWhite);
  const std::unique_ptr<Surface> surface = MakeGdiSurface(canvas.dc());
  surface->SetTransparentBackground();
  surface->SetTextColor(Rgb{0, 0, 0});
  surface->SelectFont(font_.get());
  Rect rect{10, 10, 60, 40};
  // The text is wider than the 50 pixels given and may not wrap, so the clean area from column 60
  // on proves clipping.
  const std::int32_t height =
      surface->DrawText("Wide words overflow", rect, kTextSingleLine | kTextVCenter);
  EXPECT_GT(height, 15);
  // Only kTextCalcRect may change the rectangle; plain drawing leaves it as it was.
  EXPECT_EQ(rect, (Rect{10, 10, 60, 40}));
  EXPECT_TRUE(canvas.AnyDark(Rect{10, 10, 60, 40}));
  EXPECT_FALSE(canvas.AnyDark(Rect{60, 0, 200, 60}));
  EXPECT_FALSE(canvas.AnyDark(Rect{0, 0, 200, 10}));
  EXPECT_FALSE(canvas.AnyDark(Rect{0, 40, 200, 60}));
}

TEST_F(GdiTextTest, MeasuresWhatItDraws) {
  Canvas canvas(10, 10, kWhite);
  const std::unique_ptr<Surface> surface = MakeGdiSurface(canvas.dc());
  surface->SelectFont(font_.get());
  const Size extent = surface->TextExtent("Operation Guide");
  EXPECT_GT(extent.width, 60);
  EXPECT_GE(extent.height, 20);

  // The launcher measures widths this way; vertically GDI centres the
  // measured rectangle on the one given (and gives the offset to its
  // bottom), so only the width counts.
  Rect single{5, 7, 6, 8};
  surface->DrawText("Operation Guide", single, kTextCalcRect | kTextSingleLine | kTextVCenter);
  EXPECT_EQ(single.left, 5);
  EXPECT_EQ(single.width(), extent.width);
  // Without vertical centring the top left corner stays put and the extent is added to it, so the
  // whole rectangle can be compared.
  Rect top{5, 7, 6, 8};
  surface->DrawText("Operation Guide", top, kTextCalcRect | kTextSingleLine);
  EXPECT_EQ(top, (Rect{5, 7, 5 + extent.width, 7 + extent.height}));

  // Half the width can't hold both words, so the text breaks at its one space and comes out two
  // lines high.
  Rect wrapped{0, 0, extent.width / 2, 0};
  const std::int32_t height =
      surface->DrawText("Operation Guide", wrapped, kTextCalcRect | kTextWordBreak);
  EXPECT_EQ(height, 2 * extent.height);
  EXPECT_EQ(wrapped.bottom, 2 * extent.height);
  // The measuring rectangles touch this small canvas, so text drawn by mistake would leave dark
  // pixels on it.
  EXPECT_FALSE(canvas.AnyDark(Rect{0, 0, 10, 10}));
}

TEST_F(GdiTextTest, MirroredLayoutAlignsTextToTheRight) {
  Canvas canvas(200, 30, kWhite);
  ASSERT_NE(SetLayout(canvas.dc(), LAYOUT_RTL), GDI_ERROR);
  {
    const std::unique_ptr<Surface> surface = MakeGdiSurface(canvas.dc());
    surface->SetTransparentBackground();
    surface->SelectFont(font_.get());
    Rect rect{0, 0, 200, 30};
    // The flags ask for no alignment, so the text starts at logical column 0, which is the right
    // edge of the mirrored canvas.
    surface->DrawText("Guide", rect, kTextSingleLine | kTextVCenter);
  }
  SetLayout(canvas.dc(), 0);
  EXPECT_TRUE(canvas.AnyDark(Rect{140, 0, 200, 30}));
  EXPECT_FALSE(canvas.AnyDark(Rect{0, 0, 100, 30}));
}

TEST_F(GdiTextTest, SelectsFontsAndPutsTheDcBackWhenReleased) {
  Canvas canvas(10, 10, kWhite);
  const HGDIOBJ original = GetCurrentObject(canvas.dc(), OBJ_FONT);
  bool released = false;
  {
    GdiSurfaceTarget target;
    target.dc = canvas.dc();
    target.onRelease = [&released] { released = true; };
    const std::unique_ptr<Surface> surface = MakeGdiSurface(std::move(target));
    const Size systemExtent = surface->TextExtent("Guide");
    // Null stands for the font the DC came with, which has no Font object. Selecting null
    // therefore brings that one back, and the call returns the font it replaces.
    EXPECT_EQ(surface->SelectFont(font_.get()), nullptr);
    EXPECT_EQ(GetCurrentObject(canvas.dc(), OBJ_FONT), FontHandleOf(font_.get()));
    EXPECT_NE(surface->TextExtent("Guide"), systemExtent);
    EXPECT_EQ(surface->SelectFont(nullptr), font_.get());
    EXPECT_EQ(GetCurrentObject(canvas.dc(), OBJ_FONT), original);
    EXPECT_EQ(surface->TextExtent("Guide"), systemExtent);
    // Leaves a font selected on purpose, so that the check after the block shows the surface's end
    // putting the original back.
    surface->SelectFont(font_.get());
    EXPECT_FALSE(released);
  }
  EXPECT_TRUE(released);
  EXPECT_EQ(GetCurrentObject(canvas.dc(), OBJ_FONT), original);
}

TEST_F(GdiTextTest, ScaledSurfacesMakeFontsAtTheDeviceSizeAndMeasureInCoreUnits) {
  Canvas canvas(240, 60, kWhite);
  Size plainExtent;
  {
    const std::unique_ptr<Surface> plain = MakeGdiSurface(canvas.dc());
    plain->SelectFont(font_.get());
    plainExtent = plain->TextExtent("Operation Guide");
  }
  const std::unique_ptr<Surface> surface = ScaledSurface(canvas.dc(), 192);
  EXPECT_EQ(surface->LogicalDpiY(), 96) << "a point is as many core units at any density";
  const std::unique_ptr<Font> made = surface->MakeFont(font_->description());
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(made->description(), font_->description());
  // Heights scale by dpi / 96: -20 becomes -40 at 192 and -30 at 144, and 0 means unscaled. One
  // font gives a handle for each density asked of it, even one that isn't its surface's.
  for (const auto& [dpi, height] : {std::pair{0, -20}, std::pair{192, -40}, std::pair{144, -30}}) {
    LOGFONTW font{};
    ASSERT_EQ(GetObjectW(FontHandleOf(made.get(), dpi), sizeof font, &font), int{sizeof font});
    EXPECT_EQ(font.lfHeight, height) << dpi;
  }

  surface->SelectFont(made.get());
  // Measured with the 40-pixel font but reported in core units, so it should come close to the
  // plain surface's extent rather than twice that.
  const Size extent = surface->TextExtent("Operation Guide");
  // Hinted at another size, glyphs differ by a pixel here and there.
  EXPECT_NEAR(extent.width, plainExtent.width, plainExtent.width / 20);
  EXPECT_NEAR(extent.height, plainExtent.height, 1);
  Rect measured{5, 7, 6, 8};
  surface->DrawText("Operation Guide", measured, kTextCalcRect | kTextSingleLine);
  EXPECT_EQ(measured, (Rect{5, 7, 5 + extent.width, 7 + extent.height}));

  // Drawn in the device's pixels of the core's rectangle, and clipped there.
  surface->SetTransparentBackground();
  surface->SetTextColor(Rgb{0, 0, 0});
  // At 192 dpi this is (20, 10, 120, 50) on the device. Dark pixels from column 70 on show that
  // the clipping edge was scaled too, as an unscaled one would stop the text at 60.
  Rect rect{10, 5, 60, 25};
  surface->DrawText("Wide words overflow", rect, kTextSingleLine | kTextVCenter);
  EXPECT_TRUE(canvas.AnyDark(Rect{20, 10, 120, 50}));
  EXPECT_TRUE(canvas.AnyDark(Rect{70, 10, 120, 50})) << "wider than the core's rectangle";
  EXPECT_FALSE(canvas.AnyDark(Rect{120, 0, 240, 60}));
  EXPECT_FALSE(canvas.AnyDark(Rect{0, 50, 240, 60}));
  // `made` was declared after `surface` and so is destroyed before it; it must not still be
  // selected then.
  surface->SelectFont(nullptr);
}

// Adds whole pieces until there are at least `bytes` bytes, so no UTF-8 character is split and the
// result may be a little longer: "Manual" for 1'000'000 gives 1'000'002. The piece must not be
// empty, or the loop would never end.
std::string Repeated(std::string_view piece, std::size_t bytes) {
  std::string text;
  while (text.size() < bytes)
    text += piece;
  return text;
}

// A long wrapped text is drawn from a prefix of it: the panel shows every
// pixel that DrawTextW draws of the whole text, in either layout and at
// either density.
TEST_F(GdiTextTest, LongWrappedTextsShowWhatTheWholeTextShows) {
  constexpr Rect kPanel{365, 135, 679, 469};
  std::string filling;
  for (int line = 0; line < 16; ++line)
    filling += "Line of the panel\n";
  // One letter with 300 accents of two bytes each, plus the line break, makes 602 bytes for a line
  // that shows a single character. The length in bytes thus says little about how many lines a
  // prefix fills.
  std::string accented = "a";
  for (int accent = 0; accent < 300; ++accent)
    accented += "\u0301";
  accented += "\n";
  const struct {
    const char* name;
    std::string text;
  } cases[] = {
      {"short", "Describes how to load paper."},
      {"exactly filling", filling},
      {"words", Repeated("Load paper into the tray and close its cover. ", 1'000'000)},
      // Under Wine the first prefixes tried fill too few lines of it.
      {"no space at all", Repeated("Manual", 1'000'000)},
      {"Hebrew", Repeated("\u05D8\u05E2\u05DF \u05E0\u05D9\u05D9\u05E8 \u05DC\u05DE\u05D2\u05E9. ",
                          1'000'000)},
      {"Arabic", Repeated("\u0636\u0639 \u0627\u0644\u0648\u0631\u0642 \u0641\u064A "
                          "\u0627\u0644\u062F\u0631\u062C. ",
                          1'000'000)},
      {"mixed", Repeated("Tray 2 (A4) \u05DE\u05D2\u05E9 2, \u0627\u0644\u062F\u0631\u062C 3: "
                         "\"ready\"! 42% ",
                         200'000)},
      {"line breaks", Repeated("Step\r\n\r\n", 200'000)},
      {"CJK without spaces",
       Repeated("\u7528\u7D19\u3092\u30C8\u30EC\u30A4\u306B\u5165\u308C\u307E\u3059\u3002",
                200'000)},
      {"a letter under 300 accents a line", Repeated(accented, 100'000)},
      {"after a NUL", "Shown\n" + std::string(1, '\0') + Repeated("Hidden words ", 100'000)},
  };
  for (const auto& c : cases) {
    for (const bool mirrored : {false, true}) {
      for (const std::int32_t dpi : {0, 192}) {
        SCOPED_TRACE(std::string(c.name) + (mirrored ? ", mirrored" : "") + ", dpi " +
                     std::to_string(dpi));
        const int scale = dpi == 192 ? 2 : 1;
        Canvas drawn(720 * scale, 530 * scale, kWhite);
        Canvas whole(720 * scale, 530 * scale, kWhite);
        if (mirrored) {
          SetLayout(drawn.dc(), LAYOUT_RTL);
          SetLayout(whole.dc(), LAYOUT_RTL);
        }
        {
          const std::unique_ptr<Surface> surface = ScaledSurface(drawn.dc(), dpi);
          surface->SetTransparentBackground();
          surface->SetTextColor(Rgb{0, 0, 0});
          surface->SelectFont(font_.get());
          Rect rect = kPanel;
          surface->DrawText(c.text, rect, kTextWordBreak);
          surface->SelectFont(nullptr);
        }
        // As the text was always drawn: whole, its length left to DrawTextW.
        const HGDIOBJ previous = SelectObject(whole.dc(), FontHandleOf(font_.get(), dpi));
        SetBkMode(whole.dc(), TRANSPARENT);
        RECT area{kPanel.left * scale, kPanel.top * scale, kPanel.right * scale,
                  kPanel.bottom * scale};
        // With a length of -1 DrawTextW reads up to the first NUL, so text behind one isn't part
        // of the expected picture.
        const std::wstring wide = WidenForDrawing(c.text);
        // The reference needs DT_RTLREADING spelled out when mirrored. The surface above got
        // kTextWordBreak alone, so it has to match this reading order by itself.
        DrawTextW(whole.dc(), wide.c_str(), -1, &area,
                  DT_WORDBREAK | (mirrored ? DT_RTLREADING : 0u));
        SelectObject(whole.dc(), previous);
        // The panel's rows, where it lies in either layout, and nothing above.
        int unlike = 0;
        // Mirroring moves the panel from columns 365-679 to 41-355, hence the full width.
        // Differences are counted instead of reported one by one, as there are over a million
        // pixels to compare at double size.
        for (int y = 125 * scale; y < 480 * scale; ++y)
          for (int x = 0; x < 720 * scale; ++x)
            unlike += drawn.At(x, y) == whole.At(x, y) ? 0 : 1;
        EXPECT_EQ(unlike, 0);
        // Two blank canvases would also be alike; this makes sure that something was drawn.
        EXPECT_TRUE(drawn.AnyDark(Rect{0, 0, 720 * scale, 530 * scale}));
        EXPECT_FALSE(drawn.AnyDark(Rect{0, 0, 720 * scale, 125 * scale}));
      }
    }
  }
}

TEST(GdiFontTest, FontsKeepTheirDescriptionAndGrowWithTheirHeight) {
  FontDescription small;
  small.height = -12;
  small.weight = kWeightBold;
  small.italic = 1;
  small.charSet = kDefaultCharSet;
  small.faceName = "Tahoma";
  FontDescription large = small;
  large.height = -40;
  const std::unique_ptr<Font> smallFont = MakeGdiFont(small);
  const std::unique_ptr<Font> largeFont = MakeGdiFont(large);
  ASSERT_NE(smallFont, nullptr);
  ASSERT_NE(largeFont, nullptr);
  EXPECT_EQ(smallFont->description(), small);
  // Turning a description into a LOGFONTW and back must lose nothing.
  EXPECT_EQ(DescriptionOf(LogFontOf(large)), large);

  LOGFONTW made{};
  // GetObjectW returns the number of bytes it stored, so a full count means that every field
  // checked below was filled in.
  ASSERT_EQ(GetObjectW(FontHandleOf(largeFont.get()), sizeof made, &made), int{sizeof made});
  EXPECT_EQ(made.lfHeight, -40);
  EXPECT_EQ(made.lfWeight, 700);
  EXPECT_EQ(made.lfItalic, 1);
  EXPECT_EQ(std::wstring(made.lfFaceName), L"Tahoma");

  Canvas canvas(10, 10, kWhite);
  const std::unique_ptr<Surface> surface = MakeGdiSurface(canvas.dc());
  surface->SelectFont(smallFont.get());
  const Size smallExtent = surface->TextExtent("Guide");
  surface->SelectFont(largeFont.get());
  const Size largeExtent = surface->TextExtent("Guide");
  // The heights are 40 and 12, a ratio of about 3.3; asking for more than double leaves room for
  // rounding and hinting.
  EXPECT_GT(largeExtent.height, 2 * smallExtent.height);
  EXPECT_GT(largeExtent.width, 2 * smallExtent.width);
  surface->SelectFont(nullptr);
}

TEST(Win32FontCatalogTest, FindsFamiliesIgnoringCaseUnderTheirOwnName) {
  const std::unique_ptr<FontCatalog> catalog = MakeWin32FontCatalog();
  for (const char* asked : {"Tahoma", "tahoma", "TAHOMA"}) {
    SCOPED_TRACE(asked);
    const std::vector<FontDescription> found = catalog->EnumerateFamily(asked);
    // Without this an empty result would pass, since the loop below would have nothing to check.
    ASSERT_FALSE(found.empty());
    for (const FontDescription& font : found)
      EXPECT_EQ(font.faceName, "Tahoma");
  }
  EXPECT_TRUE(catalog->EnumerateFamily("No Such Face Anywhere").empty());
  EXPECT_TRUE(catalog->EnumerateFamily("").empty());
  // A LOGFONTW face name holds 31 characters and a terminator, so a name of 40 can't match and
  // must find nothing.
  EXPECT_TRUE(catalog->EnumerateFamily(std::string(40, 'T')).empty());
}

TEST(Win32FontCatalogTest, DefaultGuiFontIsTheStockFont) {
  const FontDescription font = MakeWin32FontCatalog()->DefaultGuiFont();
  LOGFONTW stock{};
  ASSERT_EQ(GetObjectW(GetStockObject(DEFAULT_GUI_FONT), sizeof stock, &stock), int{sizeof stock});
  // Both sides pass through the same description, so this compares what the core sees of the stock
  // font, not every LOGFONTW field.
  EXPECT_EQ(font, DescriptionOf(stock));
  EXPECT_FALSE(font.faceName.empty());
  EXPECT_NE(font.height, 0);
  EXPECT_GT(ScreenDpiY(), 0);
}

}  // namespace
}  // namespace orlix
