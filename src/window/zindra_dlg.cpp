/*
 * Sets up the launcher window and computes its layout. DoModal gives the host a dialog
 * specification, and OnInitDialog then loads the pictures, reads the catalogue, lays out the
 * buttons, picks the first highlight, sizes the window and creates the controls. The catalogue's
 * availability flags drive both the button rectangles and the highlight, so both must be
 * recomputed after each reading.
 */
#include "window/zindra_dlg.h"

#include "catalogue/catalogue_reader.h"
#include "catalogue/product_names.h"
#include "common/text.h"
#include "platform/dialog_spec.h"

namespace orlix {

namespace {

// The fields run panel, normal, highlighted, while the picture slots run panel, highlighted,
// normal. LoadPictures pairs them by name, so the table's columns must keep the order of these
// fields.
struct CategoryArtwork {
  std::uint16_t panel;
  std::uint16_t normalButton;
  std::uint16_t highlightedButton;
};

// By table position; categories that share artwork decode it into slots of
// their own.
constexpr std::array<CategoryArtwork, kCategoryCount> kCategoryArtwork = {{
    {129, 140, 141},
    {132, 130, 131},
    {139, 137, 138},
    {135, 133, 134},
    {153, 154, 155},
    {160, 130, 131},
    {160, 130, 131},
    {160, 130, 131},
    {160, 130, 131},
    {160, 137, 138},
}};

constexpr std::uint16_t kBackgroundPicture = 136;
constexpr std::uint16_t kHeaderPicture = 142;
constexpr std::uint16_t kButtonFace = 159;
constexpr std::uint16_t kFocusedButtonFace = 158;

// The size the layout was drawn for, when the background can't tell it.
constexpr Size kWindowSize{720, 530};

constexpr Rect kNameBoxRect{30, 70, 520, 107};
constexpr std::int32_t kColumnLeft = 30;
constexpr std::int32_t kColumnRight = 356;
constexpr std::int32_t kFirstButtonTop = 125;
constexpr std::int32_t kButtonHeight = 49;
// From one button's top to the next, leaving 11 units between buttons 49 high: the third button
// shown runs from 245 to 294.
constexpr std::int32_t kButtonPitch = 60;

constexpr std::int32_t kNameFontPoints = 17;
constexpr std::int32_t kButtonFontPoints = 10;
constexpr int kCaptionText = 2;
constexpr int kProductButtonText = 4;

}  // namespace

// The application state is held by reference and must outlive the window. The font and control
// objects exist from here on, but are set up on the host only in OnInitDialog.
CZindraDlg::CZindraDlg(const Services& services, const ApplicationState& application)
    : OpeningContext(services),
      nameFont(std::make_unique<CMyFont>()),
      buttonFont(std::make_unique<CMyFont>()),
      nameBox(std::make_unique<CMyStatic>()),
      productButton(std::make_unique<CMyButton>()),
      application_(application) {}

CZindraDlg::~CZindraDlg() = default;

std::int32_t CZindraDlg::DoModal(UiHost& ui) {
  ui_ = &ui;
  const std::int32_t result =
      ui.RunDialog(*this, DialogSpec{kLauncherTemplate, "ORLIX Manuals", kWindowSize});
  // The dialog has ended: handlers that test this pointer, such as OnPaint, now return early
  // instead of reaching a window that is gone.
  window_ = nullptr;
  return result;
}

void CZindraDlg::LoadPictures(const Resources& resources) {
  // Categories share artwork: each resource is decoded once.
  SharedPictureLoader loader(resources);
  loader.LoadPngResource(pictures[kBackgroundSlot], kBackgroundPicture);
  loader.LoadPngResource(pictures[kHeaderSlot], kHeaderPicture);
  for (std::size_t position = 0; position < kCategoryCount; ++position) {
    const CategoryArtwork& artwork = kCategoryArtwork[position];
    loader.LoadPngResource(pictures[PanelSlot(position)], artwork.panel);
    loader.LoadPngResource(pictures[HighlightedSlot(position)], artwork.highlightedButton);
    loader.LoadPngResource(pictures[NormalSlot(position)], artwork.normalButton);
  }
}

bool CZindraDlg::OnInitDialog(DialogWindow& window) {
  // Set before anything else, as CreateControls dereferences it and the publishing methods do
  // nothing without it.
  window_ = &window;
  // Decoded here rather than at construction, so that opening a sole
  // manual directly never needs the window system.
  if (ui_ != nullptr)
    LoadPictures(ui_->resources());

  if (ui_ != nullptr) {
    const std::string menuText = ui_->resources().LoadString(kVersionMenuString);
    // Separator and item are added together or not at all, so a missing text leaves no bare
    // separator in the menu.
    if (window.HasSystemMenu() && !menuText.empty()) {
      window.AppendMenuSeparator();
      window.AppendMenuItem(kVersionInformationCommand, menuText);
    }
  }
  window.SetIcon(kApplicationIcon);

  if (application_.rightToLeft) {
    // Mirrored beforehand so that the panels come out the right way round in the mirrored layout.
    // Several slots share one resource, but a change to one picture leaves the others' pixels
    // alone, so each slot is mirrored exactly once.
    for (std::size_t position = 0; position < kCategoryCount; ++position)
      MirrorPicture(pictures[PanelSlot(position)]);
    SetWindowLayoutRtl(window, true);
  }

  window.SetText(application_.Text(kCaptionText));

  CatalogueDescriptions descriptions;
  // Must come before the layout, which uses the flags read here; the accessible items in turn copy
  // the rectangles the layout sets.
  ReadCatalogue(services(), catalogue, &descriptions);
  LayoutCategoryButtons();
  // Built from the reading just made: the descriptions as they are now.
  BuildAccessibleItems(descriptions);
  highlightedCode = FirstAvailableCode();
  // Counts as drawn from the start, so a pointer moving over the first button causes no extra
  // paint in OnMouseMove.
  drawnCode = highlightedCode;

  // An empty background would ask for a window of no size at all.
  const CImagePlus& background = pictures[kBackgroundSlot];
  const Size size =
      background.empty() ? kWindowSize : Size{background.width(), background.height()};
  // Only the size changes, the top left corner stays: a window at 100, 50 with the fallback size
  // ends at 820, 580.
  const Rect outer = window.RectInParent();
  window.Move(Rect{outer.left, outer.top, outer.left + size.width, outer.top + size.height},
              Redraw::Yes);

  // Made before CreateControls, which hands these fonts to the controls.
  if (ui_ != nullptr) {
    CreateUiFont(*nameFont, *ui_, application_.fontFace, FontWeight::Normal, kNameFontPoints,
                 Underline::No);
    CreateUiFont(*buttonFont, *ui_, application_.fontFace, FontWeight::Normal, kButtonFontPoints,
                 Underline::No);
  }
  staticBrush = Rgb{255, 255, 255};
  CreateControls();
  PublishAccessibleHeading();
  PublishAccessibleListName();
  // Needs the highlight chosen above for its focus. It also moves the built items out, so
  // publishing again requires building them again.
  PublishAccessibleItems();
  return true;
}

void CZindraDlg::CreateControls() {
  ControlSpec name;
  name.kind = ControlKind::Static;
  name.text = ProductDisplayName(catalogue.productFolder);
  name.rect = kNameBoxRect;
  name.id = kNameBoxId;
  name.border = true;
  name.centreVertically = true;
  nameBox->Create(*window_, name);
  if (HostWindow* box = nameBox->control()) {
    box->SetFont(nameFont->font(), Redraw::Yes);
    nameBox->FitStaticFontToWidth();
  }

  // The mirrored layout ends the button four pixels short of the edge.
  const std::int32_t inset = application_.rightToLeft ? 4 : 0;
  ControlSpec button;
  button.kind = ControlKind::Button;
  button.text = application_.Text(kProductButtonText);
  button.id = kProductButtonId;
  if (productChoiceOffered) {
    button.rect = Rect{530, 71, 690 - inset, 107};
    button.ownerDrawn = true;
    button.tabStop = true;
    // Space chooses another product from anywhere in the window.
    button.shortcut = "Space";
    productButton->Create(*window_, button);
    if (ui_ != nullptr)
      productButton->LoadFaces(ui_->resources(), kButtonFace, kFocusedButtonFace);
    productButton->SizeToContent();
    if (HostWindow* control = productButton->control())
      control->SetFont(buttonFont->font(), Redraw::Yes);
    productButton->SetCaptionText(button.text);
  } else {
    // Created even when hidden. PreTranslateKeyDown tests productChoiceOffered itself, so Space
    // chooses nothing in this case either.
    button.rect = Rect{530, 70, 690 - inset, 105};
    button.visible = Visible::No;
    productButton->Create(*window_, button);
  }
}

// Stacks the available buttons without gaps for missing categories. With only positions 0 and 3
// available, position 0 runs from 125 to 174 and position 3 from 185 to 234. The other rectangles
// are cleared first, so none survives from the previous product.
void CZindraDlg::LayoutCategoryButtons() {
  buttonRects.fill(Rect{});
  std::int32_t top = kFirstButtonTop;
  for (std::size_t position = 0; position < kCategoryCount; ++position) {
    if (catalogue.available[position] != 1)
      continue;
    buttonRects[position] = Rect{kColumnLeft, top, kColumnRight, top + kButtonHeight};
    top += kButtonPitch;
  }
}

std::int32_t CZindraDlg::FirstAvailableCode() const {
  for (std::size_t position = 0; position < kCategoryCount; ++position) {
    if (catalogue.available[position] == 1)
      return kCategories[position].code;
  }
  // Differs from the 0 with which HitTestCategory reports that no button was hit.
  return kNoCategory;
}

std::string CZindraDlg::ProductDisplayName(std::string_view productFolder) {
  std::string name(1, ' ');
  name += DisplayForm(productFolder);
  return name;
}

// Static controls get the brush that OnInitDialog sets; other kinds, and calls made before it is
// set, get no colours.
std::optional<ControlColours> CZindraDlg::OnCtlColor(ControlKind kind) {
  if (kind != ControlKind::Static || !staticBrush)
    return std::nullopt;
  return ControlColours{true, *staticBrush};
}

}  // namespace orlix
