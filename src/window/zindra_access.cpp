// The launcher window as assistive technologies see it: the title and the
// category buttons it paints itself, published to the host with the texts
// painted for them, named after the product shown, and the highlight as
// the buttons' focus.
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "catalogue/catalogue_reader.h"
#include "catalogue/product_names.h"
#include "opening/open_manual.h"
#include "window/zindra_dlg.h"

namespace orlix {

void CZindraDlg::BuildAccessibleItems(CatalogueDescriptions& read) {
  accessibleItems_.clear();
  accessibleCodes_.clear();
  for (std::size_t position = 0; position < kCategoryCount; ++position) {
    if (catalogue.available[position] != 1)
      continue;
    const ManualCategory& category = kCategories[position];
    AccessibleItem item;
    item.name = application_.Text(category.titleText);
    item.description = TakeCategoryDescription(services(), catalogue, category.descriptionText,
                                               read, application_.localizedTexts);
    if (const int noteText = ShownNoteText(category, catalogue.pdfNamed[position])) {
      const std::string& note = application_.Text(noteText);
      if (!note.empty()) {
        // Grown once: a catalogue's description may be long.
        constexpr std::string_view kBreak = "\n\n";
        const bool described = !item.description.empty();
        item.description.reserve(item.description.size() + (described ? kBreak.size() : 0) +
                                 note.size());
        if (described)
          item.description += kBreak;
        item.description += note;
      }
    }
    item.rect = buttonRects[position];
    accessibleItems_.push_back(std::move(item));
    accessibleCodes_.push_back(category.code);
  }
}

void CZindraDlg::PublishAccessibleItems() {
  if (window_ == nullptr)
    return;
  // The host keeps the only copy: the descriptions may be long.
  window_->SetAccessibleItems(std::move(accessibleItems_), AccessibleFocus());
  accessibleItems_.clear();
}

void CZindraDlg::PublishAccessibleFocus() {
  if (window_ != nullptr)
    window_->SetAccessibleFocus(AccessibleFocus());
}

std::int32_t CZindraDlg::AccessibleFocus() const {
  for (std::size_t i = 0; i < accessibleCodes_.size(); ++i) {
    if (accessibleCodes_[i] == highlightedCode)
      return static_cast<std::int32_t>(i);
  }
  return -1;
}

void CZindraDlg::PublishAccessibleHeading() {
  if (window_ != nullptr)
    window_->SetAccessibleHeading(application_.Text(kTitleText), kTitleRect);
}

void CZindraDlg::PublishAccessibleListName() {
  // The name box's text without the blank it paints before it.
  if (window_ != nullptr)
    window_->SetAccessibleListName(DisplayForm(catalogue.productFolder));
}

void CZindraDlg::OnAccessiblePress(std::int32_t item) {
  // The index refers to the list as last built, so one outside it is ignored; with an empty list
  // that is each index.
  if (item < 0 || static_cast<std::size_t>(item) >= accessibleCodes_.size())
    return;
  OpenManual(*this, CategoryKeyFromCode(accessibleCodes_[static_cast<std::size_t>(item)]));
}

}  // namespace orlix
