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

// The version information dialog: which launcher is installed and which
// version of the current product's manuals. Its text is put together, from
// files read afresh, each time it opens.
namespace orlix {

inline constexpr std::uint16_t kVersionTemplate = 100;
inline constexpr std::int32_t kVersionTextId = 1010;

// The dialog's text; the product lines only when there is a launcher window.
[[nodiscard]] std::string BuildVersionText(std::string_view launcherVersion,
                                           std::string_view caption,
                                           const std::optional<std::string>& productFolder,
                                           std::string_view manualsVersion);

class CAboutDlg : public TemplateDialogClient {
 public:
  // `productFolder` is the launcher window's product; nothing without one.
  CAboutDlg(const Services& services, const ApplicationState& application,
            std::optional<std::string> productFolder);

  std::int32_t DoModal(UiHost& ui);
  [[nodiscard]] static DialogSpec Template();
  [[nodiscard]] const std::string& infoText() const { return infoText_; }

  bool OnInitDialog(DialogWindow& window) override;
  void OnCommand(std::int32_t controlId) override;

 private:
  const Services& services_;
  const ApplicationState& application_;
  std::optional<std::string> productFolder_;
  std::string infoText_;
  DialogWindow* window_ = nullptr;
};

}  // namespace orlix
