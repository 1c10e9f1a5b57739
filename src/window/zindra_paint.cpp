// What the launcher window draws itself: the background, the header band of
// right-to-left languages, the title, the category buttons and the panel of
// the highlighted category. The two controls draw themselves.
#include <memory>
#include <string>

#include "catalogue/catalogue_reader.h"
#include "window/fit_font.h"
#include "window/zindra_dlg.h"

namespace orlix {

namespace {

constexpr Rgb kWhite{255, 255, 255};
constexpr Rgb kBlack{0, 0, 0};

constexpr Rect kDescriptionRect{365, 135, 679, 469};
// Takes the lower part of the description's rectangle, leaving 165 units above it to the
// description alone.
constexpr Rect kNoteRect{365, 300, 679, 469};
constexpr Point kPanelAt{355, 125};
constexpr Point kMirroredPanelAt{351, 125};
constexpr std::int32_t kCaptionIndent = 45;

constexpr std::int32_t kDescriptionHeight = 23;
constexpr std::int32_t kNoteHeight = 16;

constexpr int kNoteText = 13;

// A single line, centred vertically, in the largest font that fits.
void DrawFittedText(Surface& surface, std::string_view face, const std::string& text, Rect rect) {
  // The font lives only in this function, so the previous one must be selected again before it
  // returns. The size is found for each text separately, so captions of different lengths may
  // differ in height.
  const std::unique_ptr<Font> font = FitFontToWidth(surface, face, text, rect);
  const Font* previous = surface.SelectFont(font.get());
  surface.DrawText(text, rect, kTextSingleLine | kTextVCenter);
  surface.SelectFont(previous);
}

// The font stays the caller's. Selecting the previous one again lets the caller release it
// afterwards.
void DrawWrappedText(Surface& surface, const Font* font, const std::string& text, Rect rect) {
  const Font* previous = surface.SelectFont(font);
  surface.DrawText(text, rect, kTextWordBreak);
  surface.SelectFont(previous);
}

// Moves only the left edge: a button from 30 to 356 gives its caption 75 to 356, and
// FitFontToWidth measures against that unchanged right edge.
Rect CaptionRect(Rect button) {
  button.left += kCaptionIndent;
  return button;
}

}  // namespace

// Marks a paint as running for as long as the object lives. Passes nest: RepaintWhole opens one
// and OnPaint a second inside it, and only the outermost clears the flag and drops the
// description, so both draw from a single reading.
class CZindraDlg::PaintPass {
 public:
  explicit PaintPass(CZindraDlg& window) : window_(window), outermost_(!window.painting_) {
    // Set only after the initialiser has read the old value; set earlier, no pass would count as
    // outermost and the description would never be dropped.
    window_.painting_ = true;
  }
  ~PaintPass() {
    if (!outermost_)
      return;
    window_.painting_ = false;
    window_.paintedDescription_.reset();
  }
  PaintPass(const PaintPass&) = delete;
  PaintPass& operator=(const PaintPass&) = delete;

 private:
  CZindraDlg& window_;
  bool outermost_;
};

bool CZindraDlg::OnEraseBackground(Surface& surface) {
  // Drawn first, since the band, the title and the category area all lie on top of it.
  surface.CopyPicture(pictures[kBackgroundSlot].data(), Point{0, 0});
  // The band's artwork is stored mirrored: the mirrored drawing of this
  // mode makes its logo read the right way.
  if (application_.rightToLeft)
    surface.CopyPicture(pictures[kHeaderSlot].data(), Point{0, 0});

  surface.SetTransparentBackground();
  surface.SetTextColor(kWhite);
  DrawFittedText(surface, application_.fontFace, application_.Text(kTitleText), kTitleRect);

  // White is for the title alone; the captions, description and note that follow use whatever
  // colour is set here.
  surface.SetTextColor(kBlack);
  const std::unique_ptr<Font> descriptionFont =
      surface.MakeFont(PaintFontDescription(application_.fontFace, kDescriptionHeight, false));
  const std::unique_ptr<Font> noteFont =
      surface.MakeFont(PaintFontDescription(application_.fontFace, kNoteHeight, true));
  PaintHighlightedCategory(surface, descriptionFont.get(), noteFont.get());
  return true;
}

void CZindraDlg::OnPaint() {
  if (window_ == nullptr)
    return;
  // The window manager draws a minimised window's icon.
  if (window_->IsMinimised())
    return;
  // Opened before any drawing and kept until the default paint cycle has returned, so an erase
  // handler run by that cycle reuses the description already read.
  const PaintPass pass(*this);
  {
    // The inner block releases the surface before the default cycle, which may need one of its
    // own. The fonts are declared after the surface and so are destroyed before it.
    const std::unique_ptr<Surface> surface = window_->GetSurface();
    if (surface != nullptr) {
      surface->SetTransparentBackground();
      surface->SetTextColor(kBlack);
      const std::unique_ptr<Font> descriptionFont =
          surface->MakeFont(PaintFontDescription(application_.fontFace, kDescriptionHeight, false));
      const std::unique_ptr<Font> noteFont =
          surface->MakeFont(PaintFontDescription(application_.fontFace, kNoteHeight, true));
      PaintHighlightedCategory(*surface, descriptionFont.get(), noteFont.get());
    }
  }
  if (HostWindow* box = nameBox->control())
    box->Invalidate(Erase::Yes);
  if (HostWindow* button = productButton->control())
    button->Invalidate(Erase::Yes);
  window_->RunDefaultPaintCycle();
}

void CZindraDlg::PaintHighlightedCategory(Surface& surface, const Font* descriptionFont,
                                          const Font* noteFont) {
  // With no category highlighted the position is negative: nothing is drawn and drawnCode keeps
  // its value.
  const int position = CategoryPosition(CategoryKeyFromCode(highlightedCode));
  if (position < 0)
    return;
  const std::size_t index = static_cast<std::size_t>(position);
  const ManualCategory& category = kCategories[index];
  // The description is a reference into paintedDescription_, so that may be reset only after this
  // call.
  PaintCategoryArea(surface, descriptionFont, noteFont, application_.Text(category.titleText),
                    HighlightedDescription(category), highlightedCode, buttonRects[index],
                    catalogue.pdfNamed[index]);
  // A handler outside a paint keeps nothing for the next.
  if (!painting_)
    paintedDescription_.reset();
}

const std::string& CZindraDlg::HighlightedDescription(const ManualCategory& category) {
  // The code alone identifies the kept text, not the product. That suffices because the text is
  // dropped when the paint ends; kept longer, a new product with the same category would show the
  // old description.
  if (!paintedDescription_ || paintedDescription_->code != highlightedCode) {
    paintedDescription_ = PaintedDescription{
        highlightedCode,
        GetCategoryDescription(services(), catalogue.productFolder, catalogue.languageCode,
                               category.descriptionText, application_.localizedTexts)};
  }
  return paintedDescription_->text;
}

// Needs a window, which ChangeProduct checks first. Without a surface the background is skipped,
// but OnPaint still runs.
void CZindraDlg::RepaintWhole() {
  const PaintPass pass(*this);
  // One surface at a time: the host may paint a single image.
  if (const std::unique_ptr<Surface> surface = window_->GetSurface())
    OnEraseBackground(*surface);
  OnPaint();
}

void CZindraDlg::PaintCategoryArea(Surface& surface, const Font* descriptionFont,
                                   const Font* noteFont, const std::string& title,
                                   const std::string& description, std::int32_t code, Rect rect,
                                   std::uint8_t pdfNamed) {
  // The highlighted button is drawn in its normal face too, and covered below. Redrawing them all
  // is what returns the button that lost the highlight to its normal look.
  for (std::size_t position = 0; position < kCategoryCount; ++position) {
    if (catalogue.available[position] != 1)
      continue;
    const Rect button = buttonRects[position];
    surface.CopyPicture(pictures[NormalSlot(position)].data(), Point{button.left, button.top});
    DrawFittedText(surface, application_.fontFace,
                   application_.Text(kCategories[position].titleText), CaptionRect(button));
  }

  const int position = CategoryPosition(CategoryKeyFromCode(code));
  if (position >= 0) {
    const std::size_t index = static_cast<std::size_t>(position);
    surface.CopyPicture(pictures[PanelSlot(index)].data(),
                        application_.rightToLeft ? kMirroredPanelAt : kPanelAt);
    // Drawn after the panel because the two meet: the panel starts at 355, or 351 when mirrored,
    // while the button's rectangle ends at 356.
    surface.CopyPicture(pictures[HighlightedSlot(index)].data(), Point{rect.left, rect.top});
  }

  // The highlighted face has just covered the caption drawn in the loop, so it is drawn again.
  DrawFittedText(surface, application_.fontFace, title, CaptionRect(rect));
  DrawWrappedText(surface, descriptionFont, description, kDescriptionRect);
  // A code outside the table has no category, only the PDF note.
  const int note = position >= 0
                       ? ShownNoteText(kCategories[static_cast<std::size_t>(position)], pdfNamed)
                       : (pdfNamed == 1 ? kNoteText : 0);
  if (note != 0)
    DrawWrappedText(surface, noteFont, application_.Text(note), kNoteRect);
  // OnMouseMove compares against this and repaints only when the pointer reaches a button with
  // another code.
  drawnCode = code;
}

}  // namespace orlix
