#include "platform/win32/host/gdi_surface.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <cwchar>
#include <optional>
#include <string_view>
#include <vector>

#include "platform/win32/host/win32_dpi.h"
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
  // A negative stride becomes 0 and so fails the row test below, instead of turning into a huge
  // unsigned value.
  const std::size_t stride = static_cast<std::size_t>(std::max(picture.stride, 0));
  // The last row needs its pixels but not its padding: 3 pixels at 24 bits, a stride of 12 and 2
  // rows need 12 + 9 = 21 bytes. CopyPicture calls this only after it has found width and height
  // positive, so height - 1 can't wrap.
  return stride >= rowBytes &&
         picture.bits.size() >= stride * static_cast<std::size_t>(picture.height - 1) + rowBytes;
}

// From one and a half device pixels to a unit up, the double-size artwork
// gives the sharper picture, shrunk or copied as it is.
constexpr std::int32_t kDenseDpi = kCoreDpi * 3 / 2;

std::int32_t FontDpi(std::int32_t dpi) {
  return dpi > 0 ? dpi : kCoreDpi;
}

// The top-left `width` x `height` pixels of a readable picture as a DIB
// section of top-down rows of B, G, R and an unused byte: alpha values
// never count.
GdiObject<HBITMAP> SectionOf(HDC dc, const PictureData& picture, std::int32_t width,
                             std::int32_t height) {
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = width;
  info.bmiHeader.biHeight = -height;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  GdiObject<HBITMAP> section(CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0));
  if (!section || bits == nullptr)
    return {};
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
  return section;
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
  // With this flag DrawTextW measures without drawing, and DrawText hands the measured rectangle
  // back.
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
  // Copies at most 31 characters of the 32 in the array. copy() writes no terminator; the zeroed
  // struct supplies it.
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
  // The bounded length keeps the read inside the array even when the name fills it without a
  // terminator.
  description.faceName =
      NarrowFromDrawing(std::wstring_view(font.lfFaceName, wcsnlen(font.lfFaceName, LF_FACESIZE)));
  return description;
}

namespace {

GdiObject<HFONT> MakeFontAt(const FontDescription& description, std::int32_t dpi) {
  LOGFONTW font = LogFontOf(description);
  font.lfHeight = ToDevice(font.lfHeight, dpi);
  font.lfWidth = ToDevice(font.lfWidth, dpi);
  return GdiObject<HFONT>(CreateFontIndirectW(&font));
}

// Tried first of a long wrapped text: the lines a panel shows rarely need
// more.
constexpr std::size_t kFirstTry = 4096;
// Lines a prefix must fill below the rectangle.
constexpr int kSpareLines = 3;

// DrawTextW lays a wrapped text out line by line, each line's break looking
// no further than the next line, and stops at the line that reaches the
// rectangle's bottom. So of a long text drawn clipped, a prefix that fills
// a rectangle `kSpareLines` lines taller draws every pixel the whole text
// draws; drawn into an empty clip, it says whether it does. Nothing when
// the whole text is to be drawn.
std::optional<int> ShownLength(HDC dc, std::wstring_view text, const RECT& area, UINT flags) {
  if ((flags & (DT_WORDBREAK | DT_SINGLELINE | DT_CALCRECT | DT_NOCLIP)) != DT_WORDBREAK ||
      text.size() <= kFirstTry || text.size() > INT_MAX)
    return std::nullopt;
  TEXTMETRICW metrics{};
  if (!GetTextMetricsW(dc, &metrics))
    return std::nullopt;
  const int line =
      metrics.tmHeight + ((flags & DT_EXTERNALLEADING) != 0 ? metrics.tmExternalLeading : 0);
  if (line <= 0 || area.bottom > INT_MAX - kSpareLines * line)
    return std::nullopt;
  const int saved = SaveDC(dc);
  if (saved == 0)
    return std::nullopt;
  std::optional<int> shown;
  if (IntersectClipRect(dc, 0, 0, 0, 0) != ERROR) {
    for (std::size_t length = kFirstTry; length < text.size(); length *= 4) {
      if (IS_HIGH_SURROGATE(text[length - 1]) && ++length == text.size())
        break;
      RECT taller{area.left, area.top, area.right, area.bottom + kSpareLines * line};
      if (DrawTextW(dc, text.data(), static_cast<int>(length), &taller, flags) >
          taller.bottom - taller.top) {
        shown = static_cast<int>(length);
        break;
      }
    }
  }
  RestoreDC(dc, saved);
  return shown;
}

}  // namespace

GdiFont::GdiFont(FontDescription description, std::int32_t dpi, GdiObject<HFONT> handle)
    : description_(std::move(description)) {
  handles_.push_back(AtDpi{FontDpi(dpi), std::move(handle)});
}

HFONT GdiFont::HandleAt(std::int32_t dpi) const {
  dpi = FontDpi(dpi);
  for (const AtDpi& made : handles_) {
    if (made.dpi == dpi)
      return made.handle.get();
  }
  GdiObject<HFONT> handle = MakeFontAt(description_, dpi);
  if (!handle)
    return nullptr;
  handles_.push_back(AtDpi{dpi, std::move(handle)});
  return handles_.back().handle.get();
}

std::unique_ptr<Font> MakeGdiFont(const FontDescription& description, std::int32_t dpi) {
  GdiObject<HFONT> handle = MakeFontAt(description, FontDpi(dpi));
  if (!handle)
    return nullptr;
  return std::make_unique<GdiFont>(description, dpi, std::move(handle));
}

HFONT FontHandleOf(const Font* font, std::int32_t dpi) {
  const auto* gdiFont = dynamic_cast<const GdiFont*>(font);
  return gdiFont != nullptr ? gdiFont->HandleAt(dpi) : nullptr;
}

GdiSurface::GdiSurface(GdiSurfaceTarget target) : target_(std::move(target)) {
  if (target_.dc == nullptr)
    return;
  // Saved before any font is selected, so that RestoreDC also brings back the font the DC came
  // with.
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
  // Last, because the callback may give the DC back and RestoreDC still needs it. It runs for a
  // null DC as well.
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

  const std::int32_t dpi = target_.deviceDpi;
  const bool dense =
      dpi >= kDenseDpi && !picture.doubleSize.empty() && Readable(picture.doubleSize.front());
  const PictureData& shown = dense ? picture.doubleSize.front() : picture;
  const auto sourceWidth = static_cast<std::int32_t>(dense ? 2 * width : width);
  const auto sourceHeight = static_cast<std::int32_t>(dense ? 2 * height : height);
  const GdiObject<HBITMAP> section = SectionOf(target_.dc, shown, sourceWidth, sourceHeight);
  if (!section)
    return;
  const MemoryDc source(target_.dc);
  if (source.get() == nullptr)
    return;
  const Selection selected(source.get(), section.get());
  const Rect device = ToDevice(
      Rect{destination.left, destination.top, static_cast<std::int32_t>(destination.left + width),
           static_cast<std::int32_t>(destination.top + height)},
      dpi);
  if (device.width() == sourceWidth && device.height() == sourceHeight) {
    BitBlt(target_.dc, device.left, device.top, sourceWidth, sourceHeight, source.get(), 0, 0,
           SRCCOPY);
    return;
  }
  // Shrunk, each device pixel the average of the picture's pixels under it;
  // enlarged, each picture pixel a block of device pixels.
  const bool shrinking = device.width() < sourceWidth || device.height() < sourceHeight;
  const int mode = SetStretchBltMode(target_.dc, shrinking ? HALFTONE : COLORONCOLOR);
  POINT origin{};
  SetBrushOrgEx(target_.dc, 0, 0, &origin);
  StretchBlt(target_.dc, device.left, device.top, device.width(), device.height(), source.get(), 0,
             0, sourceWidth, sourceHeight, SRCCOPY);
  SetBrushOrgEx(target_.dc, origin.x, origin.y, nullptr);
  if (mode != 0)
    SetStretchBltMode(target_.dc, mode);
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
  return MakeGdiFont(description, target_.deviceDpi);
}

const Font* GdiSurface::SelectFont(const Font* font) {
  const Font* previous = selected_;
  selected_ = font;
  HFONT handle = FontHandleOf(font, target_.deviceDpi);
  if (target_.dc != nullptr)
    SelectObject(target_.dc, handle != nullptr ? handle : defaultFont_);
  return previous;
}

std::int32_t GdiSurface::DrawText(std::string_view text, Rect& rect, TextFormat format) {
  if (target_.dc == nullptr)
    return 0;
  std::wstring wide = WidenForDrawing(text);
  // What DrawTextW draws of a text whose length it is not given.
  wide.resize(std::wcslen(wide.c_str()));
  const Rect device = ToDevice(rect, target_.deviceDpi);
  RECT area{device.left, device.top, device.right, device.bottom};
  UINT flags = DrawTextFlags(format);
  // A mirrored DC mirrors the line, not its reading order: without the
  // flag a full stop or a Latin word ends up before the sentence it ends.
  if ((GetLayout(target_.dc) & LAYOUT_RTL) != 0)
    flags |= DT_RTLREADING;
  // Only what shows: Wine's DrawTextW takes 11 ms for the rest of 1 MB.
  const int length = ShownLength(target_.dc, wide, area, flags).value_or(-1);
  const int height = DrawTextW(target_.dc, wide.c_str(), length, &area, flags);
  if ((format & kTextCalcRect) != 0)
    rect = ToCore(Rect{area.left, area.top, area.right, area.bottom}, target_.deviceDpi);
  return ToCore(height, target_.deviceDpi);
}

Size GdiSurface::TextExtent(std::string_view text) {
  const std::wstring wide = WidenForDrawing(text);
  SIZE size{};
  if (target_.dc == nullptr || wide.size() > INT_MAX ||
      !GetTextExtentPoint32W(target_.dc, wide.c_str(), static_cast<int>(wide.size()), &size))
    return {};
  return Size{ToCore(size.cx, target_.deviceDpi), ToCore(size.cy, target_.deviceDpi)};
}

std::int32_t GdiSurface::LogicalDpiY() const {
  if (target_.dpiY > 0)
    return target_.dpiY;
  // A point is as many of the core's units at any density.
  if (target_.deviceDpi > 0)
    return kCoreDpi;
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
