#pragma once

#include <memory>
#include <string>

#include "platform/linux/unique_fd.h"
#include "platform/machine_folders.h"
#include "platform/shared_library.h"

namespace orlix {

// A library loaded from one file, and the descriptor it was loaded through.
// The loaded object is known by that descriptor's name, so the descriptor
// stays open as long as the object is loaded: no other file may come by
// the same name meanwhile.
struct LibraryFile {
  void* handle = nullptr;  // null when nothing was loaded
  UniqueFd fd;
  // Why nothing was loaded, for a diagnostic line; empty when loaded.
  std::string error;
};

// Loads the regular file at `path` and nothing else: it is opened without
// blocking and checked first, and then that very file is loaded, so a pipe
// or a device there never blocks and no file put in its place meanwhile is
// loaded instead.
[[nodiscard]] LibraryFile LoadLibraryFile(const std::string& path);

// Unloads it; the descriptor is closed unless the object stays loaded all
// the same (one that may not be unloaded, or that another still needs).
void UnloadLibraryFile(LibraryFile& file);

// Loads libraries with dlopen: from the running program's folder first, then
// by bare name through the dynamic linker's own search.
[[nodiscard]] std::unique_ptr<LibraryLoader> MakeDlLibraryLoader(const MachineFolders& folders);

}  // namespace orlix
