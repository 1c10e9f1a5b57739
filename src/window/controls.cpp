/*
 * Turns point sizes into fonts and shrinks a control's font until its text fits, by making a
 * candidate at each size and measuring the text in it. The button does this while it is drawn, the
 * static text only when asked. Each then owns the fitted font and hands the control a plain
 * pointer to it, so a font may be released only after the control has been given another. The last
 * function mirrors a whole window tree.
 */
#include "window/controls.h"

#include <cstdlib>
#include <vector>

#include "common/text.h"
#include "window/fit_font.h"

namespace orlix {

namespace {

// The description of the font a control draws with now; an empty one stands
// for the system font.
FontDescription DescriptionOf(const Font* font) {
  return font != nullptr ? font->description() : FontDescription{};
}

// The candidates of the fitting loops: 20 points down to 1, in tenths.
constexpr std::int32_t kLargestFitTenths = 200;
constexpr std::int32_t kFitStepTenths = 10;

// The description comes by value, so only the height changes and the face, weight and style carry
// over to each candidate.
std::unique_ptr<Font> MakePointFont(Surface& surface, FontDescription description,
                                    std::int32_t tenths) {
  description.height = PointsToPixelHeight(tenths, surface.LogicalDpiY());
  return surface.MakeFont(description);
}

// The previous font is selected again before returning, so the surface is not left with a
// candidate that the caller then destroys.
Size MeasureIn(Surface& surface, const Font* font, std::string_view text) {
  const Font* previous = surface.SelectFont(font);
  const Size extent = surface.TextExtent(text);
  surface.SelectFont(previous);
  return extent;
}

}  // namespace

std::int32_t PointsToPixelHeight(std::int32_t tenths, std::int32_t dotsPerInch) {
  // A point is 1/72 inch, so tenths of a point divide by 720, and adding half of that rounds. For
  // 8 points at 96 dpi: 80 * 96 = 7680, plus 360 is 8040, divided by 720 is 11, returned as -11.
  const std::int64_t product = std::int64_t{tenths} * dotsPerInch;
  // Halves round away from zero.
  const std::int64_t rounded = (std::llabs(product) + 360) / 720;
  return -static_cast<std::int32_t>(rounded);
}

CMyFont* CreateUiFont(CMyFont& font, UiHost& ui, std::string_view face, FontWeight weight,
                      std::int32_t points, Underline underline) {
  FontDescription description;
  bool matched = false;
  if (!face.empty()) {
    description.faceName = FontFaceName(face);
    for (const FontDescription& listed : ui.fonts().EnumerateFamily(description.faceName)) {
      if (EqualsIgnoringAsciiCase(listed.faceName, description.faceName)) {
        description = listed;
        matched = true;
        break;
      }
    }
  }
  if (!matched)
    description = ui.fonts().DefaultGuiFont();
  // Set for both sources, so neither a listed face nor the default font brings in its own weight,
  // slant or underline.
  description.width = 0;
  description.weight = weight == FontWeight::Bold ? kWeightBold : kWeightNormal;
  description.italic = 0;
  description.underline = underline == Underline::Yes ? 1 : 0;

  const std::unique_ptr<Surface> screen = ui.ScreenSurface();
  if (screen == nullptr) {
    // An earlier font is dropped as well, so a null result goes with an empty object.
    font.Reset(nullptr);
    return nullptr;
  }
  font.Reset(MakePointFont(*screen, description, points * 10));
  return font.font() != nullptr ? &font : nullptr;
}

std::unique_ptr<Font> FitButtonFont(Surface& surface, const Font* font, std::string_view caption,
                                    std::int32_t width, std::int32_t height) {
  const FontDescription description = DescriptionOf(font);
  // Sizes go from large to small, so the first one that fits is the largest. A size the surface
  // can't make is skipped and does not end the search.
  for (std::int32_t tenths = kLargestFitTenths; tenths > 0; tenths -= kFitStepTenths) {
    std::unique_ptr<Font> candidate = MakePointFont(surface, description, tenths);
    if (candidate == nullptr)
      continue;
    const Size extent = MeasureIn(surface, candidate.get(), caption);
    // With a width of 50 the text may take up to 47 pixels, since 47 + 2 is still below 50.
    if (extent.width + 2 < width && extent.height + 2 < height)
      return candidate;
  }
  return nullptr;
}

void CMyButton::Create(DialogWindow& parent, const ControlSpec& spec) {
  // The button registers itself as the drawer. Its control_ member is declared last and so
  // destroyed first, while the font and faces still exist.
  control_ = parent.CreateControl(spec, this);
}

void CMyButton::LoadFaces(const Resources& resources, std::uint16_t normalAndPressed,
                          std::uint16_t focused) {
  normalFace_.LoadBitmapResource(resources, normalAndPressed);
  pressedFace_.LoadBitmapResource(resources, normalAndPressed);
  if (focused != 0)
    focusedFace_.LoadBitmapResource(resources, focused);
}

void CMyButton::SizeToContent() {
  if (control_ == nullptr)
    return;
  // An empty face measures 0 by 0, so LoadFaces has to run before this.
  const Rect rect = control_->RectInParent();
  control_->Move(
      Rect{rect.left, rect.top, rect.left + normalFace_.width(), rect.top + normalFace_.height()},
      Redraw::Yes);
}

void CMyButton::DrawItem(Surface& surface, Rect item, ItemState state) {
  // Pressed goes before focused, and focused before disabled. A state whose face is empty falls
  // through to the next test and in the end to the normal face.
  const CImagePlus* face = &normalFace_;
  if (state.pressed && !pressedFace_.empty())
    face = &pressedFace_;
  else if (state.focused && !focusedFace_.empty())
    face = &focusedFace_;
  else if (state.disabled && !disabledFace_.empty())
    face = &disabledFace_;
  if (!face->empty())
    surface.CopyPicture(face->data(), item);

  surface.SetTransparentBackground();
  const Font* current = control_ != nullptr ? control_->CurrentFont() : nullptr;
  const Font* previous = surface.SelectFont(current);
  const Rect rect = control_ != nullptr ? control_->RectInParent() : item;
  const Size extent = surface.TextExtent(captionText_);
  std::unique_ptr<Font> fitted;
  // The search runs only when the text is too large. Its result becomes the control's font, so
  // later drawings start from the smaller size, and a shorter caption does not make it grow back.
  if (extent.width > rect.width() || extent.height > rect.height())
    fitted = FitButtonFont(surface, current, captionText_, rect.width(), rect.height());
  surface.SelectFont(previous);
  if (fitted != nullptr) {
    // The control lets go of the old font before it is released.
    std::unique_ptr<Font> old = std::move(replacementFont_);
    replacementFont_ = std::move(fitted);
    if (control_ != nullptr)
      control_->SetFont(replacementFont_.get(), Redraw::Yes);
  }

  // The control is asked again because `current` may point to the font just released above.
  previous = surface.SelectFont(control_ != nullptr ? control_->CurrentFont() : nullptr);
  Rect textRect = item;
  surface.DrawText(captionText_, textRect, kTextCenter | kTextVCenter | kTextSingleLine);
  surface.SelectFont(previous);
}

void CMyStatic::Create(DialogWindow& parent, const ControlSpec& spec) {
  control_ = parent.CreateControl(spec, nullptr);
}

void CMyStatic::FitStaticFontToWidth() {
  if (control_ == nullptr)
    return;
  const std::unique_ptr<Surface> surface = control_->GetSurface();
  if (surface == nullptr)
    return;
  const Font* current = control_->CurrentFont();
  const std::int32_t width = control_->RectInParent().width();
  const std::string text = control_->Text();
  // Only the width is compared, not the height. Text exactly as wide as the control passes here,
  // while a candidate below has to be narrower. When no size fits, the control keeps its font.
  if (MeasureIn(*surface, current, text).width <= width)
    return;
  const FontDescription description = DescriptionOf(current);
  for (std::int32_t tenths = kLargestFitTenths; tenths > 0; tenths -= kFitStepTenths) {
    std::unique_ptr<Font> candidate = MakePointFont(*surface, description, tenths);
    if (candidate == nullptr)
      continue;
    if (MeasureIn(*surface, candidate.get(), text).width < width) {
      // Assigning straight over replacementFont_ would destroy a font the control still uses;
      // `old` keeps it alive until SetFont has run.
      std::unique_ptr<Font> old = std::move(replacementFont_);
      replacementFont_ = std::move(candidate);
      control_->SetFont(replacementFont_.get(), Redraw::Yes);
      return;
    }
  }
}

void SetWindowLayoutRtl(HostWindow& window, bool rightToLeft) {
  window.SetLayoutRtl(rightToLeft);
  const std::int32_t width = window.ClientSize().width;
  for (HostWindow* child : window.Children()) {
    SetWindowLayoutRtl(*child, rightToLeft);
    const Rect rect = child->RectInParent();
    // In a client area 300 wide, a child from 10 to 110 moves to 190 to 290. The same sum moves it
    // back, and it does not look at `rightToLeft`, so a second call with the same value swaps the
    // sides again.
    child->Move(Rect{width - rect.right, rect.top, width - rect.left, rect.bottom}, Redraw::Yes);
  }
}

}  // namespace orlix
