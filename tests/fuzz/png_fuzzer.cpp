// The artwork's PNG reader, which inflates with libdeflate, against zlib and Qt. An input
// that starts with the PNG signature is the file; any other builds one of
// the artwork's form (unfiltered 8-bit RGB or RGBA) from its bytes, often
// with a damaged zlib stream under correct chunk CRCs, so that the inflate
// checks are what decides. Whatever the reader gives must be what zlib
// reads from the same stream and, where Qt decodes the file, Qt's pixels;
// where neither zlib nor Qt reads it, nothing but the rows its checksum
// vouches for.
#include <fuzzer/FuzzedDataProvider.h>

#include <QByteArray>
#include <QImage>
#include <QtGlobal>
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include <zlib.h>

#include "platform/qt/qt_resources.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

constexpr std::uint8_t kSignature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};

void AppendBigEndian(Bytes& out, std::uint32_t value) {
  for (const int shift : {24, 16, 8, 0})
    out.push_back(static_cast<std::uint8_t>(value >> shift));
}

void AppendChunk(Bytes& png, std::string_view type, std::span<const std::uint8_t> data) {
  AppendBigEndian(png, static_cast<std::uint32_t>(data.size()));
  const std::size_t typeAt = png.size();
  png.insert(png.end(), type.begin(), type.end());
  png.insert(png.end(), data.begin(), data.end());
  AppendBigEndian(png, static_cast<std::uint32_t>(
                           crc32(0, png.data() + typeAt, static_cast<uInt>(data.size() + 4))));
}

// An artwork-like PNG: small, its rows mostly unfiltered, its zlib stream
// damaged in one of several ways (or not), its chunk CRCs always right.
Bytes BuildPng(FuzzedDataProvider& input) {
  const auto width = input.ConsumeIntegralInRange<std::uint32_t>(1, 40);
  const auto height = input.ConsumeIntegralInRange<std::uint32_t>(1, 40);
  const bool alpha = input.ConsumeBool();
  const std::size_t rowBytes = width * (alpha ? 4 : 3);
  const bool filtered = input.ConsumeIntegralInRange(0, 7) == 0;
  const int level = input.ConsumeIntegralInRange(0, 9);
  const int damage = input.ConsumeIntegralInRange(0, 7);
  const auto damageAt = input.ConsumeIntegral<std::uint16_t>();
  const auto damageByte = input.ConsumeIntegral<std::uint8_t>();
  const int splits = input.ConsumeIntegralInRange(0, 3);
  const bool extraChunk = input.ConsumeIntegralInRange(0, 15) == 0;
  const Bytes pixels = input.ConsumeRemainingBytes<std::uint8_t>();

  Bytes raw;
  raw.reserve((rowBytes + 1) * height);
  std::size_t next = 0;
  const auto pixel = [&] {
    return pixels.empty() ? std::uint8_t{0} : pixels[next++ % pixels.size()];
  };
  for (std::uint32_t row = 0; row < height; ++row) {
    raw.push_back(filtered ? static_cast<std::uint8_t>(pixel() % 5) : 0);
    for (std::size_t i = 0; i < rowBytes; ++i)
      raw.push_back(pixel());
  }
  uLongf compressedSize = compressBound(static_cast<uLong>(raw.size()));
  Bytes stream(compressedSize);
  if (compress2(stream.data(), &compressedSize, raw.data(), static_cast<uLong>(raw.size()),
                level) != Z_OK)
    __builtin_trap();
  stream.resize(compressedSize);
  switch (damage) {
    case 1:  // a byte anywhere, header and checksum included
      stream[damageAt % stream.size()] ^= damageByte | 1;
      break;
    case 2:  // the checksum
      stream[stream.size() - 1 - damageAt % 4] ^= damageByte | 1;
      break;
    case 3:  // bytes after the end
      stream.insert(stream.end(), damageAt % 8 + 1, damageByte);
      break;
    case 4:  // cut short
      stream.resize(stream.size() - 1 - damageAt % std::min<std::size_t>(stream.size(), 8));
      break;
    case 5:  // another window size or the preset-dictionary flag, header still checking
      stream[0] = static_cast<std::uint8_t>((damageByte & 0xf0) | 8);
      stream[1] = static_cast<std::uint8_t>((damageAt & 0x20) | (stream[1] & 0xc0));
      stream[1] =
          static_cast<std::uint8_t>(stream[1] + (31 - (stream[0] << 8 | stream[1]) % 31) % 31);
      break;
    default:
      break;
  }

  Bytes png(std::begin(kSignature), std::end(kSignature));
  Bytes header;
  AppendBigEndian(header, width);
  AppendBigEndian(header, height);
  header.insert(header.end(), {8, static_cast<std::uint8_t>(alpha ? 6 : 2), 0, 0, 0});
  AppendChunk(png, "IHDR", header);
  std::size_t at = 0;
  for (int i = 0; i < splits && at < stream.size(); ++i) {
    const std::size_t piece = (damageAt >> (4 * i)) % (stream.size() - at) + 1;
    AppendChunk(png, "IDAT", std::span(stream).subspan(at, piece));
    at += piece;
  }
  AppendChunk(png, "IDAT", std::span(stream).subspan(at));
  if (extraChunk)
    AppendChunk(png, "tEXt", std::span(pixels).first(std::min<std::size_t>(pixels.size(), 16)));
  AppendChunk(png, "IEND", {});
  return png;
}

std::uint32_t ReadBigEndian(const std::uint8_t* at) {
  return std::uint32_t{at[0]} << 24 | std::uint32_t{at[1]} << 16 | std::uint32_t{at[2]} << 8 |
         at[3];
}

struct Expected {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  bool alpha = false;
  Bytes pixels;
};

// A file of the artwork's form taken apart here on its own: signature,
// IHDR, IDAT chunks, IEND at the very end, every CRC right. The header's
// size and the joined zlib stream; nothing for anything else.
struct Parts {
  Expected expected;
  Bytes stream;
};

std::optional<Parts> TakeApart(std::span<const std::uint8_t> file) {
  if (file.size() < 8 || !std::equal(std::begin(kSignature), std::end(kSignature), file.begin()))
    return std::nullopt;
  Parts parts;
  Expected& expected = parts.expected;
  Bytes& stream = parts.stream;
  std::size_t at = 8;
  bool first = true;
  for (;;) {
    if (file.size() - at < 12)
      return std::nullopt;
    const std::uint64_t length = ReadBigEndian(&file[at]);
    if (length + 12 > file.size() - at)
      return std::nullopt;
    const std::string_view type(reinterpret_cast<const char*>(&file[at + 4]), 4);
    const std::uint8_t* data = &file[at + 8];
    if (crc32(0, &file[at + 4], static_cast<uInt>(length + 4)) != ReadBigEndian(data + length))
      return std::nullopt;
    at += length + 12;
    if (first) {
      if (type != "IHDR" || length != 13 || data[8] != 8 || (data[9] != 2 && data[9] != 6) ||
          data[10] != 0 || data[11] != 0 || data[12] != 0)
        return std::nullopt;
      expected.width = ReadBigEndian(data);
      expected.height = ReadBigEndian(data + 4);
      expected.alpha = data[9] == 6;
      first = false;
    } else if (type == "IDAT") {
      stream.insert(stream.end(), data, data + length);
    } else if (type == "IEND" && length == 0 && at == file.size() && !stream.empty()) {
      break;
    } else {
      return std::nullopt;
    }
  }
  return parts;
}

// What zlib reads from a file of the artwork's form: the joined stream
// inflated by zlib's own wrapper to exactly the rows, every row unfiltered.
std::optional<Expected> ReadWithZlib(std::span<const std::uint8_t> file) {
  std::optional<Parts> parts = TakeApart(file);
  if (!parts)
    return std::nullopt;
  Expected& expected = parts->expected;
  const Bytes& stream = parts->stream;
  const std::uint64_t rowBytes = std::uint64_t{expected.width} * (expected.alpha ? 4 : 3);
  const std::uint64_t size = (rowBytes + 1) * expected.height;
  // The fuzzer's inputs can't inflate further than this.
  if (expected.width == 0 || expected.height == 0 || size > (std::uint64_t{1} << 26))
    return std::nullopt;
  Bytes raw(size + 1);
  uLongf rawSize = static_cast<uLongf>(raw.size());
  uLong streamSize = static_cast<uLong>(stream.size());
  if (uncompress2(raw.data(), &rawSize, stream.data(), &streamSize) != Z_OK || rawSize != size ||
      streamSize != stream.size())
    return std::nullopt;
  for (std::uint64_t row = 0; row < expected.height; ++row) {
    const std::uint8_t* line = raw.data() + row * (rowBytes + 1);
    if (line[0] != 0)
      return std::nullopt;
    expected.pixels.insert(expected.pixels.end(), line + 1, line + 1 + rowBytes);
  }
  return std::move(expected);
}

// libdeflate, by design, reads some invalid DEFLATE codes as valid ones
// that zlib refuses; the Adler-32 of the rows is what refuses a damaged
// stream then. A picture zlib doesn't read must be the rows that checksum
// vouches for.
bool VouchedForByChecksum(std::span<const std::uint8_t> file, const orlix::PictureData& picture) {
  const std::optional<Parts> parts = TakeApart(file);
  if (!parts || parts->stream.size() < 6 || picture.height <= 0)
    return false;
  const std::uint8_t unfiltered = 0;
  const std::size_t rowBytes = picture.bits.size() / static_cast<std::size_t>(picture.height);
  uLong sum = adler32(0, nullptr, 0);
  for (std::size_t row = 0; row < static_cast<std::size_t>(picture.height); ++row) {
    sum = adler32(sum, &unfiltered, 1);
    sum = adler32(sum, picture.bits.data() + row * rowBytes, static_cast<uInt>(rowBytes));
  }
  return sum == ReadBigEndian(parts->stream.data() + parts->stream.size() - 4);
}

// Qt's reading of the file, in the rows the pictures keep.
std::optional<Expected> ReadWithQt(std::span<const std::uint8_t> file) {
  const QByteArray view = QByteArray::fromRawData(reinterpret_cast<const char*>(file.data()),
                                                  static_cast<qsizetype>(file.size()));
  // Named first, then guessed, as the host asks.
  QImage decoded = QImage::fromData(view, "PNG");
  if (decoded.isNull())
    decoded = QImage::fromData(view);
  if (decoded.isNull())
    return std::nullopt;
  Expected expected;
  expected.alpha = decoded.hasAlphaChannel();
  const QImage image =
      decoded.convertToFormat(expected.alpha ? QImage::Format_RGBA8888 : QImage::Format_RGB888);
  expected.width = static_cast<std::uint32_t>(image.width());
  expected.height = static_cast<std::uint32_t>(image.height());
  const std::size_t rowBytes = std::size_t{expected.width} * (expected.alpha ? 4 : 3);
  for (int row = 0; row < image.height(); ++row)
    expected.pixels.insert(expected.pixels.end(), image.constScanLine(row),
                           image.constScanLine(row) + rowBytes);
  return expected;
}

bool Same(const orlix::PictureData& picture, const Expected& expected) {
  return static_cast<std::uint32_t>(picture.width) == expected.width &&
         static_cast<std::uint32_t>(picture.height) == expected.height &&
         picture.hasAlpha == expected.alpha && picture.bitsPerPixel == (expected.alpha ? 32 : 24) &&
         picture.bits == expected.pixels;
}

void Quiet(QtMsgType, const QMessageLogContext&, const QString&) {}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  // libpng's warnings about damaged files would be most of the output.
  qInstallMessageHandler(Quiet);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::span<const std::uint8_t> bytes(data, size);
  Bytes built;
  std::span<const std::uint8_t> file = bytes;
  if (size < 8 || !std::equal(std::begin(kSignature), std::end(kSignature), data)) {
    FuzzedDataProvider input(data, size);
    built = BuildPng(input);
    file = built;
  }
  const orlix::QtResources resources;
  const std::optional<orlix::PictureData> picture = resources.Decode(file);
  const std::optional<Expected> zlib = ReadWithZlib(file);
  const std::optional<Expected> qt = ReadWithQt(file);
  // A file of the artwork's form that zlib reads decodes to zlib's rows.
  if (zlib && (!picture || !Same(*picture, *zlib)))
    __builtin_trap();
  // Anything else decodes as Qt decodes it, or not at all.
  if (qt && picture && !Same(*picture, *qt))
    __builtin_trap();
  if (picture && !zlib && !qt && !VouchedForByChecksum(file, *picture))
    __builtin_trap();
  return 0;
}
