#include "opening/open_manual.h"

#include <array>
#include <cstdint>
#include <string>

#include "catalogue/catalogue_reader.h"
#include "catalogue/categories.h"
#include "catalogue/folders.h"
#include "common/text.h"
#include "opening/online_address.h"
#include "opening/usage_log.h"
#include "platform/shell.h"

namespace orlix {

namespace {

// Usage items of the ways the launcher was started.
constexpr std::int32_t kStartedFromDesktop = 9;
constexpr std::int32_t kStartedFromStartMenu = 10;
constexpr std::int32_t kStartedOtherwise = 11;
constexpr std::int32_t kStartedFromStm = 14;

struct CategoryItem {
  std::int32_t code;
  std::int32_t item;
};

// The usage item that counts the openings of each category.
constexpr std::array<CategoryItem, kCategoryCount> kCategoryItems = {{
    {100, 5},
    {200, 6},
    {300, 7},
    {400, 8},
    {500, 13},
    {600, 18},
    {700, 19},
    {800, 20},
    {900, 23},
    {1000, 24},
}};

std::int32_t LaunchSourceItem(std::string_view launchSource) {
  if (EqualsIgnoringAsciiCase(launchSource, "DESKTOP"))
    return kStartedFromDesktop;
  if (EqualsIgnoringAsciiCase(launchSource, "STARTMENU"))
    return kStartedFromStartMenu;
  if (EqualsIgnoringAsciiCase(launchSource, "STM"))
    return kStartedFromStm;
  return kStartedOtherwise;
}

// 0 when the code counts no category.
std::int32_t CategoryUsageItem(std::int32_t code) {
  for (const CategoryItem& entry : kCategoryItems) {
    if (entry.code == code)
      return entry.item;
  }
  return 0;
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
      static_cast<void>(shell.Open(manualPath, ShellUi::Allowed));
      return;
    case ShellOutcome::Failed:
      break;
  }
  const std::string address = BuildOnlineAddress(services, categoryKey, cataloguePath);
  // Nothing is left to try when the browser can't be started either.
  static_cast<void>(shell.Open(address, ShellUi::Allowed));
}

}  // namespace

void OpenManual(CZindraDlg& window, std::string_view categoryKey) {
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

  const std::int32_t categoryItem = CategoryUsageItem(CategoryCodeFromKey(categoryKey));
  if (categoryItem != 0) {
    const std::string deviceId = ReadCatalogueValue(services, "DeviceID", cataloguePath);
    RecordUsage(window.usageLogLibrary.get(), window.catalogue, categoryItem, deviceId,
                window.catalogue.languageCode);
  }
}

}  // namespace orlix
