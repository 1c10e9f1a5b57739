#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "common/app_state.h"
#include "platform/dialog_spec.h"
#include "platform/host_window.h"
#include "platform/services.h"
#include "platform/ui_host.h"
#include "window/dialog_client.h"

// The product selection dialog: lists the installed products that have
// manuals in the dialog's language, in the store's order, preselects the
// shown one, and on OK gives the chosen product and remembers it in the
// product log. The host draws it from its template; the rules live here.
namespace orlix {

inline constexpr std::uint16_t kProductSelectionTemplate = 104;
inline constexpr std::int32_t kProductListId = 1007;

class CModelSelect : public TemplateDialogClient {
 public:
  CModelSelect(const Services& services, const ApplicationState& application);

  void SetCurrentProduct(std::string_view keyName) { currentProduct_ = keyName; }
  void SetDialogLanguage(std::string_view code) { dialogLanguage_ = code; }
  [[nodiscard]] std::string GetChosenProduct() const { return chosenProduct_; }

  // Ok or Cancel.
  std::int32_t DoModal(UiHost& ui);

  // The template, in dialog units.
  [[nodiscard]] static DialogSpec Template();

  bool OnInitDialog(DialogWindow& window) override;
  void OnCommand(std::int32_t controlId) override;

 private:
  void FillProductList(HostListBox& list) const;
  void OnOK();

  const Services& services_;
  const ApplicationState& application_;
  std::string currentProduct_;
  std::int32_t selectedIndex_ = 0;
  std::string chosenProduct_;
  std::string dialogLanguage_;
  DialogWindow* window_ = nullptr;
};

// The first entry from `start + 1` to the last, then from the first to
// `start`, that begins with `prefix` ignoring ASCII case; -1 for none.
[[nodiscard]] std::int32_t FindStringPrefix(const HostListBox& list, std::int32_t start,
                                            std::string_view prefix);

}  // namespace orlix
