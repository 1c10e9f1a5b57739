#pragma once

#include <string>

namespace orlix {

struct OperatingSystemVersion {
  int major = 0;
  int minor = 0;
  // 64 on a 64-bit operating system, else 32.
  int wordWidth = 32;
  // The prefix of the OSV client parameter ("WIN" on Windows).
  std::string family;
};

// Facts about this computer and this program that the online addresses report.
class SystemInfo {
 public:
  virtual ~SystemInfo() = default;

  [[nodiscard]] virtual OperatingSystemVersion OperatingSystem() const = 0;

  // The file version text of a program file ("1.0.3.2"); empty when it has
  // none.
  [[nodiscard]] virtual std::string FileVersionText(const std::string& programFile) const = 0;

  // The hosts of the manual redirector and of the manual download server.
  [[nodiscard]] virtual std::string RedirectorHost() const = 0;
  [[nodiscard]] virtual std::string DownloadHost() const = 0;
};

}  // namespace orlix
