#pragma once

#include <memory>
#include <string>

#include "platform/system_info.h"

namespace orlix {

// The operating system's version, a program file's version resource and the
// online hosts (the build's defaults unless given).
[[nodiscard]] std::unique_ptr<SystemInfo> MakeWin32SystemInfo(std::string redirectorHost,
                                                              std::string downloadHost);

// The FileVersion string of a file's version resource, from the first
// language and code page of its translation table that has one; empty when
// there is none.
[[nodiscard]] std::string FileVersionString(const std::string& file);

}  // namespace orlix
