#pragma once

#include <string>

#include "platform/machine_folders.h"

namespace orlix {

// Every machine-wide place below one prefix, so tests and the demo can build
// a whole machine in a folder.
class LinuxMachineFolders final : public MachineFolders {
 public:
  LinuxMachineFolders(std::string sysroot, std::string programLink);

  [[nodiscard]] std::string ProgramFile() const override;
  [[nodiscard]] std::string CommonDataFolder() const override;
  [[nodiscard]] std::string ProgramFilesFolder() const override;

  // Where the registered products are listed.
  [[nodiscard]] std::string ProductStoreFolder() const;

 private:
  std::string sysroot_;  // without a trailing separator
  std::string programLink_;
};

// The target of a symbolic link, read into buffers that grow as needed; empty
// when it can't be read.
[[nodiscard]] std::string ReadLinkTarget(const std::string& link);

}  // namespace orlix
