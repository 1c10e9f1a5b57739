#pragma once

#include <memory>

#include "platform/file_system.h"
#include "platform/string_library.h"
#include "platform/user_locale.h"

namespace orlix {

// Resource libraries read as files by the PE reader: Linux can't load a
// Windows library, but the one LOCALIZE.DLL serves every platform.
[[nodiscard]] std::unique_ptr<StringLibraries> MakePeStringLibraries(const FileSystem& files,
                                                                     const UserLocale& locale);

}  // namespace orlix
