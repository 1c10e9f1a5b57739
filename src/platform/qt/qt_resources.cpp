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
