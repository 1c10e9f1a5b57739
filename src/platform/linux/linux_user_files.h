#pragma once

#include <memory>
#include <string>

#include "platform/linux/linux_platform.h"
#include "platform/user_files.h"

namespace orlix {

struct UserFilesOptions {
  std::string xdgRuntimeDir;  // $XDG_RUNTIME_DIR
  std::string tmpDir;         // $TMPDIR
  LocaleVariables locale;     // its LC_CTYPE side names the narrow encoding
};

[[nodiscard]] std::unique_ptr<UserFiles> MakeLinuxUserFiles(const UserFilesOptions& options);

}  // namespace orlix
