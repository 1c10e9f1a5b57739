// How the launcher window reacts to the user: the pointer and the arrow keys
// move the highlight, a click or Enter opens a manual, Space and the product
// button choose another product, the window menu's item shows the versions.
#include <optional>
#include <string>
#include <vector>

#include "catalogue/catalogue_reader.h"
#include "opening/open_manual.h"
#include "window/zindra_dlg.h"

namespace orlix {

namespace {

constexpr std::uint32_t kSystemCommandMask = 0xFFF0;

// The entry of the key list that holds the highlighted category.
std::optional<std::size_t> HighlightedEntry(const std::vector<std::string>& keys,
                                            std::int32_t code) {
  for (std::size_t i = 0; i < keys.size(); ++i) {
    if (CategoryCodeFromKey(keys[i]) == code)
      return i;
  }
  return std::nullopt;
}

}  // namespace

std::int32_t CZindraDlg::HitTestCategory(std::int32_t x, std::int32_t y) const {
  for (std::size_t position = 0; position < kCategoryCount; ++position) {
    if (catalogue.available[position] != 1)
      continue;
    const Rect& rect = buttonRects[position];
    if (rect.left < x && x < rect.right && rect.top < y && y < rect.bottom)
      return kCategories[position].code;
  }
  return 0;
}

void CZindraDlg::OnMouseMove(Point at) {
  const std::int32_t code = HitTestCategory(at.x, at.y);
  if (code == 0)
    return;
  const bool moved = code != highlightedCode;
  highlightedCode = code;
  if (code != drawnCode)
    OnPaint();
  if (moved)
    PublishAccessibleFocus();
}

void CZindraDlg::OnLButtonDown(Point at) {
  const std::int32_t code = HitTestCategory(at.x, at.y);
  if (code == 0)
    return;
  OpenManual(*this, CategoryKeyFromCode(code));
}

bool CZindraDlg::PreTranslateKeyDown(std::int32_t virtualKey) {
  switch (virtualKey) {
    case kKeyReturn: {
      const std::string key = CategoryKeyFromCode(highlightedCode);
      if (!key.empty())
        OpenManual(*this, key);
      return true;
    }
    case kKeySpace:
      if (productChoiceOffered)
        ChangeProduct();
      return true;
    case kKeyUp:
      if (SelectPreviousCategory()) {
        OnPaint();
        PublishAccessibleFocus();
      }
      return true;
    case kKeyDown:
      if (SelectNextCategory()) {
        OnPaint();
        PublishAccessibleFocus();
      }
      return true;
    default:
      return false;
  }
}

bool CZindraDlg::SelectNextCategory() {
  const std::optional<std::size_t> at = HighlightedEntry(catalogue.availableKeys, highlightedCode);
  if (!at || *at + 1 >= catalogue.availableKeys.size())
    return false;
  highlightedCode = CategoryCodeFromKey(catalogue.availableKeys[*at + 1]);
  return true;
}

bool CZindraDlg::SelectPreviousCategory() {
  const std::optional<std::size_t> at = HighlightedEntry(catalogue.availableKeys, highlightedCode);
  if (!at || *at == 0)
    return false;
  highlightedCode = CategoryCodeFromKey(catalogue.availableKeys[*at - 1]);
  return true;
}

void CZindraDlg::OnCommand(std::int32_t controlId) {
  if (controlId == kProductButtonId)
    ChangeProduct();
}

bool CZindraDlg::OnSysCommand(std::uint32_t command) {
  if ((command & kSystemCommandMask) != kVersionInformationCommand)
    return false;
  if (runVersionInformation)
    runVersionInformation();
  return true;
}

void CZindraDlg::ChangeProduct() {
  if (!runProductSelection)
    return;
  const std::optional<std::string> chosen =
      runProductSelection(catalogue.productFolder, catalogue.languageCode);
  if (!chosen)
    return;
  catalogue.productFolder = *chosen;
  if (HostWindow* box = nameBox->control())
    box->SetText(ProductDisplayName(catalogue.productFolder));
  CatalogueDescriptions descriptions;
  ReadCatalogue(services(), catalogue, &descriptions);
  LayoutCategoryButtons();
  highlightedCode = FirstAvailableCode();
  drawnCode = highlightedCode;
  BuildAccessibleItems(descriptions);
  if (window_ == nullptr)
    return;
  window_->Invalidate(Erase::No);
  // The whole background again, so that the buttons of categories the new
  // product lacks disappear.
  RepaintWhole();
  // Renamed first, so that the new focus is heard with the new name.
  PublishAccessibleListName();
  PublishAccessibleItems();
}

}  // namespace orlix
