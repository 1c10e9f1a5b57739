#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>

// The string resources of a Windows PE image (PE32 or PE32+), read from the
// file's bytes the way LoadLibraryW and LoadStringW see them, so that one
// resource library serves every platform. The image is never mapped or run.
// Every offset and length is checked against the file and its sections, and
// the resource tree is walked to its fixed depth of three with a bounded
// number of entries, so a damaged file is refused rather than read past or
// looped over.
namespace orlix {

// Larger files are no resource library of ours; reading one whole would only
// cost memory.
inline constexpr std::size_t kResourceLibraryByteLimit = std::size_t{64} << 20;

class PeStringTable {
 public:
  // Nothing when the bytes are no sound PE image or any of its string
  // tables, in any language, is damaged: such a file counts as a library
  // that can't be loaded. A sound
  // image without resources is a loadable library whose strings are all
  // missing. Each block of 16 strings is taken in the language the resource
  // loader would pick for a user interface in `userLanguage` (a Windows
  // language identifier; 0 when the language is unknown): that language,
  // else its primary language with the neutral sublanguage, else the neutral
  // language, else the primary language's main sublanguage, else English
  // (United States), else the first language the block holds.
  [[nodiscard]] static std::optional<PeStringTable> Parse(std::string_view bytes,
                                                          std::uint16_t userLanguage = 0);

  // String `id` as LoadStringW copies it into a buffer of `bufferChars`
  // UTF-16 code units: at most bufferChars - 1 of them, embedded NULs kept;
  // empty when the string is missing or empty.
  [[nodiscard]] std::u16string Load(int id, std::size_t bufferChars = 1024) const;

 private:
  struct Location {
    std::size_t offset;  // of the first code unit in `image_`
    std::size_t units;
  };

  class Walker;

  PeStringTable() = default;

  // The strings point into this copy; blocks may share data, so copying the
  // strings out one by one could cost far more than the file.
  std::string image_;
  std::map<std::uint16_t, Location> strings_;
};

}  // namespace orlix
