#pragma once

#include <memory>

#include "platform/diagnostics.h"

namespace orlix {

// Diagnostic lines, "orlix-manuals: " first, to the debugger's output and,
// when the program was given one, to standard error.
[[nodiscard]] std::unique_ptr<Diagnostics> MakeWin32Diagnostics();

}  // namespace orlix
