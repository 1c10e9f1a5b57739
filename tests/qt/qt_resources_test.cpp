// The Qt host's embedded resources, fonts and measuring, without a window.
#include <gtest/gtest.h>

#include <QByteArray>
#include <QFile>
#include <QFont>
#include <QFontDatabase>
#include <QFontInfo>
#include <QGuiApplication>
#include <QImage>
#include <QSize>
#include <QString>
#include <QtGlobal>
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <iterator>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "qt/qt_host_fixture.h"

namespace orlix::qt_test {

namespace {

std::optional<PictureData> DecodedResource(ResourceType type, std::uint16_t id) {
  const Resources& resources = Host().resources();
  const std::optional<std::span<const std::uint8_t>> bytes = resources.Find(type, id);
  if (!bytes)
    return std::nullopt;
  return resources.Decode(*bytes);
}

// Every embedded picture with the size and depth of its role.
struct Embedded {
  ResourceType type;
  std::uint16_t id;
  Size size;
  std::int32_t bitsPerPixel = 24;
};

constexpr Size kPanel{334, 354};
constexpr Size kButton{326, 49};
constexpr Size kFace{157, 35};
constexpr Embedded kEmbedded[] = {
    {ResourceType::Png, 136, {720, 530}}, {ResourceType::Png, 142, {720, 43}, 32},
    {ResourceType::Png, 129, kPanel},     {ResourceType::Png, 132, kPanel},
    {ResourceType::Png, 139, kPanel},     {ResourceType::Png, 135, kPanel},
    {ResourceType::Png, 153, kPanel},     {ResourceType::Png, 160, kPanel},
    {ResourceType::Png, 140, kButton},    {ResourceType::Png, 141, kButton},
    {ResourceType::Png, 130, kButton},    {ResourceType::Png, 131, kButton},
    {ResourceType::Png, 137, kButton},    {ResourceType::Png, 138, kButton},
    {ResourceType::Png, 133, kButton},    {ResourceType::Png, 134, kButton},
    {ResourceType::Png, 154, kButton},    {ResourceType::Png, 155, kButton},
    {ResourceType::Bitmap, 159, kFace},   {ResourceType::Bitmap, 158, kFace},
};

TEST(QtResources, EveryEmbeddedPictureHasTheSizeAndTypeOfItsRole) {
  std::vector<Embedded> cases(std::begin(kEmbedded), std::end(kEmbedded));
  cases.push_back({ResourceType::Icon, 128, {128, 128}, 32});
  for (const Embedded& c : cases) {
    SCOPED_TRACE("resource " + std::to_string(c.id));
    const std::optional<PictureData> picture = DecodedResource(c.type, c.id);
    ASSERT_TRUE(picture.has_value());
    EXPECT_EQ((Size{picture->width, picture->height}), c.size);
    EXPECT_EQ(picture->bitsPerPixel, c.bitsPerPixel);
    EXPECT_EQ(picture->hasAlpha, c.bitsPerPixel == 32);
    // Rows packed, with no padding.
    EXPECT_EQ(picture->stride, c.size.width * c.bitsPerPixel / 8);
    EXPECT_EQ(picture->bits.size(),
              static_cast<std::size_t>(picture->stride) * static_cast<std::size_t>(c.size.height));
  }
}

// The PNG header's width, height, bit depth and colour type (2 RGB, 6 RGBA).
struct PngHeader {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  int bitDepth = 0;
  int colourType = -1;
};

std::optional<PngHeader> ReadPngHeader(std::span<const std::uint8_t> bytes) {
  static constexpr std::uint8_t kSignature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  if (bytes.size() < 29 || !std::equal(std::begin(kSignature), std::end(kSignature), bytes.begin()))
    return std::nullopt;
  if (std::string(bytes.begin() + 12, bytes.begin() + 16) != "IHDR")
    return std::nullopt;
  const auto big = [&](std::size_t at) {
    return std::uint32_t{bytes[at]} << 24 | std::uint32_t{bytes[at + 1]} << 16 |
           std::uint32_t{bytes[at + 2]} << 8 | std::uint32_t{bytes[at + 3]};
  };
  return PngHeader{big(16), big(20), bytes[24], bytes[25]};
}

TEST(QtResources, EveryPictureIsStoredInItsColourTypeAtOneAndTwiceItsSize) {
  const Resources& resources = Host().resources();
  for (const Embedded& c : kEmbedded) {
    // PNG colour types: 2 is RGB, 6 RGBA.
    const int colourType = c.bitsPerPixel == 32 ? 6 : 2;
    for (const int scale : {1, 2}) {
      SCOPED_TRACE("resource " + std::to_string(c.id) + " at " + std::to_string(scale) + "x");
      // The double size read as stored: the host hands it out only where a
      // screen is dense.
      const QString type =
          c.type == ResourceType::Png ? QStringLiteral("PNG") : QStringLiteral("BITMAP");
      QFile dense(QStringLiteral(":/orlix/%1/%2@2x").arg(type).arg(c.id));
      QByteArray stored;
      if (scale == 2 && dense.open(QIODevice::ReadOnly))
        stored = dense.readAll();
      const auto bytes =
          scale == 1 ? resources.Find(c.type, c.id)
                     : std::optional<std::span<const std::uint8_t>>(std::span<const std::uint8_t>(
                           reinterpret_cast<const std::uint8_t*>(stored.constData()),
                           static_cast<std::size_t>(stored.size())));
      ASSERT_TRUE(bytes.has_value());
      const std::optional<PngHeader> header = ReadPngHeader(*bytes);
      ASSERT_TRUE(header.has_value());
      EXPECT_EQ(header->width, static_cast<std::uint32_t>(c.size.width * scale));
      EXPECT_EQ(header->height, static_cast<std::uint32_t>(c.size.height * scale));
      EXPECT_EQ(header->bitDepth, 8);
      EXPECT_EQ(header->colourType, colourType);
    }
  }
}

TEST(QtResources, HeaderBandIsTheBackgroundsTopWithTheLogoMirroredInPlace) {
  const std::optional<PictureData> band = DecodedResource(ResourceType::Png, 142);
  const std::optional<PictureData> background = DecodedResource(ResourceType::Png, 136);
  ASSERT_TRUE(band && background);
  for (std::size_t alpha = 3; alpha < band->bits.size(); alpha += 4)
    ASSERT_EQ(band->bits[alpha], 255) << "byte " << alpha;
  // The word mark's box; outside it the band is the background itself.
  constexpr int kLeft = 578;
  constexpr int kRight = 708;
  constexpr int kTop = 7;
  constexpr int kBottom = 37;
  int logoPixels = 0;
  for (int y = 0; y < 43; ++y) {
    for (int x = 0; x < 720; ++x) {
      const bool inBox = x >= kLeft && x < kRight && y >= kTop && y < kBottom;
      if (!inBox) {
        ASSERT_EQ(PixelAt(*band, x, y), PixelAt(*background, x, y)) << x << "," << y;
        continue;
      }
      // The mark's solid white lands on its mirror column (within what
      // the smoothing of its edges leaves).
      if (PixelAt(*background, x, y) == Rgb{255, 255, 255}) {
        ++logoPixels;
        const Rgb mirrored = PixelAt(*band, kLeft + kRight - 1 - x, y);
        EXPECT_TRUE(mirrored.red >= 240 && mirrored.green >= 240 && mirrored.blue >= 240)
            << x << "," << y;
      }
    }
  }
  EXPECT_GT(logoPixels, 100) << "the background shows its word mark";
}

TEST(QtResources, DoubleSizePicturesOnlyForDenseScreens) {
  const bool dense = qEnvironmentVariable("QT_SCALE_FACTOR") == QStringLiteral("2");
  // The screens are known once the application runs.
  static_cast<void>(Host().ScreenSurface());
  EXPECT_EQ(Host().resources().FindDoubleSize(ResourceType::Png, 136).has_value(), dense);
}

TEST(QtResources, IconComesInEveryDesktopSize) {
  for (const int size : {16, 24, 32, 48, 64, 96, 128, 256}) {
    const QImage icon(QStringLiteral(":/orlix/ICONSET/128/%1").arg(size));
    EXPECT_EQ(icon.size(), QSize(size, size)) << size;
    EXPECT_TRUE(icon.hasAlphaChannel()) << size;
  }
}

TEST(QtResources, MissingOrUndecodableResourcesGiveNothing) {
  const Resources& resources = Host().resources();
  EXPECT_FALSE(resources.Find(ResourceType::Png, 1).has_value());
  EXPECT_FALSE(resources.Find(ResourceType::Png, 159).has_value()) << "159 is a bitmap";
  EXPECT_FALSE(resources.Find(ResourceType::Bitmap, 136).has_value()) << "136 is a PNG";
  const std::vector<std::uint8_t> notAPicture = {'n', 'o', ' ', 'P', 'N', 'G', 0, 1, 2, 3};
  EXPECT_FALSE(resources.Decode(notAPicture).has_value());
  EXPECT_FALSE(resources.Decode({}).has_value());
}

TEST(QtResources, LoadsTheWindowMenuString) {
  EXPECT_EQ(Host().resources().LoadString(101), "&Version Information");
  EXPECT_EQ(Host().resources().LoadString(102), "");
}

TEST(QtFonts, EnumeratesAFamilyIgnoringCaseWithItsOwnSpelling) {
  static_cast<void>(Host().fonts());  // makes the application
  if (!QFontDatabase::families().contains(QStringLiteral("DejaVu Sans")))
    GTEST_SKIP() << "DejaVu Sans is not installed (fonts-dejavu-core)";
  const std::vector<FontDescription> found = Host().fonts().EnumerateFamily("DEJAVU SANS");
  ASSERT_EQ(found.size(), 1U);
  EXPECT_EQ(found[0].faceName, "DejaVu Sans");
  EXPECT_EQ(found[0].charSet, kDefaultCharSet);
  EXPECT_EQ(found[0].weight, kWeightNormal);
  EXPECT_EQ(found[0].height, 0);
  EXPECT_TRUE(Host().fonts().EnumerateFamily("No Such Family 4711").empty());
  EXPECT_TRUE(Host().fonts().EnumerateFamily("").empty());
}

TEST(QtFonts, AFaceFontconfigStandsInForCountsAsThatFamily) {
  static_cast<void>(Host().fonts());  // makes the application
  // fonts-liberation: fontconfig gives Liberation Sans for Arial, a family
  // of the same metrics, and the window's painted texts get it.
  const QString arialFace = QFontInfo(QFont(QStringLiteral("Arial"))).family();
  if (arialFace != QStringLiteral("Liberation Sans"))
    GTEST_SKIP() << "fontconfig gives " << arialFace.toStdString() << " for Arial";
  for (const char* face : {"Arial", "arial"}) {
    SCOPED_TRACE(face);
    const std::vector<FontDescription> found = Host().fonts().EnumerateFamily(face);
    ASSERT_EQ(found.size(), 1U);
    EXPECT_EQ(found[0].faceName, face);
    EXPECT_EQ(found[0].charSet, kDefaultCharSet);
    EXPECT_EQ(found[0].weight, kWeightNormal);
  }
  // A face that only gets the fallback of every unknown one is not there.
  EXPECT_TRUE(Host().fonts().EnumerateFamily("No Such Family 4711").empty());
}

TEST(QtFonts, DefaultGuiFontIsTheSystemFontInPixels) {
  const FontDescription font = Host().fonts().DefaultGuiFont();
  const QFont system = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
  EXPECT_EQ(font.faceName, system.family().toStdString());
  const std::unique_ptr<Surface> screen = Host().ScreenSurface();
  EXPECT_EQ(screen->LogicalDpiY(), 96) << "offscreen";
  const int pixels = system.pixelSize() > 0
                         ? system.pixelSize()
                         : static_cast<int>(std::lround(system.pointSizeF() * 96 / 72.0));
  EXPECT_EQ(font.height, -pixels);
  EXPECT_EQ(font.weight, kWeightNormal);
  EXPECT_EQ(font.charSet, kDefaultCharSet);
}

TEST(QtFonts, HeightsAreCharacterOrCellHeights) {
  struct Case {
    const char* name;
    std::int32_t height;
    std::int32_t atLeast;
    std::int32_t atMost;
  };
  const Case cases[] = {
      {"character height 23", -23, 23, 40},
      {"cell height 26", 26, 20, 26},
      {"cell height 16", 16, 12, 16},
      {"absurdly large cell", INT32_MAX, 1, 4096},
      {"absurdly large character", INT32_MIN, 1, 4096},
  };
  const std::unique_ptr<Surface> screen = Host().ScreenSurface();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::unique_ptr<Font> font =
        screen->MakeFont(FontDescription{.height = c.height, .faceName = "DejaVu Sans"});
    ASSERT_NE(font, nullptr);
    EXPECT_EQ(font->description().height, c.height);
    screen->SelectFont(font.get());
    const std::int32_t cell = screen->TextExtent("Hg").height;
    screen->SelectFont(nullptr);
    EXPECT_GE(cell, c.atLeast);
    EXPECT_LE(cell, c.atMost);
  }
}

TEST(QtFonts, WeightZeroIsNormal) {
  const std::unique_ptr<Surface> screen = Host().ScreenSurface();
  auto widthAt = [&](std::int32_t weight) {
    const std::unique_ptr<Font> font = screen->MakeFont(
        FontDescription{.height = -30, .weight = weight, .faceName = "DejaVu Sans"});
    screen->SelectFont(font.get());
    const std::int32_t width = screen->TextExtent("Wide words for weights").width;
    screen->SelectFont(nullptr);
    return width;
  };
  EXPECT_EQ(widthAt(0), widthAt(kWeightNormal));
  EXPECT_GT(widthAt(kWeightBold), widthAt(kWeightNormal));
}

TEST(QtSurface, MeasuresWithTheSelectedFont) {
  const std::unique_ptr<Surface> screen = Host().ScreenSurface();
  const std::unique_ptr<Font> large = screen->MakeFont(FontDescription{.height = -30});
  const Size small = screen->TextExtent("Manual");
  EXPECT_EQ(screen->SelectFont(large.get()), nullptr);
  const Size big = screen->TextExtent("Manual");
  EXPECT_GT(big.width, small.width);
  EXPECT_EQ(screen->SelectFont(nullptr), large.get());
  EXPECT_EQ(screen->TextExtent("Manual"), small);

  struct Case {
    const char* name;
    std::string text;
    TextFormat format;
    Rect rect;
    bool wraps;
  };
  const Case cases[] = {
      {"single line", "Operation Guide", kTextCalcRect | kTextSingleLine | kTextVCenter,
       Rect{30, 125, 356, 174}, false},
      {"single line wider than its rectangle", "Operation Guide", kTextCalcRect | kTextSingleLine,
       Rect{30, 125, 40, 174}, false},
      {"word-wrapped", "one two three four five six seven", kTextCalcRect | kTextWordBreak,
       Rect{365, 135, 565, 469}, true},
  };
  screen->SelectFont(large.get());
  const Size line = screen->TextExtent("Operation Guide");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Rect rect = c.rect;
    const std::int32_t height = screen->DrawText(c.text, rect, c.format);
    EXPECT_EQ(rect.left, c.rect.left);
    EXPECT_EQ(rect.top, c.rect.top);
    EXPECT_EQ(rect.bottom - rect.top, height);
    if (c.wraps) {
      EXPECT_GE(height, 3 * line.height);
      EXPECT_LE(rect.right, c.rect.right);
    } else {
      EXPECT_EQ(height, line.height);
      EXPECT_EQ(rect.right, c.rect.left + line.width);
    }
  }
  screen->SelectFont(nullptr);
}

}  // namespace

}  // namespace orlix::qt_test
