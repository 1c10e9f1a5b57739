#pragma once

// The pieces a PNG file is written from: its big-endian numbers and its
// chunks, each closed by the CRC of its type and data.
#include <zlib.h>

#include <QByteArray>
#include <cstdint>

namespace orlix::artwork {

inline void AppendBigEndian(QByteArray& bytes, std::uint32_t value) {
  for (const int shift : {24, 16, 8, 0})
    bytes.append(static_cast<char>((value >> shift) & 0xFF));
}

inline void AppendChunk(QByteArray& png, const char* type, const QByteArray& data) {
  AppendBigEndian(png, static_cast<std::uint32_t>(data.size()));
  const qsizetype start = png.size();
  png.append(type, 4).append(data);
  const auto* typed = reinterpret_cast<const Bytef*>(png.constData() + start);
  AppendBigEndian(
      png, static_cast<std::uint32_t>(crc32(0, typed, static_cast<uInt>(png.size() - start))));
}

}  // namespace orlix::artwork
