#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace orlix {

// The system's reader of INI-style settings files: sections in square
// brackets holding key=value lines.
class SettingsFileReader {
 public:
  virtual ~SettingsFileReader() = default;

  // What the reader copies into a buffer of `bufferChars` UTF-16 code units
  // for the key in the section of the file, with the empty text as the
  // default: the value, cut to at most bufferChars - 1 units. Empty when the
  // file, the section or the key is missing.
  [[nodiscard]] virtual std::u16string Read(std::string_view path, std::string_view section,
                                            std::string_view key,
                                            std::size_t bufferChars) const = 0;
};

}  // namespace orlix
