#pragma once

#include <memory>
#include <string>

#include "platform/machine_folders.h"
#include "platform/system_info.h"

namespace orlix {

struct SystemInfoOptions {
  std::string redirectorHost;  // empty: the build's default
  std::string downloadHost;
};

// The kernel release and machine from uname, the program's compiled-in
// version, and the online hosts.
[[nodiscard]] std::unique_ptr<SystemInfo> MakeLinuxSystemInfo(const MachineFolders& folders,
                                                              SystemInfoOptions options);

// The first two numbers of a kernel release text ("6.1.0-13-amd64" gives 6, 1).
[[nodiscard]] std::pair<int, int> KernelVersionNumbers(std::string_view release);

}  // namespace orlix
