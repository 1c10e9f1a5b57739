#pragma once

#include <memory>

#include "platform/diagnostics.h"

namespace orlix {

// Diagnostic lines on standard error, "orlix-manuals: " first, where a
// desktop session's journal keeps what a program started from a menu says.
[[nodiscard]] std::unique_ptr<Diagnostics> MakeStderrDiagnostics();

}  // namespace orlix
