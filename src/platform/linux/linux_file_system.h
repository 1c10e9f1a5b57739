#pragma once

#include <string>
#include <string_view>

#include "platform/file_system.h"
#include "platform/linux/unique_fd.h"

namespace orlix {

// The path as it exists on disk: each component that does not exist as
// written is matched against its folder's entries ignoring ASCII case (the
// exact name wins; among several others the first in byte order). Components
// that match nothing are kept as written.
[[nodiscard]] std::string ResolvePathIgnoringCase(std::string_view path);

// `*` and `?` as the Windows finder reads them, ignoring ASCII case.
[[nodiscard]] bool MatchesPattern(std::string_view pattern, std::string_view name);

// Opens a regular file for reading without blocking on FIFOs or devices; an
// invalid descriptor for anything else.
[[nodiscard]] UniqueFd OpenRegularForReading(const std::string& resolvedPath, Links links);

class LinuxFileSystem final : public FileSystem {
 public:
  [[nodiscard]] bool FindFirst(std::string_view path) const override;
  [[nodiscard]] bool IsFolder(std::string_view path) const override;
  [[nodiscard]] std::unique_ptr<FolderListing> ListFolder(std::string_view path) const override;
  [[nodiscard]] bool CreateFolder(std::string_view path, FolderAccess access) const override;
  [[nodiscard]] std::optional<std::string> ReadFile(std::string_view path, std::size_t maxBytes,
                                                    Links links) const override;
  [[nodiscard]] bool CreateSharedFile(std::string_view path,
                                      std::string_view content) const override;
  [[nodiscard]] bool RewriteFile(std::string_view path, std::string_view content) const override;
};

}  // namespace orlix
