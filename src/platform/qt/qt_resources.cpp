#include "platform/qt/qt_resources.h"

#include <QByteArrayView>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QList>
#include <QResource>
#include <QScreen>
#include <algorithm>
#include <cstring>
#include <memory>
#include <utility>
#include <vector>

#include <libdeflate.h>

namespace orlix {

namespace {

QString PathOf(ResourceType type, std::uint16_t id) {
  switch (type) {
    case ResourceType::Png:
      return QStringLiteral(":/orlix/PNG/%1").arg(id);
    case ResourceType::Bitmap:
      return QStringLiteral(":/orlix/BITMAP/%1").arg(id);
    case ResourceType::Icon:
      return QStringLiteral(":/orlix/ICON/%1").arg(id);
  }
  return {};
}

// Where the picture drawn at twice the size is kept beside its resource.
QString DoubleSizePathOf(ResourceType type, std::uint16_t id) {
  const QString path = PathOf(type, id);
  return path.isEmpty() ? path : path + QStringLiteral("@2x");
}

std::span<const std::uint8_t> BytesOf(const QByteArray& bytes) {
  return {reinterpret_cast<const std::uint8_t*>(bytes.constData()),
          static_cast<std::size_t>(bytes.size())};
}

// The formats of the program's own pictures, built into Qt, by signature.
const char* FormatOf(QByteArrayView bytes) {
  if (bytes.startsWith(QByteArrayView("\x89PNG\r\n\x1a\n")))
    return "PNG";
  if (bytes.startsWith(QByteArrayView("BM")))
    return "BMP";
  return nullptr;
}

std::uint32_t BigEndian(const std::uint8_t* bytes) {
  return std::uint32_t{bytes[0]} << 24 | std::uint32_t{bytes[1]} << 16 |
         std::uint32_t{bytes[2]} << 8 | std::uint32_t{bytes[3]};
}

// Beyond this the general reader decides, with its own limits.
constexpr std::size_t kLargestUnfiltered = std::size_t{64} << 20;

// A zlib stream (RFC 1950) that inflates to exactly the size of `out` and ends
// where the input does. libdeflate's wrapper makes zlib's own checks (its
// header, no preset dictionary, the Adler-32 of the whole output) and
// inflates in a fraction of zlib's instructions.
bool InflateZlibStream(std::span<const std::uint8_t> stream, std::span<std::uint8_t> out) {
  const std::unique_ptr<libdeflate_decompressor, decltype(&libdeflate_free_decompressor)> inflater(
      libdeflate_alloc_decompressor(), &libdeflate_free_decompressor);
  if (inflater == nullptr)
    return false;
  std::size_t consumed = 0;
  // No length asked for the output: anything short of filling it is refused.
  return libdeflate_zlib_decompress_ex(inflater.get(), stream.data(), stream.size(), out.data(),
                                       out.size(), &consumed, nullptr) == LIBDEFLATE_SUCCESS &&
         consumed == stream.size();
}

// The program's own pictures are PNGs of unfiltered 8-bit RGB or RGBA rows
// (see the artwork tool), read here with an inflate and a copy instead of
// libpng's per-pixel work and Qt's conversions. Every check libpng makes on
// such a file is made (chunk CRCs, zlib's checks, the exact length), and
// anything else, damaged or merely different, goes to the general reader,
// so what decodes and what fails stays its decision.
std::optional<PictureData> DecodeUnfilteredPng(std::span<const std::uint8_t> bytes) {
  constexpr std::uint8_t kSignature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
  if (bytes.size() < sizeof kSignature ||
      !std::equal(std::begin(kSignature), std::end(kSignature), bytes.begin()))
    return std::nullopt;
  PictureData picture;
  std::size_t rowBytes = 0;
  // The image data chunks joined: one zlib stream.
  std::vector<std::uint8_t> compressed;
  bool ended = false;
  std::size_t at = sizeof kSignature;
  while (!ended) {
    if (bytes.size() - at < 12)
      return std::nullopt;
    const std::uint32_t length = BigEndian(&bytes[at]);
    if (length > bytes.size() - at - 12)
      return std::nullopt;
    const std::uint8_t* type = &bytes[at + 4];
    const std::uint8_t* data = type + 4;
    if (libdeflate_crc32(0, type, std::size_t{length} + 4) != BigEndian(data + length))
      return std::nullopt;
    at += std::size_t{length} + 12;
    const std::string_view name(reinterpret_cast<const char*>(type), 4);
    if (picture.width == 0) {
      // 8 bits a sample, RGB (2) or RGBA (6), deflate, adaptive filtering,
      // no interlacing.
      if (name != "IHDR" || length != 13 || data[8] != 8 || (data[9] != 2 && data[9] != 6) ||
          data[10] != 0 || data[11] != 0 || data[12] != 0)
        return std::nullopt;
      const std::uint32_t width = BigEndian(data);
      const std::uint32_t height = BigEndian(data + 4);
      const std::size_t pixelBytes = data[9] == 6 ? 4 : 3;
      if (width == 0 || height == 0 || width > kLargestUnfiltered ||
          height > kLargestUnfiltered / (width * pixelBytes + 1))
        return std::nullopt;
      picture.width = static_cast<std::int32_t>(width);
      picture.height = static_cast<std::int32_t>(height);
      picture.hasAlpha = pixelBytes == 4;
      picture.bitsPerPixel = static_cast<std::int32_t>(pixelBytes * 8);
      rowBytes = width * pixelBytes;
      picture.stride = static_cast<std::int32_t>(rowBytes);
    } else if (name == "IDAT") {
      if (compressed.size() + length > kLargestUnfiltered)
        return std::nullopt;
      compressed.insert(compressed.end(), data, data + length);
    } else if (name == "IEND" && !compressed.empty() && length == 0 && at == bytes.size()) {
      ended = true;
    } else {
      return std::nullopt;
    }
  }
  // Every byte is inflated into: no zero fill first.
  const std::size_t height = static_cast<std::size_t>(picture.height);
  std::shared_ptr<std::uint8_t[]> rows =
      std::make_unique_for_overwrite<std::uint8_t[]>((rowBytes + 1) * height);
  std::uint8_t* const bits = rows.get();
  if (!InflateZlibStream(compressed, {bits, (rowBytes + 1) * height}))
    return std::nullopt;
  // Rows stay where they are read, moved one filter byte further each.
  for (std::size_t row = 0; row < height; ++row) {
    const std::uint8_t* line = bits + row * (rowBytes + 1);
    if (line[0] != 0)
      return std::nullopt;
    std::memmove(bits + row * rowBytes, line + 1, rowBytes);
  }
  picture.bits = PixelBytes(std::move(rows), bits, rowBytes * height);
  return picture;
}

}  // namespace

std::optional<std::span<const std::uint8_t>> QtResources::Find(ResourceType type,
                                                               std::uint16_t id) const {
  return FindAt(PathOf(type, id));
}

std::optional<std::span<const std::uint8_t>> QtResources::FindDoubleSize(ResourceType type,
                                                                         std::uint16_t id) const {
  // Four times the pixels to decode and keep: only for a screen that shows
  // them.
  if (!AnyDenseScreen())
    return std::nullopt;
  return FindAt(DoubleSizePathOf(type, id));
}

bool QtResources::AnyDenseScreen() {
  if (QGuiApplication::instance() == nullptr)
    return false;
  const QList<QScreen*> screens = QGuiApplication::screens();
  return std::any_of(screens.begin(), screens.end(),
                     [](const QScreen* screen) { return screen->devicePixelRatio() >= 1.5; });
}

std::optional<std::span<const std::uint8_t>> QtResources::FindAt(const QString& path) const {
  const QResource resource(path);
  // A folder of resources has no bytes of its own.
  if (path.isEmpty() || !resource.isValid() || !QFileInfo(path).isFile())
    return std::nullopt;
  // The bytes of a stored resource live in the module itself.
  if (resource.compressionAlgorithm() == QResource::NoCompression)
    return std::span<const std::uint8_t>(resource.data(),
                                         static_cast<std::size_t>(resource.size()));
  auto found = inflated_.find(path);
  if (found == inflated_.end())
    found = inflated_.emplace(path, resource.uncompressedData()).first;
  return BytesOf(found->second);
}

std::optional<PictureData> QtResources::Decode(std::span<const std::uint8_t> bytes) const {
  if (bytes.empty())
    return std::nullopt;
  if (std::optional<PictureData> unfiltered = DecodeUnfilteredPng(bytes))
    return unfiltered;
  const QByteArrayView view(bytes.data(), static_cast<qsizetype>(bytes.size()));
  // Naming the format spares loading every image plugin to ask which one
  // reads the bytes; anything else is still guessed.
  QImage decoded = QImage::fromData(view, FormatOf(view));
  if (decoded.isNull())
    decoded = QImage::fromData(view);
  if (decoded.isNull())
    return std::nullopt;
  const bool alpha = decoded.hasAlphaChannel();
  // Converted in place where Qt can, and kept in QImage's own buffer when
  // its rows are already packed (always for 32 bits).
  auto image = std::make_shared<const QImage>(
      std::move(decoded).convertToFormat(alpha ? QImage::Format_RGBA8888 : QImage::Format_RGB888));
  if (image->isNull())
    return std::nullopt;

  PictureData picture;
  picture.width = image->width();
  picture.height = image->height();
  picture.bitsPerPixel = alpha ? 32 : 24;
  picture.hasAlpha = alpha;
  picture.stride = picture.width * picture.bitsPerPixel / 8;
  const std::size_t rowBytes = static_cast<std::size_t>(picture.stride);
  const std::size_t size = rowBytes * static_cast<std::size_t>(picture.height);
  if (static_cast<std::size_t>(image->bytesPerLine()) == rowBytes) {
    const std::uint8_t* bits = image->constBits();
    picture.bits = PixelBytes(std::move(image), bits, size);
    return picture;
  }
  // QImage pads its rows to four bytes; the picture keeps them packed.
  std::vector<std::uint8_t> packed(size);
  for (int row = 0; row < picture.height; ++row)
    std::memcpy(packed.data() + static_cast<std::size_t>(row) * rowBytes, image->constScanLine(row),
                rowBytes);
  picture.bits = PixelBytes(std::move(packed));
  return picture;
}

std::string QtResources::LoadString(std::uint16_t id) const {
  QFile file(QStringLiteral(":/orlix/STRING/%1").arg(id));
  if (!file.open(QIODevice::ReadOnly))
    return {};
  return file.readAll().toStdString();
}

}  // namespace orlix
