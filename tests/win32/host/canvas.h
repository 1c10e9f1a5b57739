/*
 * Gives drawing tests a bitmap to draw on through GDI and to read back pixel by pixel. The
 * constructor selects the bitmap into a memory DC and fills it with one colour; tests draw through
 * dc(), then check with At and AnyDark, which read the bitmap's memory directly and so see
 * physical columns whatever the DC's layout.
 */
#pragma once

#include <windows.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <ostream>

#include "platform/geometry.h"
#include "platform/win32/host/win32_handles.h"

namespace orlix {

// A memory DC over a top-down 32-bit DIB section whose pixels the test reads.
class Canvas {
 public:
  Canvas(int width, int height, Rgb fill) : width_(width), height_(height), dc_(nullptr) {
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = width;
    // A negative height puts row 0 first in memory, which the offsets in At and Set rely on.
    info.bmiHeader.biHeight = -height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    bitmap_ =
        GdiObject<HBITMAP>(CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0));
    bits_ = static_cast<std::uint8_t*>(bits);
    selection_ = std::make_unique<Selection>(dc_.get(), bitmap_.get());
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x)
        Set(x, y, fill);
  }

  [[nodiscard]] HDC dc() const { return dc_.get(); }
  [[nodiscard]] int width() const { return width_; }

  [[nodiscard]] Rgb At(int x, int y) const {
    // GDI may batch its calls; unflushed, the memory could still lack the latest drawing.
    GdiFlush();
    const std::uint8_t* pixel =
        bits_ + (static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) +
                 static_cast<std::size_t>(x)) *
                    4;
    return Rgb{pixel[2], pixel[1], pixel[0]};
  }
  void Set(int x, int y, Rgb colour) {
    std::uint8_t* pixel = bits_ + (static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) +
                                   static_cast<std::size_t>(x)) *
                                      4;
    pixel[0] = colour.blue;
    pixel[1] = colour.green;
    pixel[2] = colour.red;
  }

  // Whether any pixel of the rectangle is darker than mid grey.
  [[nodiscard]] bool AnyDark(Rect area) const {
    // Clamped because At checks no bounds. Right and bottom are exclusive, and green alone
    // decides: 0x7F is dark, 0x80 is not.
    for (int y = std::max(area.top, 0); y < std::min(area.bottom, height_); ++y)
      for (int x = std::max(area.left, 0); x < std::min(area.right, width_); ++x)
        if (At(x, y).green < 0x80)
          return true;
    return false;
  }

 private:
  int width_;
  int height_;
  MemoryDc dc_;
  GdiObject<HBITMAP> bitmap_;
  std::uint8_t* bits_ = nullptr;
  // Declared last so that it is destroyed first, while dc_ and bitmap_ still exist.
  std::unique_ptr<Selection> selection_;
};

// Colours in failure messages as (red, green, blue).
inline void PrintTo(const Rgb& colour, std::ostream* out) {
  *out << "(" << int{colour.red} << ", " << int{colour.green} << ", " << int{colour.blue} << ")";
}

}  // namespace orlix
