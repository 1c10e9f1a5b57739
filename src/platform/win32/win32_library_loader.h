#pragma once

#include <memory>

#include "platform/machine_folders.h"
#include "platform/shared_library.h"

namespace orlix {

// LoadLibraryExW of the file in the program's folder, by its full path, then
// of the bare name from the system folder (SysWOW64 for the 32-bit program),
// then of the file in the Windows folder, by its full path; neither it nor
// what it needs is taken from the working folder or the PATH.
[[nodiscard]] std::unique_ptr<LibraryLoader> MakeWin32LibraryLoader(const MachineFolders& folders);

}  // namespace orlix
