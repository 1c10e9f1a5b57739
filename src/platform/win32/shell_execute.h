#pragma once

#include <memory>

#include "platform/shell.h"

namespace orlix {

// Opens files and web addresses with the verb "open" of ShellExecuteExW, the
// shell's own associations deciding the program.
[[nodiscard]] std::unique_ptr<Shell> MakeShellExecuteShell();

}  // namespace orlix
