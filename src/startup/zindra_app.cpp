/*
 * Carries one run from its arguments to its end: it settles the language, loads the texts, claims
 * the instance marker, lists the products, then either opens a sole manual directly or runs the
 * modal window. Each stage may end the run early, with a message, a diagnostic or a request to the
 * instance already running. The language comes first because the texts, the reading order and the
 * product listing all depend on it. The host is fetched only where a message or window is due.
 */
#include "startup/zindra_app.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "catalogue/catalogue_reader.h"
#include "catalogue/language.h"
#include "catalogue/localized_texts.h"
#include "common/text.h"
#include "opening/open_manual.h"
#include "platform/diagnostics.h"
#include "platform/ui_host.h"
#include "platform/user_locale.h"
#include "startup/command_line.h"
#include "startup/model_select.h"
#include "startup/products.h"
#include "version/about_dlg.h"
#include "window/zindra_dlg.h"

namespace orlix {

namespace {

constexpr int kOkText = 0;
constexpr int kCancelText = 1;
constexpr int kCaptionText = 2;
constexpr int kNoManualText = 14;

// The locale identifier as Windows writes it, 0x0409.
std::string LocaleNumber(std::uint32_t lcid) {
  // Digits above the lowest four appear only once a non-zero one has been reached; the lowest four
  // are always written. So 0x409 skips shifts 28 to 16 and gives 0409, while 0x10409 starts at
  // shift 16 and gives 10409.
  constexpr char kHex[] = "0123456789ABCDEF";
  std::string digits;
  for (int shift = 28; shift >= 0; shift -= 4) {
    if ((lcid >> shift) != 0 || shift < 16)
      digits.push_back(kHex[(lcid >> shift) & 0xF]);
  }
  return "0x" + digits;
}

}  // namespace

CZindraApp::CZindraApp(const Services& services, InstanceMarker& marker, UiHostSource& ui)
    : services_(services), marker_(marker), ui_(ui) {
  state.fontFace = "Arial";
  state.languageList.assign(kLanguageList.begin(), kLanguageList.end());
}

// Without a host the message is dropped and the caller carries on, so callers report to
// diagnostics first.
void CZindraApp::ShowStartupMessage(const std::string& text, const std::string& caption) {
  if (UiHost* ui = ui_.Get())
    ui->ShowMessage(text, caption,
                    state.rightToLeft ? ReadingOrder::RightToLeft : ReadingOrder::LeftToRight);
}

bool CZindraApp::InitInstance(std::span<const std::string_view> arguments) {
  CMyCommandLineInfo commandLine;
  ParseCommandLine(commandLine, arguments);

  const std::uint32_t lcid = services_.locale.DefaultLcid();
  const std::optional<std::string> language = ResolveLanguage(commandLine.GetLanguageValue(), lcid);
  if (!language) {
    // The getter returns by value; binding the result to a const reference keeps it alive to the
    // end of this block.
    const std::string& asked = commandLine.GetLanguageValue();
    services_.diagnostics.Report(
        "no manual available: no user-interface language for " +
        (asked.empty() ? std::string() : "the switch LA " + QuotedForDiagnostics(asked) + " nor ") +
        "the locale " + LocaleNumber(lcid));
    // No texts exist yet: fixed English.
    ShowStartupMessage("No manual available.", "ORLIX Manuals");
    return false;
  }
  const std::string& languageCode = *language;
  const std::string drvProduct = commandLine.GetProductValue();

  CZindraDlg window(services_, state);
  window.catalogue.languageCode = languageCode;
  state.fontFace = FontFaceFor(languageCode);
  state.rightToLeft = IsRightToLeft(languageCode);
  window.launchSource = commandLine.GetLaunchSourceValue();
  state.localizedTexts = LoadLocalizedTexts(services_, languageCode);
  // Set before the first host is fetched for a localized message or window, so the texts must
  // already be loaded here.
  ui_.SetLanguage(UiLanguage{
      languageCode, state.rightToLeft ? ReadingOrder::RightToLeft : ReadingOrder::LeftToRight,
      state.Text(kOkText), state.Text(kCancelText)});

  // A second start hands over to the running one, naming it by the caption in this run's own
  // language. When the marker is unavailable the run goes on as if it had claimed it.
  switch (marker_.Claim()) {
    case MarkerClaim::HeldElsewhere:
      marker_.AskToRaise(state.Text(kCaptionText));
      return false;
    case MarkerClaim::Claimed:
    case MarkerClaim::Unavailable:
      break;
  }

  // With two products listed, whatever follows shows a window or a message
  // box, so the window system may load while the listing goes on.
  const std::vector<std::string> installedProducts =
      EnumerateProducts(services_, languageCode, [this] { ui_.Anticipate(); });
  // A product asked for by switch must have manuals itself; other installed products don't stand
  // in for it.
  if (installedProducts.empty() ||
      (!drvProduct.empty() && !ProductHasManuals(services_, drvProduct, languageCode))) {
    services_.diagnostics.Report(
        "no manual available: " +
        (installedProducts.empty()
             ? std::string("no installed product has manuals")
             : "the product " + QuotedForDiagnostics(drvProduct) + " has no manuals") +
        " in the language " + QuotedForDiagnostics(languageCode));
    // Captioned with the title a later start asks for, so it is raised too.
    if (UiHost* ui = ui_.Get())
      AnswerRaiseRequests(*ui);
    ShowStartupMessage(state.Text(kNoManualText), state.Text(kCaptionText));
    return false;
  }

  if (installedProducts.size() == 1) {
    window.productChoiceOffered = false;
    window.catalogue.productFolder = drvProduct.empty() ? installedProducts.front() : drvProduct;
    ReadCatalogue(services_, window.catalogue);
    // An empty result means there is no single category to open, so the run falls through to the
    // window. A direct opening returns before the product log is written.
    const std::string sole = SoleAvailableCategory(window.catalogue);
    if (!sole.empty()) {
      OpenManual(window, sole);
      return false;
    }
  }

  if (!drvProduct.empty()) {
    window.catalogue.productFolder = drvProduct;
    WriteProductLog(services_, drvProduct);
  } else {
    // The first listed product is the fallback. With A and B listed, a log naming B selects B, but
    // one naming an unregistered C leaves A.
    window.catalogue.productFolder = installedProducts.front();
    const std::optional<std::string> remembered = ReadProductLog(services_);
    if (remembered && !remembered->empty() && IsProductRegistered(services_, *remembered) &&
        ProductHasManuals(services_, *remembered, languageCode))
      window.catalogue.productFolder = *remembered;
  }

  UiHost* ui = ui_.Get();
  if (ui == nullptr)
    return false;
  // Must come before DoModal, which returns only once the window has closed.
  AnswerRaiseRequests(*ui);
  ConnectDialogs(window, services_, state, *ui);
  window.DoModal(*ui);
  return false;
}

void CZindraApp::AnswerRaiseRequests(UiHost& ui) {
  if (RaiseChannel* requests = marker_.RaiseRequests())
    ui.AnswerRaiseRequests(*requests);
}

void ConnectDialogs(CZindraDlg& window, const Services& services,
                    const ApplicationState& application, UiHost& ui) {
  // The callbacks hold references, so all four arguments must outlive the window's use of them.
  window.runProductSelection = [&services, &application, &ui](
                                   const std::string& productFolder,
                                   const std::string& languageCode) -> std::optional<std::string> {
    CModelSelect dialog(services, application);
    dialog.SetCurrentProduct(productFolder);
    dialog.SetDialogLanguage(languageCode);
    if (dialog.DoModal(ui) != kDialogOk)
      return std::nullopt;
    return dialog.GetChosenProduct();
  };
  window.runVersionInformation = [&window, &services, &application, &ui] {
    CAboutDlg dialog(services, application, window.catalogue.productFolder);
    dialog.DoModal(ui);
  };
}

}  // namespace orlix
