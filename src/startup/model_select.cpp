/*
 * Lets the user pick a product in a modal list. DoModal gives the host this object and the
 * template; the host then calls OnInitDialog, which fills the list, and OnCommand, which ends the
 * run. The current product and the language must be set before DoModal, as OnInitDialog reads
 * them. The list shows display forms while the members and the log hold key names, so text is
 * converted on the way in and out.
 */
#include "startup/model_select.h"

#include "catalogue/product_names.h"
#include "common/text.h"
#include "platform/window_client.h"
#include "startup/products.h"
#include "window/controls.h"

namespace orlix {

namespace {

constexpr std::int32_t kOkId = 1;
constexpr std::int32_t kCancelId = 2;
constexpr int kCaptionText = 4;
constexpr int kOkText = 0;
constexpr int kCancelText = 1;

bool BeginsWithIgnoringCase(std::string_view text, std::string_view prefix) {
  return text.size() >= prefix.size() &&
         EqualsIgnoringAsciiCase(text.substr(0, prefix.size()), prefix);
}

}  // namespace

CModelSelect::CModelSelect(const Services& services, const ApplicationState& application)
    : services_(services), application_(application) {}

DialogSpec CModelSelect::Template() {
  DialogSpec spec;
  spec.templateId = kProductSelectionTemplate;
  spec.caption = "Select Product";
  spec.templateSize = Size{254, 104};
  spec.fontFace = "MS Shell Dlg";
  spec.fontPoints = 10;
  TemplateItem list;
  list.kind = ControlKind::ListBox;
  list.id = kProductListId;
  list.bounds = Rect{7, 7, 190, 96};
  list.border = true;
  list.verticalScroll = true;
  list.tabStop = true;
  TemplateItem ok;
  ok.kind = ControlKind::Button;
  ok.id = kOkId;
  ok.bounds = Rect{197, 7, 247, 23};
  ok.text = "OK";
  ok.tabStop = true;
  // Cancel starts as a copy of OK, so a property added to OK above this line reaches both buttons.
  TemplateItem cancel = ok;
  cancel.id = kCancelId;
  cancel.bounds = Rect{197, 29, 247, 45};
  cancel.text = "Cancel";
  spec.items = {list, ok, cancel};
  return spec;
}

std::int32_t CModelSelect::DoModal(UiHost& ui) {
  const std::int32_t result = ui.RunDialog(*this, Template());
  // The window reference ends with the modal run; null makes OnCommand ignore a late call.
  window_ = nullptr;
  return result;
}

bool CModelSelect::OnInitDialog(DialogWindow& window) {
  window_ = &window;
  HostListBox* list = window.ListBox(kProductListId);
  // The data exchange selects entry 0 of the still empty list: nothing.
  if (list != nullptr)
    list->SetCurSel(selectedIndex_ < list->Count() ? selectedIndex_ : -1);
  if (application_.rightToLeft)
    SetWindowLayoutRtl(window, true);
  window.SetText(application_.Text(kCaptionText));
  if (HostWindow* ok = window.Item(kOkId))
    ok->SetText(application_.Text(kOkText));
  if (HostWindow* cancel = window.Item(kCancelId))
    cancel->SetText(application_.Text(kCancelText));
  if (list != nullptr) {
    FillProductList(*list);
    // The current product is searched for in the form the list shows. When none matches, -1 leaves
    // no entry selected.
    list->SetCurSel(FindStringPrefix(*list, 0, DisplayForm(currentProduct_)));
  }
  return true;
}

void CModelSelect::FillProductList(HostListBox& list) const {
  for (const std::string& product : EnumerateProducts(services_, dialogLanguage_))
    list.AddString(DisplayForm(product));
}

void CModelSelect::OnCommand(std::int32_t controlId) {
  // OnOK relies on this check: it uses window_ without testing it.
  if (window_ == nullptr)
    return;
  if (controlId == kOkId)
    OnOK();
  else if (controlId == kCancelId)
    window_->EndDialog(kDialogCancel);
}

void CModelSelect::OnOK() {
  HostListBox* list = window_->ListBox(kProductListId);
  selectedIndex_ = list != nullptr ? list->GetCurSel() : -1;
  // OK without a selection ends as Cancel, before chosenProduct_ or the log changes.
  if (selectedIndex_ < 0) {
    window_->EndDialog(kDialogCancel);
    return;
  }
  chosenProduct_ = KeyNameForm(list->GetText(selectedIndex_));
  // The choice stands even when it can't be remembered.
  WriteProductLog(services_, chosenProduct_);
  window_->EndDialog(kDialogOk);
}

std::int32_t FindStringPrefix(const HostListBox& list, std::int32_t start,
                              std::string_view prefix) {
  const std::int32_t count = list.Count();
  if (count <= 0)
    return -1;
  // The search begins one past `first` and reaches `first` last: with three entries, start 0 tries
  // 1, 2, 0, while start -1 becomes 2 and tries 0, 1, 2.
  const std::int32_t first = start >= 0 && start < count ? start : count - 1;
  for (std::int32_t step = 1; step <= count; ++step) {
    const std::int32_t index = (first + step) % count;
    if (BeginsWithIgnoringCase(list.GetText(index), prefix))
      return index;
  }
  return -1;
}

}  // namespace orlix
