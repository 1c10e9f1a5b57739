/*
 * Both lookups build the path of a VERINFO.OSI file, from the program folder or a product's manual
 * root, and pass it to the one reader method, which cuts the value down to the version.
 */
#include "version/version_checker.h"

#include "catalogue/folders.h"
#include "catalogue/product_names.h"
#include "platform/paths.h"
#include "version/settings_reader.h"

namespace orlix {

namespace {

constexpr std::string_view kVersionFile = "VERINFO.OSI";

}  // namespace

std::string CVersionChecker::GetVersionText(std::string_view path) const {
  std::string value = ReadSettingsValue(services_, path, "Version", "DriverVer");
  // Only the first comma counts: "06/21/2006,6.1" gives "6.1", and a value without a comma is
  // returned whole.
  if (const std::size_t comma = value.find(','); comma != std::string::npos)
    value.erase(0, comma + 1);
  return value;
}

std::string GetLauncherVersion(const Services& services) {
  const std::string programFolder = GetProgramFolder(services);
  // An unknown folder would put the file at the root of the file system.
  if (programFolder.empty())
    return {};
  return CVersionChecker(services).GetVersionText(programFolder + kPathSeparator +
                                                  std::string(kVersionFile));
}

std::string GetManualsVersion(const Services& services, std::string_view productFolder) {
  if (!IsAcceptableKeyName(productFolder))
    return {};
  // No separator is added here, so the manual root has to end in one.
  return CVersionChecker(services).GetVersionText(GetManualRoot(services, productFolder) +
                                                  std::string(kVersionFile));
}

}  // namespace orlix
