#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "platform/surface.h"
#include "platform/win32/host/win32_handles.h"

// The Win32 host's drawing surface over a device context: pictures copied
// with BitBlt (SRCCOPY) from a DIB section, texts with DrawTextW and the
// launcher's flags, fonts from CreateFontIndirectW. A window's DC keeps
// what is drawn on it until the window is painted again, so what a call
// leaves undrawn keeps its pixels. Right to left is the DC's own layout
// (WS_EX_LAYOUTRTL or SetLayout with LAYOUT_RTL): logical coordinates land
// mirrored and pictures appear flipped, as the core expects and as the Qt
// surface does. A surface may work in the core's 96-dpi units over a
// denser device: rectangles, texts and fonts are scaled to its dots per
// inch, and from 1.5 times up pictures come from their double-size
// artwork (copied 1:1 at twice the size, shrunk with HALFTONE between).
namespace orlix {

// A font of the core's description, whose heights are the core's units;
// GDI's font for a denser device is made at the device's size when first
// asked for.
class GdiFont final : public Font {
 public:
  GdiFont(FontDescription description, std::int32_t dpi, GdiObject<HFONT> handle);
  [[nodiscard]] const FontDescription& description() const override { return description_; }
  // The font at that many dots per inch (0: the description's own
  // heights); null when GDI can't make it.
  [[nodiscard]] HFONT HandleAt(std::int32_t dpi) const;

 private:
  struct AtDpi {
    std::int32_t dpi = 0;
    GdiObject<HFONT> handle;
  };
  FontDescription description_;
  // Made on demand, one per device the font met.
  mutable std::vector<AtDpi> handles_;
};

// Null when GDI can't make the font at `dpi` (0: the description's own
// heights).
[[nodiscard]] std::unique_ptr<Font> MakeGdiFont(const FontDescription& description,
                                                std::int32_t dpi = 0);
// The font behind one this host made, at `dpi`; null for null or any other.
[[nodiscard]] HFONT FontHandleOf(const Font* font, std::int32_t dpi = 0);
[[nodiscard]] LOGFONTW LogFontOf(const FontDescription& description);
[[nodiscard]] FontDescription DescriptionOf(const LOGFONTW& font);

struct GdiSurfaceTarget {
  // Borrowed for the surface's lifetime; its state is put back at the end.
  HDC dc = nullptr;
  // What SelectFont(null) selects; null: the font the DC had at the start.
  HFONT defaultFont = nullptr;
  // The device's dots per inch that the core's 96 stand for; 0: the
  // surface's numbers are the DC's own pixels.
  std::int32_t deviceDpi = 0;
  // What LogicalDpiY gives; 0: 96 on a scaled surface, else the DC's own
  // LOGPIXELSY.
  std::int32_t dpiY = 0;
  // Runs when the surface is released (ReleaseDC, showing what was drawn).
  std::function<void()> onRelease;
};

class GdiSurface final : public Surface {
 public:
  explicit GdiSurface(GdiSurfaceTarget target);
  ~GdiSurface() override;
  GdiSurface(const GdiSurface&) = delete;
  GdiSurface& operator=(const GdiSurface&) = delete;

  void CopyPicture(const PictureData& picture, Rect destination) override;
  using Surface::CopyPicture;
  void SetTextColor(Rgb colour) override;
  void SetTransparentBackground() override;
  [[nodiscard]] std::unique_ptr<Font> MakeFont(const FontDescription& description) override;
  const Font* SelectFont(const Font* font) override;
  std::int32_t DrawText(std::string_view text, Rect& rect, TextFormat format) override;
  [[nodiscard]] Size TextExtent(std::string_view text) override;
  [[nodiscard]] std::int32_t LogicalDpiY() const override;

 private:
  GdiSurfaceTarget target_;
  int savedState_ = 0;
  HFONT defaultFont_ = nullptr;
  const Font* selected_ = nullptr;
};

[[nodiscard]] std::unique_ptr<Surface> MakeGdiSurface(GdiSurfaceTarget target);
// A surface over `dc` that leaves the DC to its owner.
[[nodiscard]] std::unique_ptr<Surface> MakeGdiSurface(HDC dc);

}  // namespace orlix
