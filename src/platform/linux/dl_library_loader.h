#pragma once

#include <memory>

#include "platform/machine_folders.h"
#include "platform/shared_library.h"

namespace orlix {

// Loads libraries with dlopen: from the running program's folder first, then
// by bare name through the dynamic linker's own search.
[[nodiscard]] std::unique_ptr<LibraryLoader> MakeDlLibraryLoader(const MachineFolders& folders);

}  // namespace orlix
