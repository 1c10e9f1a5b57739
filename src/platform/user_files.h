#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace orlix {

// The user's own temporary files, which no other user may read, replace or
// redirect.
class UserFiles {
 public:
  virtual ~UserFiles() = default;

  // The user's temporary folder, without a trailing separator; empty when
  // there is none.
  [[nodiscard]] virtual std::string TempFolder() const = 0;

  // Makes sure the folder exists as a folder of this user that is neither a
  // link nor open to others, creating it when missing; false otherwise.
  [[nodiscard]] virtual bool EnsurePrivateFolder(std::string_view path) const = 0;

  // Removes whatever file is at the path, then creates it anew, exclusively,
  // without following links, readable by this user only.
  [[nodiscard]] virtual bool ReplacePrivateFile(std::string_view path,
                                                std::string_view content) const = 0;

  // Text in the locale's narrow encoding, as UTF-8.
  [[nodiscard]] virtual std::string NarrowToUtf8(std::string_view bytes) const = 0;
};

}  // namespace orlix
