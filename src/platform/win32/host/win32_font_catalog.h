#pragma once

#include <memory>
#include <string_view>
#include <vector>

#include "platform/font_catalog.h"

// The fonts GDI knows: a family's fonts through EnumFontFamiliesExW on the
// screen's DC (GDI matches the name ignoring case and lists each font under
// its own face name, once per style and character set), and the default GUI
// font from GetStockObject(DEFAULT_GUI_FONT).
namespace orlix {

class Win32FontCatalog final : public FontCatalog {
 public:
  [[nodiscard]] std::vector<FontDescription> EnumerateFamily(
      std::string_view family) const override;
  [[nodiscard]] FontDescription DefaultGuiFont() const override;
};

[[nodiscard]] std::unique_ptr<FontCatalog> MakeWin32FontCatalog();

// The screen's logical dots per inch, vertically (LOGPIXELSY).
[[nodiscard]] std::int32_t ScreenDpiY();

}  // namespace orlix
