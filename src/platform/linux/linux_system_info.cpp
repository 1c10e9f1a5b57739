/*
 * Reports the kernel's version and word width, the running program's version text and the two
 * online hosts. Empty hosts are replaced by the build's defaults at construction, while uname and
 * the program's own path are queried on each call.
 */
#include "platform/linux/linux_system_info.h"

#include <sys/utsname.h>

#include <charconv>
#include <string_view>
#include <tuple>
#include <utility>

namespace orlix {

namespace {

// Machine names of the 64-bit kernels a launcher may meet.
bool IsSixtyFourBitMachine(std::string_view machine) {
  for (std::string_view name : {"x86_64", "aarch64", "arm64", "ppc64", "ppc64le", "s390x",
                                "riscv64", "mips64", "loongarch64", "sparc64", "alpha", "ia64"}) {
    if (machine == name)
      return true;
  }
  return false;
}

// Keeps a reference to the folders, which must outlive it; the options are its own.
class LinuxSystemInfo final : public SystemInfo {
 public:
  LinuxSystemInfo(const MachineFolders& folders, SystemInfoOptions options)
      : folders_(folders), options_(std::move(options)) {
    if (options_.redirectorHost.empty())
      options_.redirectorHost = ORLIX_DEFAULT_REDIRECTOR_HOST;
    if (options_.downloadHost.empty())
      options_.downloadHost = ORLIX_DEFAULT_DOWNLOAD_HOST;
  }

  OperatingSystemVersion OperatingSystem() const override {
    OperatingSystemVersion version;
    version.family = "LINUX";
    struct utsname name {};
    // When uname fails, only the family is filled in and the other fields stay as constructed.
    if (::uname(&name) != 0)
      return version;
    std::tie(version.major, version.minor) = KernelVersionNumbers(name.release);
    // The width follows the machine name uname reports, not this program's build; a name that
    // isn't listed counts as 32-bit.
    version.wordWidth = IsSixtyFourBitMachine(name.machine) ? 64 : 32;
    return version;
  }

  // Only the running program's version is known: the build compiled it in.
  std::string FileVersionText(const std::string& programFile) const override {
    // ProgramFile can be empty when its link can't be read, and an empty argument would then match
    // it. Paths are compared as text, so another path to the same file gives no version.
    if (programFile.empty() || programFile != folders_.ProgramFile())
      return {};
    return ORLIX_VERSION_TEXT;
  }

  std::string RedirectorHost() const override { return options_.redirectorHost; }
  std::string DownloadHost() const override { return options_.downloadHost; }

 private:
  const MachineFolders& folders_;
  SystemInfoOptions options_;
};

}  // namespace

std::pair<int, int> KernelVersionNumbers(std::string_view release) {
  int numbers[2] = {0, 0};
  const char* position = release.data();
  const char* const end = release.data() + release.size();
  for (int& number : numbers) {
    const auto [next, error] = std::from_chars(position, end, number);
    // from_chars leaves the number untouched on failure, so a missing or overflowing part stays 0:
    // "6." gives 6, 0.
    if (error != std::errc())
      return {numbers[0], numbers[1]};
    position = next;
    // The end test comes first because a string_view need not be followed by a readable character.
    if (position == end || *position != '.')
      break;
    ++position;
  }
  return {numbers[0], numbers[1]};
}

std::unique_ptr<SystemInfo> MakeLinuxSystemInfo(const MachineFolders& folders,
                                                SystemInfoOptions options) {
  return std::make_unique<LinuxSystemInfo>(folders, std::move(options));
}

}  // namespace orlix
