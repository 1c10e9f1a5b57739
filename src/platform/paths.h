#pragma once

#include <cstddef>
#include <string_view>

namespace orlix {

// How one platform writes paths. Both sets of rules are plain values, so that
// each can be checked on any build; the program uses kNativePaths.
struct PathRules {
  // The separator written between folders. Folder values that end in it are
  // appended to exactly as they stand.
  char separator;
  // Drive prefixes ("C:") and network shares ("\\server\share") name volumes.
  bool driveVolumes;

  [[nodiscard]] constexpr bool IsSeparator(char c) const {
    return c == separator || (driveVolumes && c == '/');
  }

  // A prefix of a path that names no folder to create: the file-system root
  // (the empty text before a leading separator) and, with drive volumes, a
  // drive or a network share or a leading part of one.
  [[nodiscard]] constexpr bool IsVolumePrefix(std::string_view prefix) const {
    if (prefix.empty())
      return true;
    if (!driveVolumes)
      return false;
    if (prefix.size() == 2 && prefix[1] == ':')
      return true;
    if (prefix.size() == 1 && prefix[0] == separator)
      return true;  // between the two separators that begin a share
    if (prefix.size() < 2 || prefix[0] != separator || prefix[1] != separator)
      return false;
    // "\\server" and "\\server\share", but no folder below the share.
    const std::size_t share = prefix.find(separator, 2);
    return share == std::string_view::npos ||
           prefix.find(separator, share + 1) == std::string_view::npos;
  }

  // The last part of a path: no folder and, with drive volumes, no drive.
  [[nodiscard]] constexpr std::string_view FileName(std::string_view path) const {
    if (driveVolumes && path.size() >= 2 && path[1] == ':')
      path.remove_prefix(2);
    for (std::size_t i = path.size(); i > 0; --i) {
      if (IsSeparator(path[i - 1]))
        return path.substr(i);
    }
    return path;
  }
};

inline constexpr PathRules kPosixPaths{'/', false};
inline constexpr PathRules kWindowsPaths{'\\', true};

#if defined(_WIN32)
inline constexpr PathRules kNativePaths = kWindowsPaths;
#else
inline constexpr PathRules kNativePaths = kPosixPaths;
#endif

inline constexpr char kPathSeparator = kNativePaths.separator;

[[nodiscard]] constexpr bool IsVolumePrefix(std::string_view prefix) {
  return kNativePaths.IsVolumePrefix(prefix);
}

}  // namespace orlix
