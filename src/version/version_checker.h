#pragma once

#include <string>
#include <string_view>

#include "platform/services.h"

// The two version texts of the version information dialog: the launcher's,
// from VERINFO.OSI beside the program, and a product's manuals', from
// VERINFO.OSI in its manual root. Each is the [Version] DriverVer value of
// its file, shown from after its first comma (a date usually comes first).
namespace orlix {

// Made on the stack for one lookup; holds only the services it reads through.
class CVersionChecker {
 public:
  explicit CVersionChecker(const Services& services) : services_(services) {}
  virtual ~CVersionChecker() = default;

  // Empty when the file, the section or the key is missing.
  [[nodiscard]] std::string GetVersionText(std::string_view path) const;

 private:
  const Services& services_;
};

// Empty when the program folder is unknown.
[[nodiscard]] std::string GetLauncherVersion(const Services& services);

// Empty for a folder name that names no product.
[[nodiscard]] std::string GetManualsVersion(const Services& services,
                                            std::string_view productFolder);

}  // namespace orlix
