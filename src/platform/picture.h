#pragma once

#include <cstdint>
#include <vector>

// The pixels of a decoded picture, as the core keeps them and the surfaces
// copy them. Rows run top to bottom, `stride` bytes apart; a 24-bit picture
// holds R, G, B per pixel, a 32-bit one R, G, B, A. Copying never uses the
// alpha values.
namespace orlix {

struct PictureData {
  std::int32_t width = 0;
  std::int32_t height = 0;
  std::int32_t bitsPerPixel = 0;
  std::int32_t stride = 0;
  bool hasAlpha = false;
  std::vector<std::uint8_t> bits;
  // The same picture at twice the width and height, for screens with two
  // device pixels to a logical one; empty when the program has none.
  std::vector<PictureData> doubleSize;

  [[nodiscard]] bool empty() const { return width <= 0 || height <= 0 || bits.empty(); }
};

}  // namespace orlix
