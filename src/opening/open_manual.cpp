#include "opening/open_manual.h"

#include <cstdint>
#include <string>

#include "catalogue/catalogue_reader.h"
#include "catalogue/categories.h"
#include "catalogue/folders.h"
#include "common/text.h"
#include "opening/online_address.h"
#include "opening/usage_log.h"
#include "platform/diagnostics.h"
#include "platform/shell.h"

namespace orlix {

namespace {

// Usage items of the ways the launcher was started.
constexpr std::int32_t kStartedFromDesktop = 9;
constexpr std::int32_t kStartedFromStartMenu = 10;
constexpr std::int32_t kStartedOtherwise = 11;
constexpr std::int32_t kStartedFromStm = 14;

std::int32_t LaunchSourceItem(std::string_view launchSource) {
  if (EqualsIgnoringAsciiCase(launchSource, "DESKTOP"))
    return kStartedFromDesktop;
  if (EqualsIgnoringAsciiCase(launchSource, "STARTMENU"))
    return kStartedFromStartMenu;
  if (EqualsIgnoringAsciiCase(launchSource, "STM"))
    return kStartedFromStm;
  return kStartedOtherwise;
}

// The local file first; its online address only when the file itself can't
// be opened. A file that merely lacks a program gets one more try in which
// the desktop may ask the user, and never the address.
void OpenLocallyOrOnline(const Services& services, std::string_view categoryKey,
                         const std::string& cataloguePath, const std::string& manualPath) {
  const Shell& shell = services.shell;
  switch (shell.Open(manualPath, ShellUi::Forbidden)) {
    case ShellOutcome::Opened:
      return;
    case ShellOutcome::NoAssociation:
      // Nothing shows that the manual stayed shut, so the journal is told.
      if (shell.Open(manualPath, ShellUi::Allowed) == ShellOutcome::NoAssociation)
        services.diagnostics.Report("no application opens the manual " +
                                    QuotedForDiagnostics(manualPath));
      return;
    case ShellOutcome::Failed:
      break;
  }
  const std::string address = BuildOnlineAddress(services, categoryKey, cataloguePath);
  // Nothing is left to try when the browser can't be started either.
  static_cast<void>(shell.Open(address, ShellUi::Allowed));
}

}  // namespace

OpeningContext::OpeningContext(const Services& services)
    : usageLogLibrary(LoadUsageLogLibrary(services)), services_(services) {}

void OpenManual(OpeningContext& window, std::string_view categoryKey) {
  const Services& services = window.services();
  // The key is taken as the caller passes it, also for the folder name.
  const std::string folder =
      CategoryFolderPath(GetManualRoot(services, window.catalogue.productFolder), categoryKey,
                         window.catalogue.languageCode);
  const std::string cataloguePath = folder + "MANUINFO.XML";
  const std::string manualPath = folder + ReadCatalogueValue(services, "FileName", cataloguePath);

  OpenLocallyOrOnline(services, categoryKey, cataloguePath, manualPath);

  // Counted whatever the outcome: a manual that could not be opened was
  // still asked for.
  if (window.launchSourcePending) {
    const std::int32_t item = LaunchSourceItem(window.launchSource);
    const std::string deviceId = ReadCatalogueValue(services, "DeviceID", cataloguePath);
    const std::string languageCode = window.catalogue.languageCode;
    RecordUsage(window.usageLogLibrary.get(), window.catalogue, item, deviceId, languageCode);
    window.launchSourcePending = false;
  }

  // A key outside the table counts nothing.
  const int position = CategoryPosition(categoryKey);
  if (position >= 0) {
    const std::string deviceId = ReadCatalogueValue(services, "DeviceID", cataloguePath);
    RecordUsage(window.usageLogLibrary.get(), window.catalogue,
                kCategories[static_cast<std::size_t>(position)].countItem, deviceId,
                window.catalogue.languageCode);
  }
}

}  // namespace orlix
