/*
 * Shows the launcher's version and, when a product folder is given, that of its manuals. DoModal
 * runs the template with this object as its client; OnInitDialog then gathers the versions, has
 * BuildVersionText join them and puts the result in the static control, which the template leaves
 * empty. OnCommand ends the run on OK.
 */
#include "version/about_dlg.h"

#include <utility>

#include "platform/window_client.h"
#include "version/version_checker.h"

namespace orlix {

namespace {

constexpr std::int32_t kOkId = 1;
constexpr int kCaptionText = 2;
constexpr std::uint16_t kApplicationIcon = 128;

constexpr std::string_view kCopyright = "Copyright (C) ORLIX Corporation.\nAll rights reserved.";

}  // namespace

std::string BuildVersionText(std::string_view launcherVersion, std::string_view caption,
                             const std::optional<std::string>& productFolder,
                             std::string_view manualsVersion) {
  std::string text = "ORLIX Manuals Launcher\n  Version ";
  text += launcherVersion;
  text += "\n";
  if (productFolder) {
    text += caption;
    text += "\n  ";
    text += *productFolder;
    text += "\n  Version ";
    text += manualsVersion;
  }
  text += "\n";
  text += kCopyright;
  return text;
}

CAboutDlg::CAboutDlg(const Services& services, const ApplicationState& application,
                     std::optional<std::string> productFolder)
    : services_(services), application_(application), productFolder_(std::move(productFolder)) {}

DialogSpec CAboutDlg::Template() {
  DialogSpec spec;
  spec.templateId = kVersionTemplate;
  spec.caption = "Version Information";
  spec.templateSize = Size{290, 75};
  spec.fontFace = "MS Shell Dlg";
  spec.fontPoints = 8;
  TemplateItem icon;
  icon.kind = ControlKind::Icon;
  icon.bounds = Rect{16, 27, 37, 47};
  icon.iconId = kApplicationIcon;
  TemplateItem text;
  text.kind = ControlKind::Static;
  text.id = kVersionTextId;
  text.bounds = Rect{53, 9, 224, 66};
  // Keeps an "&" in the text visible instead of making it mark a shortcut letter.
  text.noPrefix = true;
  TemplateItem ok;
  ok.kind = ControlKind::Button;
  ok.id = kOkId;
  ok.bounds = Rect{233, 52, 283, 68};
  ok.text = "OK";
  ok.tabStop = true;
  ok.defaultButton = true;
  spec.items = {icon, text, ok};
  return spec;
}

std::int32_t CAboutDlg::DoModal(UiHost& ui) {
  const std::int32_t result = ui.RunDialog(*this, Template());
  // OnCommand tests for null, so clearing the pointer keeps it off a window whose run has ended.
  window_ = nullptr;
  return result;
}

bool CAboutDlg::OnInitDialog(DialogWindow& window) {
  window_ = &window;
  // The manuals' version is looked up only for a given product; otherwise BuildVersionText ignores
  // the empty string.
  const std::string manualsVersion =
      productFolder_ ? GetManualsVersion(services_, *productFolder_) : std::string();
  infoText_ = BuildVersionText(GetLauncherVersion(services_), application_.Text(kCaptionText),
                               productFolder_, manualsVersion);
  if (HostWindow* text = window.Item(kVersionTextId))
    text->SetText(infoText_);
  return true;
}

void CAboutDlg::OnCommand(std::int32_t controlId) {
  if (controlId == kOkId && window_ != nullptr)
    window_->EndDialog(kDialogOk);
}

}  // namespace orlix
