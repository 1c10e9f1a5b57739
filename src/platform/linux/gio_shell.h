#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "platform/application_chooser.h"
#include "platform/launch_token.h"
#include "platform/shell.h"

namespace orlix {

// Opens files with the default application of their content type and web
// addresses with the default handler of their scheme, through GIO. Where no
// application is associated and no desktop portal runs, the attempt that
// allows a user interface lets `chooser` (when given, and outliving the
// shell) offer the installed applications. Each launch is given a token of
// `tokens` when it has one (it must outlive the shell), else once the token
// this process was started with.
[[nodiscard]] std::unique_ptr<Shell> MakeGioShell(ApplicationChooser* chooser = nullptr,
                                                  LaunchTokenSource* tokens = nullptr);

struct ApplicationOffer {
  std::vector<std::string> ids;
  // How many of `ids`, first, are registered for the type.
  std::size_t forTheType = 0;
};

// The desktop ids of the applications offered for a file of `contentType`,
// in the order offered: those recommended for the type, the others that
// take it, then, apart, every other application that shows in menus, by
// name. Only applications that take files or addresses.
[[nodiscard]] ApplicationOffer ApplicationsToOffer(const std::string& contentType);

}  // namespace orlix
