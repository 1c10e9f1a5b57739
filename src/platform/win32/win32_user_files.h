#pragma once

#include <memory>
#include <string>

#include "platform/user_files.h"

namespace orlix {

// The user's temporary files: GetTempPathW's folder unless one is given.
[[nodiscard]] std::unique_ptr<UserFiles> MakeWin32UserFiles(std::string tempFolder);

// GetTempPathW's answer without its trailing separator, asked again in a
// buffer of the size it names when the first is too small; empty when there
// is none.
[[nodiscard]] std::string TempPathFolder();

}  // namespace orlix
