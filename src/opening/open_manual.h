#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "catalogue/categories.h"
#include "opening/usage_log.h"
#include "platform/services.h"

namespace orlix {

// What opening a manual reads: the product and language (in the catalogue),
// how the launcher was started, and the usage-log library. The launcher
// window carries it, so a manual opens from the window object alone, shown
// or not.
class OpeningContext {
 public:
  // Loads the usage-log library.
  explicit OpeningContext(const Services& services);

  [[nodiscard]] const Services& services() const { return services_; }

  // productFolder, languageCode, the three flag rows and availableKeys.
  ManualCatalogue catalogue;
  std::string launchSource;
  // True until an opening has counted the launch source.
  bool launchSourcePending = true;
  // Null when the library or one of its entry points is missing.
  std::unique_ptr<UsageLogLibrary> usageLogLibrary;

 private:
  const Services& services_;
};

// Opens the category's manual for the window's product and language: the
// local file through the desktop, or its online address when the file can't
// be opened (but not when only a program for it is missing), then counts the
// opening. Never reports an error.
void OpenManual(OpeningContext& window, std::string_view categoryKey);

}  // namespace orlix
