#pragma once

#include <memory>

#include "platform/file_system.h"
#include "platform/string_library.h"

namespace orlix {

// Resource libraries mapped as data and read with LoadStringW, once the PE
// reader has found every string table inside the file.
[[nodiscard]] std::unique_ptr<StringLibraries> MakeWin32StringLibraries(const FileSystem& files);

}  // namespace orlix
