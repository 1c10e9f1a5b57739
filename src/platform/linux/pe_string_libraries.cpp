/*
 * Opens a string library by reading the whole file through the file system service and parsing its
 * bytes into a string table. Each successful open gives the caller a table of its own, and a file
 * that can't be read, is too large or doesn't parse gives null.
 */
#include "platform/linux/pe_string_libraries.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>

#include "catalogue/pe_string_table.h"

namespace orlix {

namespace {

class PeStringTableFile final : public StringTable {
 public:
  explicit PeStringTableFile(PeStringTable table) : table_(std::move(table)) {}

  [[nodiscard]] std::u16string Load(int id, std::size_t bufferChars) const override {
    return table_.Load(id, bufferChars);
  }

 private:
  PeStringTable table_;
};

class PeStringLibraries final : public StringLibraries {
 public:
  PeStringLibraries(const FileSystem& files, const UserLocale& locale)
      : files_(files), locale_(locale) {}

  [[nodiscard]] std::unique_ptr<StringTable> Open(std::string_view path) const override {
    // Asking for one byte past the limit tells a file of exactly the limit, which is accepted,
    // from a longer one.
    const std::optional<std::string> bytes =
        files_.ReadFile(path, kResourceLibraryByteLimit + 1, Links::Follow);
    if (!bytes || bytes->size() > kResourceLibraryByteLimit)
      return nullptr;
    // The resource loader picks each block's language by the user's interface
    // language, not by the launcher's language code.
    const auto userLanguage = static_cast<std::uint16_t>(locale_.DefaultLcid() & 0xFFFFu);
    // The mask keeps an LCID's language identifier and drops the sort order above it: 0x00010407
    // gives 0x0407.
    std::optional<PeStringTable> table = PeStringTable::Parse(*bytes, userLanguage);
    if (!table)
      return nullptr;
    return std::make_unique<PeStringTableFile>(std::move(*table));
  }

 private:
  // Held by reference, so both services must outlive this object.
  const FileSystem& files_;
  const UserLocale& locale_;
};

}  // namespace

std::unique_ptr<StringLibraries> MakePeStringLibraries(const FileSystem& files,
                                                       const UserLocale& locale) {
  return std::make_unique<PeStringLibraries>(files, locale);
}

}  // namespace orlix
