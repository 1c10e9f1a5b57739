#pragma once

#include <windows.h>

#include <string_view>

#include "platform/file_system.h"

namespace orlix {

// FindFirstFileW, GetFileAttributesW, CreateDirectoryW and CreateFileW, with
// the system's own name rules (letter case ignored by the file system).
class Win32FileSystem final : public FileSystem {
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

// Writes all of it at the file's position; false when any write fails.
[[nodiscard]] bool WriteAll(HANDLE file, std::string_view content);

}  // namespace orlix
