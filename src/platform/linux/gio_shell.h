#pragma once

#include <memory>

#include "platform/shell.h"

namespace orlix {

// Opens files with the default application of their content type and web
// addresses with the default handler of their scheme, through GIO.
[[nodiscard]] std::unique_ptr<Shell> MakeGioShell();

}  // namespace orlix
