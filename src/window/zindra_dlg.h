#pragma once

#include <memory>
#include <string>

#include "catalogue/categories.h"
#include "opening/usage_log.h"
#include "platform/services.h"

// The launcher window object. It owns the current product's catalogue state
// and what the startup hands over (language, launch source, product), and
// the usage-log library; opening a manual works on it even when it is not on
// screen.
// FIXME: the window's layout, painting and input join it with the window.
namespace orlix {

class CZindraDlg {
 public:
  // Loads the usage-log library; shows nothing.
  explicit CZindraDlg(const Services& services);
  CZindraDlg(const CZindraDlg&) = delete;
  CZindraDlg& operator=(const CZindraDlg&) = delete;

  [[nodiscard]] const Services& services() const { return services_; }

  // productFolder and languageCode live in the catalogue.
  ManualCatalogue catalogue;
  std::string launchSource;
  bool launchSourcePending = true;
  bool productChoiceOffered = true;
  // Null when the library or one of its entry points is missing.
  std::unique_ptr<UsageLogLibrary> usageLogLibrary;

 private:
  const Services& services_;
};

}  // namespace orlix
