#pragma once

#include <string_view>

namespace orlix {

// The separator of the platform's paths. Folder values that end in it are
// appended to exactly as they stand.
// FIXME: a Windows host sets this to '\\'.
inline constexpr char kPathSeparator = '/';

// A prefix of a path that names no folder to create: the file-system root
// (the empty text before a leading separator).
[[nodiscard]] constexpr bool IsVolumePrefix(std::string_view prefix) {
  return prefix.empty();
}

}  // namespace orlix
