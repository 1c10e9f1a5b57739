#pragma once

#include <string>

namespace orlix {

// The machine's well-known places. Each is given without a trailing
// separator, or empty when it can't be determined.
class MachineFolders {
 public:
  virtual ~MachineFolders() = default;

  // The running program's own file, symbolic links resolved.
  [[nodiscard]] virtual std::string ProgramFile() const = 0;

  // Data shared by all users of the machine.
  [[nodiscard]] virtual std::string CommonDataFolder() const = 0;

  // Where programs are installed.
  [[nodiscard]] virtual std::string ProgramFilesFolder() const = 0;
};

}  // namespace orlix
