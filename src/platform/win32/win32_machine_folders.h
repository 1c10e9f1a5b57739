#pragma once

#include <windows.h>

#include <string>

#include "platform/machine_folders.h"

namespace orlix {

// The running module's file name and the shell's special folders; each one
// given may take the place of what the machine says (tests relocate them).
struct MachineFoldersOptions {
  std::string programFile;
  std::string commonDataFolder;
  std::string programFilesFolder;
};

class Win32MachineFolders final : public MachineFolders {
 public:
  explicit Win32MachineFolders(MachineFoldersOptions options);

  [[nodiscard]] std::string ProgramFile() const override;
  [[nodiscard]] std::string CommonDataFolder() const override;
  [[nodiscard]] std::string ProgramFilesFolder() const override;

 private:
  MachineFoldersOptions options_;
};

// The file name of a loaded module, the running program by default
// (GetModuleFileNameW), in buffers that grow by 64 characters until the name
// fits with its terminator; empty when it can't be had.
[[nodiscard]] std::string ModuleFileName(HMODULE module = nullptr);

// A special folder through the shell, without a trailing separator; empty
// when the shell has none.
[[nodiscard]] std::string ShellFolder(int csidl);

}  // namespace orlix
