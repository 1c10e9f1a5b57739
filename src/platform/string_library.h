#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

namespace orlix {

// The string table of a resource library, as the system's resource loader
// reads it for this user's interface language.
class StringTable {
 public:
  virtual ~StringTable() = default;

  // String `id` as copied into a buffer of `bufferChars` UTF-16 code units:
  // at most bufferChars - 1 of them, embedded NULs kept; empty when the
  // string is missing or empty.
  [[nodiscard]] virtual std::u16string Load(int id, std::size_t bufferChars) const = 0;
};

class StringLibraries {
 public:
  virtual ~StringLibraries() = default;

  // The library at that full path, loaded for its resources only: none of
  // its code runs. Null when it can't be loaded.
  [[nodiscard]] virtual std::unique_ptr<StringTable> Open(std::string_view path) const = 0;
};

}  // namespace orlix
