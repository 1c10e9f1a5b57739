/*
 * Lists the installed fonts of a family and gives the default GUI font and the screen's vertical
 * resolution. EnumerateFamily hands its result vector to GDI as the callback's parameter, and
 * AddListed appends one description per reported font. Failures give an empty list, an empty
 * description or 96 dpi.
 */
#include "platform/win32/host/win32_font_catalog.h"

#include <windows.h>

#include "platform/win32/host/gdi_surface.h"
#include "platform/win32/host/win32_text.h"

namespace orlix {

namespace {

// The screen's DC while it lives.
class ScreenDc {
 public:
  ScreenDc() : dc_(GetDC(nullptr)) {}
  ScreenDc(const ScreenDc&) = delete;
  ScreenDc& operator=(const ScreenDc&) = delete;
  ~ScreenDc() {
    if (dc_ != nullptr)
      ReleaseDC(nullptr, dc_);
  }
  [[nodiscard]] HDC get() const { return dc_; }

 private:
  HDC dc_;
};

int CALLBACK AddListed(const LOGFONTW* font, const TEXTMETRICW* /*metrics*/, DWORD /*type*/,
                       LPARAM found) {
  reinterpret_cast<std::vector<FontDescription>*>(found)->push_back(DescriptionOf(*font));
  // Any nonzero value continues the enumeration; zero would stop it after the first font.
  return 1;
}

}  // namespace

std::vector<FontDescription> Win32FontCatalog::EnumerateFamily(std::string_view family) const {
  std::vector<FontDescription> found;
  const std::wstring face = WidenForDrawing(family);
  // No installed face has a longer name, and a shorter one would match
  // another family.
  if (face.empty() || face.size() >= LF_FACESIZE)
    return found;
  const ScreenDc screen;
  if (screen.get() == nullptr)
    return found;
  LOGFONTW wanted{};
  // DEFAULT_CHARSET asks for the fonts of all character sets.
  wanted.lfCharSet = DEFAULT_CHARSET;
  face.copy(wanted.lfFaceName, face.size());
  EnumFontFamiliesExW(screen.get(), &wanted, AddListed, reinterpret_cast<LPARAM>(&found), 0);
  return found;
}

FontDescription Win32FontCatalog::DefaultGuiFont() const {
  LOGFONTW font{};
  // GetObjectW returns the number of bytes it stored, so any other count means the structure
  // wasn't filled.
  if (GetObjectW(GetStockObject(DEFAULT_GUI_FONT), sizeof font, &font) != sizeof font)
    return FontDescription{};
  return DescriptionOf(font);
}

std::unique_ptr<FontCatalog> MakeWin32FontCatalog() {
  return std::make_unique<Win32FontCatalog>();
}

std::int32_t ScreenDpiY() {
  const ScreenDc screen;
  return screen.get() != nullptr ? GetDeviceCaps(screen.get(), LOGPIXELSY) : 96;
}

}  // namespace orlix
