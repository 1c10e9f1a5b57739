#include "platform/win32/host/gdi_surface.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <vector>

#include "platform/win32/host/win32_text.h"

namespace orlix {

namespace {

// Whether the record holds the pixels it claims for its top-left
// `width` x `height`.
bool Readable(const PictureData& picture) {
  if (picture.empty() || (picture.bitsPerPixel != 24 && picture.bitsPerPixel != 32))
    return false;
  const std::size_t pixelBytes = static_cast<std::size_t>(picture.bitsPerPixel / 8);
  const std::size_t rowBytes = static_cast<std::size_t>(picture.width) * pixelBytes;
  const std::size_t stride = static_cast<std::size_t>(std::max(picture.stride, 0));
  return stride >= rowBytes &&
         picture.bits.size() >= stride * static_cast<std::size_t>(picture.height - 1) + rowBytes;
}

// The launcher's flags are DrawTextW's own; others are not passed on.
UINT DrawTextFlags(TextFormat format) {
  UINT flags = 0;
  if ((format & kTextCenter) != 0)
    flags |= DT_CENTER;
  if ((format & kTextVCenter) != 0)
    flags |= DT_VCENTER;
  if ((format & kTextWordBreak) != 0)
    flags |= DT_WORDBREAK;
  if ((format & kTextSingleLine) != 0)
    flags |= DT_SINGLELINE;
  if ((format & kTextCalcRect) != 0)
    flags |= DT_CALCRECT;
  return flags;
}

}  // namespace

LOGFONTW LogFontOf(const FontDescription& description) {
  LOGFONTW font{};
  font.lfHeight = description.height;
  font.lfWidth = description.width;
  font.lfEscapement = description.escapement;
  font.lfOrientation = description.orientation;
  font.lfWeight = description.weight;
  font.lfItalic = description.italic;
  font.lfUnderline = description.underline;
  font.lfStrikeOut = description.strikeOut;
  font.lfCharSet = description.charSet;
  font.lfOutPrecision = description.outPrecision;
  font.lfClipPrecision = description.clipPrecision;
  font.lfQuality = description.quality;
  font.lfPitchAndFamily = description.pitchAndFamily;
  const std::wstring face = WidenForDrawing(description.faceName);
  face.copy(font.lfFaceName, std::min<std::size_t>(face.size(), LF_FACESIZE - 1));
  return font;
}

FontDescription DescriptionOf(const LOGFONTW& font) {
  FontDescription description;
  description.height = font.lfHeight;
  description.width = font.lfWidth;
  description.escapement = font.lfEscapement;
  description.orientation = font.lfOrientation;
  description.weight = font.lfWeight;
  description.italic = font.lfItalic;
  description.underline = font.lfUnderline;
  description.strikeOut = font.lfStrikeOut;
  description.charSet = font.lfCharSet;
  description.outPrecision = font.lfOutPrecision;
  description.clipPrecision = font.lfClipPrecision;
  description.quality = font.lfQuality;
  description.pitchAndFamily = font.lfPitchAndFamily;
  description.faceName =
      NarrowFromDrawing(std::wstring_view(font.lfFaceName, wcsnlen(font.lfFaceName, LF_FACESIZE)));
  return description;
}

std::unique_ptr<Font> MakeGdiFont(const FontDescription& description) {
  const LOGFONTW font = LogFontOf(description);
  GdiObject<HFONT> handle(CreateFontIndirectW(&font));
  if (!handle)
    return nullptr;
  return std::make_unique<GdiFont>(description, std::move(handle));
}

HFONT FontHandleOf(const Font* font) {
  const auto* gdiFont = dynamic_cast<const GdiFont*>(font);
  return gdiFont != nullptr ? gdiFont->handle() : nullptr;
}

GdiSurface::GdiSurface(GdiSurfaceTarget target) : target_(std::move(target)) {
  if (target_.dc == nullptr)
    return;
  savedState_ = SaveDC(target_.dc);
  defaultFont_ = target_.defaultFont != nullptr
                     ? target_.defaultFont
                     : static_cast<HFONT>(GetCurrentObject(target_.dc, OBJ_FONT));
  if (target_.defaultFont != nullptr)
    SelectObject(target_.dc, target_.defaultFont);
}

GdiSurface::~GdiSurface() {
  // The DC lets go of the fonts the caller is about to release.
  if (target_.dc != nullptr && savedState_ != 0)
    RestoreDC(target_.dc, savedState_);
  if (target_.onRelease)
    target_.onRelease();
}

void GdiSurface::CopyPicture(const PictureData& picture, Rect destination) {
  const std::int64_t width =
      std::min<std::int64_t>(std::int64_t{destination.right} - destination.left, picture.width);
  const std::int64_t height =
      std::min<std::int64_t>(std::int64_t{destination.bottom} - destination.top, picture.height);
  if (target_.dc == nullptr || width <= 0 || height <= 0 || !Readable(picture))
    return;

  // Top-down rows of B, G, R and an unused byte: alpha values never count.
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = static_cast<LONG>(width);
  info.bmiHeader.biHeight = -static_cast<LONG>(height);
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  GdiObject<HBITMAP> section(
      CreateDIBSection(target_.dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0));
  if (!section || bits == nullptr)
    return;
  const std::size_t pixelBytes = static_cast<std::size_t>(picture.bitsPerPixel / 8);
  const std::size_t stride = static_cast<std::size_t>(picture.stride);
  auto* out = static_cast<std::uint8_t*>(bits);
  for (std::size_t row = 0; row < static_cast<std::size_t>(height); ++row) {
    const std::uint8_t* in = picture.bits.data() + row * stride;
    for (std::size_t column = 0; column < static_cast<std::size_t>(width); ++column) {
      const std::uint8_t* pixel = in + column * pixelBytes;
      out[0] = pixel[2];
      out[1] = pixel[1];
      out[2] = pixel[0];
      out[3] = 0;
      out += 4;
    }
  }
  GdiFlush();

  const MemoryDc source(target_.dc);
  if (source.get() == nullptr)
    return;
  const Selection selected(source.get(), section.get());
  BitBlt(target_.dc, destination.left, destination.top, static_cast<int>(width),
         static_cast<int>(height), source.get(), 0, 0, SRCCOPY);
}

void GdiSurface::SetTextColor(Rgb colour) {
  if (target_.dc != nullptr)
    ::SetTextColor(target_.dc, RGB(colour.red, colour.green, colour.blue));
}

void GdiSurface::SetTransparentBackground() {
  if (target_.dc != nullptr)
    SetBkMode(target_.dc, TRANSPARENT);
}

std::unique_ptr<Font> GdiSurface::MakeFont(const FontDescription& description) {
  return MakeGdiFont(description);
}

const Font* GdiSurface::SelectFont(const Font* font) {
  const Font* previous = selected_;
  selected_ = font;
  HFONT handle = FontHandleOf(font);
  if (target_.dc != nullptr)
    SelectObject(target_.dc, handle != nullptr ? handle : defaultFont_);
  return previous;
}

std::int32_t GdiSurface::DrawText(std::string_view text, Rect& rect, TextFormat format) {
  if (target_.dc == nullptr)
    return 0;
  const std::wstring wide = WidenForDrawing(text);
  RECT area{rect.left, rect.top, rect.right, rect.bottom};
  UINT flags = DrawTextFlags(format);
  // A mirrored DC mirrors the line, not its reading order: without the
  // flag a full stop or a Latin word ends up before the sentence it ends.
  if ((GetLayout(target_.dc) & LAYOUT_RTL) != 0)
    flags |= DT_RTLREADING;
  const int height = DrawTextW(target_.dc, wide.c_str(), -1, &area, flags);
  if ((format & kTextCalcRect) != 0)
    rect = Rect{area.left, area.top, area.right, area.bottom};
  return height;
}

Size GdiSurface::TextExtent(std::string_view text) {
  const std::wstring wide = WidenForDrawing(text);
  SIZE size{};
  if (target_.dc == nullptr || wide.size() > INT_MAX ||
      !GetTextExtentPoint32W(target_.dc, wide.c_str(), static_cast<int>(wide.size()), &size))
    return {};
  return Size{size.cx, size.cy};
}

std::int32_t GdiSurface::LogicalDpiY() const {
  if (target_.dpiY > 0)
    return target_.dpiY;
  return target_.dc != nullptr ? GetDeviceCaps(target_.dc, LOGPIXELSY) : 96;
}

std::unique_ptr<Surface> MakeGdiSurface(GdiSurfaceTarget target) {
  return std::make_unique<GdiSurface>(std::move(target));
}

std::unique_ptr<Surface> MakeGdiSurface(HDC dc) {
  GdiSurfaceTarget target;
  target.dc = dc;
  return MakeGdiSurface(std::move(target));
}

}  // namespace orlix
