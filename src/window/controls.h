#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "platform/host_window.h"
#include "platform/resources.h"
#include "platform/surface.h"
#include "platform/ui_host.h"
#include "window/image_plus.h"

// The launcher's two controls of its own kinds and its fonts. Both controls
// shrink their font when their text does not fit; the rules live here, the
// host only measures and draws. A font the platform can't make, or a face
// that is not installed, never stops the window: the default GUI font or
// the system font stands in.
namespace orlix {

enum class FontWeight { Normal, Bold };
enum class Underline { No, Yes };

// Tenths of a point as a (negative) character height in pixels, rounded to
// the nearest pixel.
[[nodiscard]] std::int32_t PointsToPixelHeight(std::int32_t tenths, std::int32_t dotsPerInch);

class CMyFont {
 public:
  CMyFont() = default;
  virtual ~CMyFont() = default;
  CMyFont(const CMyFont&) = delete;
  CMyFont& operator=(const CMyFont&) = delete;

  // Null while the object holds no font.
  [[nodiscard]] const Font* font() const { return font_.get(); }
  void Reset(std::unique_ptr<Font> font) { font_ = std::move(font); }

 private:
  std::unique_ptr<Font> font_;
};

// Fills `font` from `face` when the system lists it (its own spelling is
// taken), else from the default GUI font, at that size and weight. Gives the
// object, or null when no font could be made.
CMyFont* CreateUiFont(CMyFont& font, UiHost& ui, std::string_view face, FontWeight weight,
                      std::int32_t points, Underline underline);

// The largest of 20 to 1 points (in steps of one) in which the caption
// leaves at least a pixel on each side; null when none does.
[[nodiscard]] std::unique_ptr<Font> FitButtonFont(Surface& surface, const Font* font,
                                                  std::string_view caption, std::int32_t width,
                                                  std::int32_t height);

// A button drawn from its bitmap faces and a centred caption.
class CMyButton : public ControlDrawer {
 public:
  CMyButton() = default;
  CMyButton(const CMyButton&) = delete;
  CMyButton& operator=(const CMyButton&) = delete;

  void Create(DialogWindow& parent, const ControlSpec& spec);
  // Normal and pressed share a face; an id of 0 leaves a face out.
  void LoadFaces(const Resources& resources, std::uint16_t normalAndPressed, std::uint16_t focused);
  // Gives the control the size of its normal face, keeping its top-left.
  void SizeToContent();
  void SetCaptionText(std::string_view text) { captionText_ = text; }

  void DrawItem(Surface& surface, Rect item, ItemState state) override;

  [[nodiscard]] HostWindow* control() const { return control_.get(); }
  [[nodiscard]] const std::string& captionText() const { return captionText_; }
  [[nodiscard]] const Font* replacementFont() const { return replacementFont_.get(); }

 private:
  std::unique_ptr<Font> replacementFont_;
  std::string captionText_;
  CImagePlus normalFace_;
  CImagePlus pressedFace_;
  CImagePlus focusedFace_;
  CImagePlus disabledFace_;
  std::unique_ptr<HostWindow> control_;
};

// A static text control whose font shrinks once to fit its width.
class CMyStatic {
 public:
  CMyStatic() = default;
  virtual ~CMyStatic() = default;
  CMyStatic(const CMyStatic&) = delete;
  CMyStatic& operator=(const CMyStatic&) = delete;

  void Create(DialogWindow& parent, const ControlSpec& spec);
  // Replaces the font by the largest of 20 to 1 points in which the text is
  // narrower than the control, when it does not fit now.
  void FitStaticFontToWidth();

  [[nodiscard]] HostWindow* control() const { return control_.get(); }
  [[nodiscard]] const Font* replacementFont() const { return replacementFont_.get(); }

 private:
  std::unique_ptr<Font> replacementFont_;
  std::unique_ptr<HostWindow> control_;
};

// Switches the window and all its descendants to right-to-left layout (or
// back), moving each child to its mirror position in its parent.
void SetWindowLayoutRtl(HostWindow& window, bool rightToLeft);

}  // namespace orlix
