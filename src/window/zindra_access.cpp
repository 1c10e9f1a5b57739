// The launcher window as assistive technologies see it: the title and the
// category buttons it paints itself, published to the host with the texts
// painted for them, named after the product shown, and the highlight as
// the buttons' focus.
#include <string>
#include <vector>

#include "catalogue/catalogue_reader.h"
#include "catalogue/product_names.h"
#include "opening/open_manual.h"
#include "window/zindra_dlg.h"

namespace orlix {

void CZindraDlg::BuildAccessibleItems() {
  accessibleItems_.clear();
  accessibleCodes_.clear();
  for (std::size_t position = 0; position < kCategoryCount; ++position) {
    if (catalogue.available[position] != 1)
      continue;
    const ManualCategory& category = kCategories[position];
    AccessibleItem item;
    item.name = application_.Text(category.titleText);
    item.description =
        GetCategoryDescription(services(), catalogue.productFolder, catalogue.languageCode,
                               category.descriptionText, application_.localizedTexts);
    if (const int noteText = ShownNoteText(category, catalogue.pdfNamed[position])) {
      const std::string& note = application_.Text(noteText);
      if (!note.empty())
        item.description += (item.description.empty() ? "" : "\n\n") + note;
    }
    item.rect = buttonRects[position];
    accessibleItems_.push_back(std::move(item));
    accessibleCodes_.push_back(category.code);
  }
}

void CZindraDlg::PublishAccessibleItems() {
  if (window_ == nullptr)
    return;
  std::int32_t focused = -1;
  for (std::size_t i = 0; i < accessibleCodes_.size(); ++i) {
    if (accessibleCodes_[i] == highlightedCode)
      focused = static_cast<std::int32_t>(i);
  }
  window_->SetAccessibleItems(accessibleItems_, focused);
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
  if (item < 0 || static_cast<std::size_t>(item) >= accessibleCodes_.size())
    return;
  OpenManual(*this, CategoryKeyFromCode(accessibleCodes_[static_cast<std::size_t>(item)]));
}

}  // namespace orlix
