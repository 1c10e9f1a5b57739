#pragma once

#include <memory>

#include "platform/launch_token.h"
#include "platform/shell.h"

namespace orlix {

// Opens files with the default application of their content type and web
// addresses with the default handler of their scheme, through GIO. Each
// launch is given a token of `tokens` when it has one (it must outlive the
// shell), else once the token this process was started with.
[[nodiscard]] std::unique_ptr<Shell> MakeGioShell(LaunchTokenSource* tokens = nullptr);

}  // namespace orlix
