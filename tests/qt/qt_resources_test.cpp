// The Qt host's embedded resources, fonts and measuring, without a window.
#include <gtest/gtest.h>

#include <QByteArray>
#include <QDirIterator>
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

#include "artwork/png_chunks.h"
#include "qt/qt_host_fixture.h"

namespace orlix::qt_test {

namespace {

// Checks the pictures and strings built into the Qt host, its PNG decoding, and its fonts and text
// measuring. The picture tests hold what Find and Decode give against kEmbedded, the stored PNG
// header or another picture's pixels. The decoder tests build small PNGs with MadePng, change them
// as kPngCases says, and compare the result with what QImage makes of the same bytes. The font
// tests measure through the surface from ScreenSurface, and deselect a font before it is
// destroyed. DecodedResource joins Find and Decode and gives nothing when either does.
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
  // 24 is RGB and 32 is RGBA; the tests derive the expected alpha flag and PNG colour type from
  // it.
  std::int32_t bitsPerPixel = 24;
};

// Sizes are those at 1x: the double-size file of a panel is 668 x 708.
constexpr Size kPanel{334, 354};
constexpr Size kButton{326, 49};
constexpr Size kFace{157, 35};
// The Bitmap entries are stored as PNGs too; their type only changes the folder and key they are
// found under.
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
  // Kept out of kEmbedded, whose entries must each have an @2x file as well.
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
    // The 720 x 43 band at 32 bits has a stride of 2880 and 123840 bytes in all.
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

// Reads the fixed front of a PNG: the signature, then the IHDR chunk with its name at byte 12,
// width at 16, height at 20, bit depth at 24 and colour type at 25. The chunk's CRC is not looked
// at.
std::optional<PngHeader> ReadPngHeader(std::span<const std::uint8_t> bytes) {
  static constexpr std::uint8_t kSignature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  // 29 is 8 bytes of signature, 8 of chunk length and name, and 13 of IHDR data. The size comes
  // first because the comparison and the reads below check no bounds.
  if (bytes.size() < 29 || !std::equal(std::begin(kSignature), std::end(kSignature), bytes.begin()))
    return std::nullopt;
  if (std::string(bytes.begin() + 12, bytes.begin() + 16) != "IHDR")
    return std::nullopt;
  // Each byte is widened to 32 bits before its shift; 00 00 02 D0 gives 720.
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
      // For the background this is ":/orlix/PNG/136@2x". If the file can't be opened, `stored`
      // stays empty and ReadPngHeader gives nothing, which fails the case.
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
      // At 2x the 720 x 530 background must be stored as 1440 x 1060.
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
  // Alpha is the last of each pixel's four bytes, hence 3, 7, 11 and so on. The band carries an
  // alpha channel but must be opaque throughout.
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
      // The left and top edges belong to the box, the right and bottom ones don't: columns 578 to
      // 707, rows 7 to 36.
      const bool inBox = x >= kLeft && x < kRight && y >= kTop && y < kBottom;
      if (!inBox) {
        // An ASSERT, as a shifted band could otherwise report thousands of pixels.
        ASSERT_EQ(PixelAt(*band, x, y), PixelAt(*background, x, y)) << x << "," << y;
        continue;
      }
      // The mark's solid white lands on its mirror column (within what
      // the smoothing of its edges leaves).
      if (PixelAt(*background, x, y) == Rgb{255, 255, 255}) {
        ++logoPixels;
        // The -1 is there because kRight lies just outside the box: column 578 lands on 707, and
        // 707 on 578.
        const Rgb mirrored = PixelAt(*band, kLeft + kRight - 1 - x, y);
        EXPECT_TRUE(mirrored.red >= 240 && mirrored.green >= 240 && mirrored.blue >= 240)
            << x << "," << y;
      }
    }
  }
  // Without white pixels the mirror check above would never run and the test would pass on
  // nothing.
  EXPECT_GT(logoPixels, 100) << "the background shows its word mark";
}

TEST(QtResources, DoubleSizePicturesOnlyForDenseScreens) {
  // The expected answer follows the environment, so the same test holds for a run at normal scale
  // and for one with a scale factor of 2.
  const bool dense = qEnvironmentVariable("QT_SCALE_FACTOR") == QStringLiteral("2");
  // The screens are known once the application runs.
  static_cast<void>(Host().ScreenSurface());
  EXPECT_EQ(Host().resources().FindDoubleSize(ResourceType::Png, 136).has_value(), dense);
}

TEST(QtResources, IconComesInEveryDesktopSize) {
  for (const int size : {16, 24, 32, 48, 64, 96, 128, 256}) {
    // A path that doesn't exist loads as a null image of size 0 x 0, so a missing size fails here
    // as well.
    const QImage icon(QStringLiteral(":/orlix/ICONSET/128/%1").arg(size));
    EXPECT_EQ(icon.size(), QSize(size, size)) << size;
    EXPECT_TRUE(icon.hasAlphaChannel()) << size;
  }
}

// Type and number together make the key: 159 exists as a bitmap and 136 as a PNG, and neither is
// found under the other type. Bytes that are no picture, and no bytes at all, decode to nothing.
TEST(QtResources, MissingOrUndecodableResourcesGiveNothing) {
  const Resources& resources = Host().resources();
  EXPECT_FALSE(resources.Find(ResourceType::Png, 1).has_value());
  EXPECT_FALSE(resources.Find(ResourceType::Png, 159).has_value()) << "159 is a bitmap";
  EXPECT_FALSE(resources.Find(ResourceType::Bitmap, 136).has_value()) << "136 is a PNG";
  const std::vector<std::uint8_t> notAPicture = {'n', 'o', ' ', 'P', 'N', 'G', 0, 1, 2, 3};
  EXPECT_FALSE(resources.Decode(notAPicture).has_value());
  EXPECT_FALSE(resources.Decode({}).has_value());
}

// A view, not a copy: the QByteArray must outlive the span and stay unchanged while it is used.
std::span<const std::uint8_t> BytesOf(const QByteArray& bytes) {
  return {reinterpret_cast<const std::uint8_t*>(bytes.constData()),
          static_cast<std::size_t>(bytes.size())};
}

// The mask undoes sign extension: where char is signed, the byte 0x89 would otherwise widen to
// 0xFFFFFF89 and spoil the higher bytes. The caller sees to it that four bytes are there.
std::uint32_t BigEndianAt(const QByteArray& bytes, qsizetype at) {
  const auto byte = [&](qsizetype i) { return static_cast<std::uint32_t>(bytes[at + i] & 0xFF); };
  return byte(0) << 24 | byte(1) << 16 | byte(2) << 8 | byte(3);
}

using artwork::AppendBigEndian;
using artwork::AppendChunk;

// The rows of a PNG's image data, filter bytes included.
QByteArray InflatedRows(const QByteArray& png) {
  QByteArray deflated;
  // Starts behind the signature. A chunk has 4 bytes of length, 4 of name, its data and 4 of CRC,
  // so 12 bytes must be left for one to begin. Data is gathered from every IDAT, since one zlib
  // stream may be spread over several.
  for (qsizetype at = 8; at + 12 <= png.size();) {
    const auto length = static_cast<qsizetype>(BigEndianAt(png, at));
    if (png.mid(at + 4, 4) == "IDAT")
      deflated += png.mid(at + 8, length);
    // IHDR with its 13 bytes of data takes 25, so the next chunk starts at 33.
    at += length + 12;
  }
  // qUncompress wants the size in front; an upper bound does.
  QByteArray sized;
  AppendBigEndian(sized, 64u << 20);
  // Damaged data gives an empty array, which the caller's check of the size catches.
  return qUncompress(sized + deflated);
}

TEST(QtResources, EveryEmbeddedPngHasUnfilteredRows) {
  int checked = 0;
  // Walks all files under the prefix, so the @2x pictures and the icon sizes are covered as well
  // as those in kEmbedded.
  QDirIterator all(QStringLiteral(":/orlix"), QDir::Files, QDirIterator::Subdirectories);
  while (all.hasNext()) {
    QFile file(all.next());
    // Files with STRING in their name are left out; any other that opens has to be a PNG.
    if (file.fileName().contains(QStringLiteral("STRING")) || !file.open(QIODevice::ReadOnly))
      continue;
    const QByteArray png = file.readAll();
    SCOPED_TRACE(file.fileName().toStdString());
    const std::optional<PngHeader> header = ReadPngHeader(BytesOf(png));
    ASSERT_TRUE(header.has_value());
    const qsizetype rowBytes =
        static_cast<qsizetype>(header->width) * (header->colourType == 6 ? 4 : 3);
    const QByteArray rows = InflatedRows(png);
    // Each row has a filter byte in front: the background's 720 x 530 in RGB makes 2161 bytes a
    // row and 1145330 in all. The size must be right first, or the steps below would not land on
    // filter bytes.
    ASSERT_EQ(rows.size(), (rowBytes + 1) * static_cast<qsizetype>(header->height));
    for (qsizetype at = 0; at < rows.size(); at += rowBytes + 1)
      ASSERT_EQ(rows[at], 0) << "row " << at / (rowBytes + 1);
    ++checked;
  }
  // Guards against a walk that finds too little: the 20 entries of kEmbedded at two sizes already
  // make 40, and the icon's files come on top.
  EXPECT_GT(checked, 40);
}

// A 5 x 3 picture of unfiltered rows, as the artwork tool writes them,
// with what a case changes in its chunks.
struct PngCase {
  const char* name;
  bool alpha = false;
  // Applied to the image data before compression, and to the whole file.
  void (*rows)(QByteArray&) = nullptr;
  // Runs on the finished file, so a change here leaves the chunk's CRC wrong unless the function
  // writes it anew. A change made through `rows` gets right checksums, as it comes before
  // compression.
  void (*file)(QByteArray&) = nullptr;
};

QByteArray MadePng(const PngCase& c) {
  const int width = 5;
  const int height = 3;
  const int pixelBytes = c.alpha ? 4 : 3;
  QByteArray rows;
  for (int y = 0; y < height; ++y) {
    rows.append('\0');
    // The cast keeps the low byte: the last byte of an RGB picture is 17 * 14 + 91 * 2 + 3 = 423,
    // stored as 167. Neighbouring bytes differ, so swapped channels or shifted rows would show.
    for (int x = 0; x < width * pixelBytes; ++x)
      rows.append(static_cast<char>(17 * x + 91 * y + 3));
  }
  if (c.rows != nullptr)
    c.rows(rows);
  QByteArray header;
  AppendBigEndian(header, width);
  AppendBigEndian(header, height);
  // Bit depth 8, the colour type, then compression method, filter method and interlacing, all 0.
  const char layout[] = {8, static_cast<char>(c.alpha ? 6 : 2), 0, 0, 0};
  header.append(layout, sizeof layout);
  QByteArray png("\x89PNG\r\n\x1a\n", 8);
  AppendChunk(png, "IHDR", header);
  // qCompress's zlib stream follows its four bytes of size.
  AppendChunk(png, "IDAT", qCompress(rows, 9).mid(4));
  AppendChunk(png, "IEND", {});
  if (c.file != nullptr)
    c.file(png);
  return png;
}

// The IDAT chunk starts after the signature and the 25 bytes of IHDR.
constexpr qsizetype kIdatData = 8 + 25 + 8;

// In a file from MadePng this byte is the end of the zlib stream's checksum, so the pixel data
// stays whole. The chunk's CRC is left as it was and no longer fits.
void FlipLastByteOfIdat(QByteArray& png) {
  const qsizetype length = BigEndianAt(png, kIdatData - 8);
  png[kIdatData + length - 1] = static_cast<char>(png[kIdatData + length - 1] ^ 0x40);
}

// Replaces the IDAT chunk's data, with a right CRC.
template <typename Change>
void RewriteIdat(QByteArray& png, Change change) {
  const qsizetype length = BigEndianAt(png, kIdatData - 8);
  QByteArray data = png.mid(kIdatData, length);
  change(data);
  QByteArray chunk;
  AppendChunk(chunk, "IDAT", data);
  // `length` is still the old one, and the 12 are the old chunk's length, name and CRC; the new
  // chunk may be longer or shorter.
  png.replace(kIdatData - 8, length + 12, chunk);
}

// The IDAT chunk as two, the first of `cut` bytes (from the end when
// negative).
void SplitIdat(QByteArray& png, qsizetype cut) {
  const qsizetype length = BigEndianAt(png, kIdatData - 8);
  const QByteArray data = png.mid(kIdatData, length);
  // A cut of -2 on 40 bytes gives chunks of 38 and 2, the second holding half of the four checksum
  // bytes. A cut of 0 leaves the first chunk empty. The cut must not exceed the data's length
  // either way.
  const qsizetype first = cut < 0 ? length + cut : cut;
  QByteArray chunks;
  AppendChunk(chunks, "IDAT", data.left(first));
  AppendChunk(chunks, "IDAT", data.mid(first));
  png.replace(kIdatData - 8, length + 12, chunks);
}

// The two bytes, read as one big-endian number, must divide by 31. 0x78bb, 0x881c and 0x68de do,
// so those cases turn on the dictionary bit or the window size alone; 0x78db leaves 1 and fails
// the check itself.
void RewriteZlibHeader(QByteArray& png, std::uint8_t method, std::uint8_t flags) {
  RewriteIdat(png, [=](QByteArray& data) {
    data[0] = static_cast<char>(method);
    data[1] = static_cast<char>(flags);
  });
}

// Each row gives a name, whether there is alpha, a change to the rows and a change to the file. An
// RGB row takes 1 + 15 = 16 bytes and an RGBA row 1 + 20 = 21, so rows[16] and rows[21] are the
// second row's filter byte. No expected outcome is listed, as QImage supplies it.
const PngCase kPngCases[] = {
    {"unfiltered RGB"},
    {"unfiltered RGBA", true},
    {"a row filtered (Sub)", false, [](QByteArray& rows) { rows[16] = 1; }},
    {"a row filtered (Paeth)", true, [](QByteArray& rows) { rows[21] = 4; }},
    {"an unknown filter", false, [](QByteArray& rows) { rows[16] = 9; }},
    {"a row short", false, [](QByteArray& rows) { rows.chop(1); }},
    {"a row too many", false, [](QByteArray& rows) { rows += rows.left(16); }},
    {"cut in its image data", false, nullptr, [](QByteArray& png) { png.truncate(kIdatData + 6); }},
    {"without its end", false, nullptr, [](QByteArray& png) { png.chop(12); }},
    {"bytes after its end", false, nullptr, [](QByteArray& png) { png.append("more", 4); }},
    {"a damaged image data chunk", false, nullptr, FlipLastByteOfIdat},
    {"a wrong zlib checksum under a right chunk CRC", false, nullptr,
     [](QByteArray& png) {
       // Damages the data first and then builds the chunk again, so its CRC fits the damaged bytes
       // and only the zlib checksum is wrong.
       FlipLastByteOfIdat(png);
       const qsizetype length = BigEndianAt(png, kIdatData - 8);
       const QByteArray data = png.mid(kIdatData, length);
       QByteArray chunk;
       AppendChunk(chunk, "IDAT", data);
       // The data kept its length, so the new chunk covers the old one exactly.
       png.replace(kIdatData - 8, chunk.size(), chunk);
     }},
    {"a damaged end chunk", false, nullptr, [](QByteArray& png) { png[png.size() - 1] ^= 1; }},
    {"a damaged header", false, nullptr, [](QByteArray& png) { png[17] ^= 1; }},
    {"a text chunk before its image data", false, nullptr,
     [](QByteArray& png) {
       QByteArray text;
       // The length is given because the text has a zero byte inside, between the keyword and its
       // value, where a plain C string would end.
       AppendChunk(text, "tEXt", QByteArray("Title\0x", 7));
       // This is where IDAT's length field begins, right behind IHDR.
       png.insert(kIdatData - 8, text);
     }},
    {"a gamma chunk", false, nullptr,
     [](QByteArray& png) {
       QByteArray gamma;
       // The length is needed here too, as the data starts with zero bytes.
       AppendChunk(gamma, "gAMA", QByteArray("\0\0\x5b\x8f", 4));
       png.insert(kIdatData - 8, gamma);
     }},
    // The zlib stream may be cut anywhere between chunks: in its header, in
    // its deflate data, in its checksum.
    {"image data in two chunks, cut in the zlib header", false, nullptr,
     [](QByteArray& png) { SplitIdat(png, 1); }},
    {"image data in two chunks, cut in the deflate data", true, nullptr,
     [](QByteArray& png) { SplitIdat(png, 7); }},
    {"image data in two chunks, cut in the checksum", false, nullptr,
     [](QByteArray& png) { SplitIdat(png, -2); }},
    {"an empty image data chunk first", false, nullptr, [](QByteArray& png) { SplitIdat(png, 0); }},
    {"a zlib header asking for a preset dictionary", false, nullptr,
     [](QByteArray& png) { RewriteZlibHeader(png, 0x78, 0xbb); }},
    {"a zlib header with a window over 32 KiB", false, nullptr,
     [](QByteArray& png) { RewriteZlibHeader(png, 0x88, 0x1c); }},
    {"a zlib header that fails its check", false, nullptr,
     [](QByteArray& png) { RewriteZlibHeader(png, 0x78, 0xdb); }},
    {"a zlib header of a smaller window", false, nullptr,
     [](QByteArray& png) { RewriteZlibHeader(png, 0x68, 0xde); }},
    {"the checksum cut short", false, nullptr,
     [](QByteArray& png) { RewriteIdat(png, [](QByteArray& data) { data.chop(1); }); }},
};

// The host's own pictures are read without libpng; what decodes, and to
// which pixels, must stay what Qt's reader makes of the same bytes.
TEST(QtResources, PngsDecodeAsQtsReaderDecodesThem) {
  const Resources& resources = Host().resources();
  for (const PngCase& c : kPngCases) {
    SCOPED_TRACE(c.name);
    const QByteArray png = MadePng(c);
    const std::optional<PictureData> decoded = resources.Decode(BytesOf(png));
    const QImage read = QImage::fromData(png, "PNG");
    // Works both ways: the host may neither refuse a file Qt reads nor accept one Qt refuses.
    ASSERT_EQ(decoded.has_value(), !read.isNull());
    if (read.isNull())
      continue;
    const bool alpha = read.hasAlphaChannel();
    // Brings Qt's picture to bytes in the order red, green, blue and, where present, alpha, the
    // order of the decoded bits.
    const QImage expected =
        read.convertToFormat(alpha ? QImage::Format_RGBA8888 : QImage::Format_RGB888);
    EXPECT_EQ(decoded->hasAlpha, alpha);
    ASSERT_EQ(decoded->bitsPerPixel, alpha ? 32 : 24);
    ASSERT_EQ((Size{decoded->width, decoded->height}), (Size{read.width(), read.height()}));
    // QImage pads its rows to a multiple of four bytes, 16 for five RGB pixels, while the decoded
    // ones are packed at 15. So the pictures are compared row by row and not as one block.
    const auto rowBytes = static_cast<std::size_t>(decoded->stride);
    for (int y = 0; y < read.height(); ++y) {
      const std::uint8_t* row = expected.constScanLine(y);
      EXPECT_TRUE(std::equal(row, row + rowBytes,
                             decoded->bits.begin() + static_cast<std::size_t>(y) * rowBytes))
          << y;
    }
  }
}

TEST(QtResources, LoadsTheWindowMenuString) {
  // The ampersand must come back as stored; LoadString does not strip it.
  EXPECT_EQ(Host().resources().LoadString(101), "&Version Information");
  EXPECT_EQ(Host().resources().LoadString(102), "");
}

TEST(QtFonts, EnumeratesAFamilyIgnoringCaseWithItsOwnSpelling) {
  static_cast<void>(Host().fonts());  // makes the application
  if (!QFontDatabase::families().contains(QStringLiteral("DejaVu Sans")))
    GTEST_SKIP() << "DejaVu Sans is not installed (fonts-dejavu-core)";
  const std::vector<FontDescription> found = Host().fonts().EnumerateFamily("DEJAVU SANS");
  // One description for the whole family, not one for each of its styles.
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
    // Here the name comes back as it was asked for, "arial" included, and not as "Liberation
    // Sans"; an installed family answers with its own spelling.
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
  // The system font may be set in pixels or in points, and pixelSize is -1 for points. At 96 dots
  // per inch 9 points make 12 pixels.
  const int pixels = system.pixelSize() > 0
                         ? system.pixelSize()
                         : static_cast<int>(std::lround(system.pointSizeF() * 96 / 72.0));
  // Negative, because it is a character height; positive values are cell heights.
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
  // The bounds are for the measured line. A character height of 23 may give a taller line, while a
  // cell height of 26 is a ceiling. INT32_MIN has no positive counterpart in 32 bits, so plain
  // negation would overflow; both extremes must still end between 1 and 4096.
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
    // Deselected before the font is destroyed at the end of the loop body, so the surface isn't
    // left with a pointer to it.
    screen->SelectFont(nullptr);
    EXPECT_GE(cell, c.atLeast);
    EXPECT_LE(cell, c.atMost);
  }
}

// A cell height gives the largest character height whose line fits it, as
// measuring the face at every size finds it.
TEST(QtFonts, CellHeightsGiveTheLargestSizeWhoseLineFits) {
  const std::unique_ptr<Surface> screen = Host().ScreenSurface();
  const auto extent = [&](const FontDescription& description) {
    const std::unique_ptr<Font> font = screen->MakeFont(description);
    screen->SelectFont(font.get());
    const Size size = screen->TextExtent("Hamburgefonstiv Quartz");
    screen->SelectFont(nullptr);
    return size;
  };
  struct Face {
    const char* name;
    std::int32_t weight;
    std::uint8_t italic;
  };
  for (const Face& face : {Face{"regular", kWeightNormal, 0}, Face{"bold", 700, 0},
                           Face{"italic", kWeightNormal, 1}}) {
    SCOPED_TRACE(face.name);
    FontDescription description{
        .weight = face.weight, .italic = face.italic, .faceName = "DejaVu Sans"};
    std::vector<Size> bySize(1);  // index: character height in pixels
    // Goes beyond the largest cell tried, 64, so the end of the table does not cut the search
    // short.
    for (std::int32_t pixels = 1; pixels <= 72; ++pixels) {
      description.height = -pixels;
      bySize.push_back(extent(description));
    }
    for (std::int32_t cell = 6; cell <= 64; ++cell) {
      // Starts at 1, so a cell too low for any size still expects the smallest one. The search
      // stops before the first size whose line is higher than the cell.
      std::size_t fits = 1;
      while (fits + 1 < bySize.size() && bySize[fits + 1].height <= cell)
        ++fits;
      description.height = cell;
      // Width is compared along with height, so a neighbouring size with the same line height but
      // wider text doesn't pass.
      EXPECT_EQ(extent(description), bySize[fits]) << "cell " << cell;
    }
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
  // Shows that weight does change the width of this text; otherwise the equality above would prove
  // nothing.
  EXPECT_GT(widthAt(kWeightBold), widthAt(kWeightNormal));
}

TEST(QtSurface, MeasuresWithTheSelectedFont) {
  const std::unique_ptr<Surface> screen = Host().ScreenSurface();
  const std::unique_ptr<Font> large = screen->MakeFont(FontDescription{.height = -30});
  const Size small = screen->TextExtent("Manual");
  // SelectFont returns the font selected before, with null standing for the surface's default. So
  // this gives null, and deselecting gives `large` back.
  EXPECT_EQ(screen->SelectFont(large.get()), nullptr);
  const Size big = screen->TextExtent("Manual");
  EXPECT_GT(big.width, small.width);
  EXPECT_EQ(screen->SelectFont(nullptr), large.get());
  // Selecting null brings back the default font, so the text measures as it did at first.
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
    // A copy, as DrawText writes the measured edges into the rectangle it is given.
    Rect rect = c.rect;
    const std::int32_t height = screen->DrawText(c.text, rect, c.format);
    EXPECT_EQ(rect.left, c.rect.left);
    EXPECT_EQ(rect.top, c.rect.top);
    EXPECT_EQ(rect.bottom - rect.top, height);
    if (c.wraps) {
      // The rectangle is 200 wide, and at this font's size the seven words must take at least
      // three lines without passing its right edge.
      EXPECT_GE(height, 3 * line.height);
      EXPECT_LE(rect.right, c.rect.right);
    } else {
      EXPECT_EQ(height, line.height);
      // On a single line the right edge follows the text, even past the rectangle: the second case
      // starts only 10 wide and ends at 30 plus the text's width.
      EXPECT_EQ(rect.right, c.rect.left + line.width);
    }
  }
  screen->SelectFont(nullptr);
}

}  // namespace

}  // namespace orlix::qt_test
