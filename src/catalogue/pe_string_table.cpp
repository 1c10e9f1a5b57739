#include "catalogue/pe_string_table.h"

#include <algorithm>
#include <array>
#include <vector>

namespace orlix {

namespace {

constexpr std::uint16_t kDosMagic = 0x5A4D;      // "MZ"
constexpr std::uint32_t kPeMagic = 0x00004550u;  // "PE\0\0"
constexpr std::size_t kDosHeaderSize = 0x40;
constexpr std::size_t kPeOffsetField = 0x3C;
constexpr std::size_t kCoffHeaderSize = 20;
constexpr std::size_t kSectionHeaderSize = 40;
constexpr std::size_t kDirectoryHeaderSize = 16;
constexpr std::size_t kDirectoryEntrySize = 8;
constexpr std::size_t kDataEntrySize = 16;
constexpr std::uint16_t kPe32Magic = 0x10B;
constexpr std::uint16_t kPe32PlusMagic = 0x20B;
// Offsets of NumberOfRvaAndSizes in the two optional header forms.
constexpr std::size_t kPe32DirectoryCountField = 92;
constexpr std::size_t kPe32PlusDirectoryCountField = 108;
constexpr std::uint32_t kResourceDirectoryIndex = 2;
constexpr std::uint32_t kStringType = 6;  // RT_STRING
// On a name: the entry is named, not numbered. On a target: it leads to a
// directory, not to a data entry.
constexpr std::uint32_t kHighBit = 0x80000000u;
constexpr std::size_t kStringsPerBlock = 16;
// A language identifier's low ten bits name the primary language; 0 is
// LANG_NEUTRAL with SUBLANG_NEUTRAL.
constexpr std::uint16_t kPrimaryLanguageMask = 0x03FF;
constexpr std::uint16_t kNeutralLanguage = 0;
constexpr std::uint16_t kDefaultSublanguage = 0x0400;  // SUBLANG_DEFAULT << 10
constexpr std::uint16_t kEnglishUnitedStates = 0x0409;
// Block n holds the ids 16 (n - 1) to 16 (n - 1) + 15, so 4096 blocks hold
// every id a string can have.
constexpr std::uint32_t kLastBlock = 4096;
// A real string library visits a few hundred entries; directories that share
// their children in a damaged file could make even a fixed-depth walk visit
// billions.
constexpr std::size_t kEntryBudget = std::size_t{1} << 20;

// Little-endian reads of a file whose ranges the caller has checked.
class Bytes {
 public:
  explicit Bytes(std::string_view bytes) : bytes_(bytes) {}

  [[nodiscard]] bool Has(std::uint64_t offset, std::uint64_t length) const {
    return offset <= bytes_.size() && length <= bytes_.size() - offset;
  }

  [[nodiscard]] std::uint16_t U16(std::size_t offset) const {
    return static_cast<std::uint16_t>(Byte(offset) | (Byte(offset + 1) << 8));
  }

  [[nodiscard]] std::uint32_t U32(std::size_t offset) const {
    return static_cast<std::uint32_t>(U16(offset)) |
           (static_cast<std::uint32_t>(U16(offset + 2)) << 16);
  }

 private:
  [[nodiscard]] unsigned Byte(std::size_t offset) const {
    return static_cast<unsigned char>(bytes_[offset]);
  }

  std::string_view bytes_;
};

struct Section {
  std::uint32_t address;
  std::uint32_t mappedSize;  // the part of the section that the file supplies
  std::uint32_t fileOffset;
};

// A stretch of the file: from an address to the end of its section.
struct Region {
  std::size_t begin;
  std::size_t size;

  [[nodiscard]] bool Contains(std::uint64_t offset, std::uint64_t length) const {
    return offset <= size && length <= size - offset;
  }
};

struct ImageLayout {
  std::vector<Section> sections;
  std::uint32_t resourceAddress = 0;  // 0: the image has no resources
};

// The headers a loader checks before it maps an image.
std::optional<ImageLayout> ReadLayout(const Bytes& file) {
  if (!file.Has(0, kDosHeaderSize) || file.U16(0) != kDosMagic)
    return std::nullopt;
  const std::uint32_t pe = file.U32(kPeOffsetField);
  if (!file.Has(pe, 4 + kCoffHeaderSize) || file.U32(pe) != kPeMagic)
    return std::nullopt;
  const std::size_t coff = std::size_t{pe} + 4;
  const std::uint16_t sectionCount = file.U16(coff + 2);
  const std::uint16_t optionalSize = file.U16(coff + 16);
  const std::size_t optional = coff + kCoffHeaderSize;
  if (optionalSize < 2 || !file.Has(optional, optionalSize))
    return std::nullopt;

  std::size_t countField = 0;
  switch (file.U16(optional)) {
    case kPe32Magic:
      countField = kPe32DirectoryCountField;
      break;
    case kPe32PlusMagic:
      countField = kPe32PlusDirectoryCountField;
      break;
    default:
      return std::nullopt;
  }
  if (optionalSize < countField + 4)
    return std::nullopt;

  ImageLayout layout;
  if (file.U32(optional + countField) > kResourceDirectoryIndex) {
    const std::size_t entry = countField + 4 + kDirectoryEntrySize * kResourceDirectoryIndex;
    if (optionalSize < entry + kDirectoryEntrySize)
      return std::nullopt;
    layout.resourceAddress = file.U32(optional + entry);
  }

  const std::size_t table = optional + optionalSize;
  if (!file.Has(table, std::uint64_t{sectionCount} * kSectionHeaderSize))
    return std::nullopt;
  layout.sections.reserve(sectionCount);
  for (std::size_t i = 0; i < sectionCount; ++i) {
    const std::size_t header = table + i * kSectionHeaderSize;
    const std::uint32_t virtualSize = file.U32(header + 8);
    const std::uint32_t address = file.U32(header + 12);
    const std::uint32_t rawSize = file.U32(header + 16);
    const std::uint32_t rawOffset = file.U32(header + 20);
    // A loader refuses a section whose data the file doesn't hold, as in a
    // truncated download.
    if (rawSize != 0 && !file.Has(rawOffset, rawSize))
      return std::nullopt;
    const std::uint32_t mapped = virtualSize == 0 ? rawSize : std::min(virtualSize, rawSize);
    layout.sections.push_back({address, mapped, rawOffset});
  }
  return layout;
}

std::optional<Region> MapAddress(const std::vector<Section>& sections, std::uint32_t address) {
  for (const Section& section : sections) {
    if (address >= section.address && address - section.address < section.mappedSize) {
      const std::uint32_t into = address - section.address;
      return Region{std::size_t{section.fileOffset} + into, std::size_t{section.mappedSize} - into};
    }
  }
  return std::nullopt;
}

}  // namespace

// Walks type 6, then every block, then one language of each, as LoadStringW
// would for each id, and records where each non-empty string lies.
class PeStringTable::Walker {
 public:
  Walker(const Bytes& file, const std::vector<Section>& sections, Region resources,
         std::uint16_t userLanguage, std::map<std::uint16_t, Location>& strings)
      : file_(file),
        sections_(sections),
        resources_(resources),
        preferred_(PreferredLanguages(userLanguage)),
        strings_(strings) {}

  [[nodiscard]] bool Walk() {
    const std::optional<Directory> types = OpenDirectory(0);
    if (!types)
      return false;
    std::optional<std::uint32_t> stringTypeTarget;
    for (std::size_t i = 0; i < types->count && !stringTypeTarget; ++i) {
      const std::optional<Entry> entry = ReadEntry(*types, i);
      if (!entry)
        return false;
      if (entry->name == kStringType)
        stringTypeTarget = entry->target;
    }
    if (!stringTypeTarget)
      return true;

    const std::optional<Directory> blocks = OpenSubdirectory(*stringTypeTarget);
    if (!blocks)
      return false;
    std::vector<bool> seen(kLastBlock + 1, false);
    for (std::size_t i = 0; i < blocks->count; ++i) {
      const std::optional<Entry> block = ReadEntry(*blocks, i);
      if (!block)
        return false;
      // Named blocks (high bit) and numbers outside 1 to 4096 no id reaches;
      // of duplicates, the first counts.
      if (block->name == 0 || block->name > kLastBlock || seen[block->name])
        continue;
      seen[block->name] = true;
      std::optional<std::uint32_t> language;
      std::vector<std::uint32_t> others;
      if (!ChooseLanguage(block->target, language, others))
        return false;
      if (language && !ReadBlock(block->name, *language, strings_))
        return false;
      // The system's own loader may choose another of them, trusting its
      // offsets: none may lie outside the file.
      std::map<std::uint16_t, Location> unused;
      for (const std::uint32_t target : others) {
        if (!ReadBlock(block->name, target, unused))
          return false;
      }
    }
    return true;
  }

 private:
  struct Directory {
    std::size_t firstEntry;  // file offset
    std::size_t count;
  };

  struct Entry {
    std::uint32_t name;
    std::uint32_t target;
  };

  [[nodiscard]] std::optional<Directory> OpenDirectory(std::uint32_t offset) const {
    if (!resources_.Contains(offset, kDirectoryHeaderSize))
      return std::nullopt;
    const std::size_t header = resources_.begin + offset;
    const std::size_t count = std::size_t{file_.U16(header + 12)} + file_.U16(header + 14);
    if (!resources_.Contains(std::uint64_t{offset} + kDirectoryHeaderSize,
                             std::uint64_t{count} * kDirectoryEntrySize)) {
      return std::nullopt;
    }
    return Directory{header + kDirectoryHeaderSize, count};
  }

  [[nodiscard]] std::optional<Directory> OpenSubdirectory(std::uint32_t target) const {
    if ((target & kHighBit) == 0)
      return std::nullopt;
    return OpenDirectory(target & ~kHighBit);
  }

  [[nodiscard]] std::optional<Entry> ReadEntry(const Directory& directory, std::size_t index) {
    if (++visited_ > kEntryBudget)
      return std::nullopt;
    const std::size_t at = directory.firstEntry + index * kDirectoryEntrySize;
    return Entry{file_.U32(at), file_.U32(at + 4)};
  }

  // The target of the best of the preferred languages that the block has,
  // else of its first numbered language, else none, and the targets of its
  // other numbered languages; false when the directory is damaged. Of
  // duplicates, the first counts.
  [[nodiscard]] bool ChooseLanguage(std::uint32_t blockTarget, std::optional<std::uint32_t>& chosen,
                                    std::vector<std::uint32_t>& others) {
    const std::optional<Directory> languages = OpenSubdirectory(blockTarget);
    if (!languages)
      return false;
    std::size_t chosenRank = preferred_.size();
    for (std::size_t i = 0; i < languages->count; ++i) {
      const std::optional<Entry> language = ReadEntry(*languages, i);
      if (!language)
        return false;
      if ((language->name & kHighBit) != 0)
        continue;
      const auto rank = static_cast<std::size_t>(
          std::find(preferred_.begin(), preferred_.end(), language->name) - preferred_.begin());
      if (!chosen || rank < chosenRank) {
        if (chosen)
          others.push_back(*chosen);
        chosen = language->target;
        chosenRank = rank;
      } else {
        others.push_back(language->target);
      }
    }
    return true;
  }

  // The block's 16 counted strings; all of them must lie inside its data.
  [[nodiscard]] bool ReadBlock(std::uint32_t block, std::uint32_t target,
                               std::map<std::uint16_t, Location>& strings) const {
    if ((target & kHighBit) != 0 || !resources_.Contains(target, kDataEntrySize))
      return false;
    const std::size_t entry = resources_.begin + target;
    const std::uint32_t size = file_.U32(entry + 4);
    const std::optional<Region> data = MapAddress(sections_, file_.U32(entry));
    if (!data || !data->Contains(0, size))
      return false;

    std::size_t at = data->begin;
    const std::size_t end = data->begin + size;
    for (std::size_t k = 0; k < kStringsPerBlock; ++k) {
      if (end - at < 2)
        return false;
      const std::size_t units = file_.U16(at);
      at += 2;
      if ((end - at) / 2 < units)
        return false;
      if (units > 0) {
        const auto id = static_cast<std::uint16_t>((block - 1) * kStringsPerBlock + k);
        strings.emplace(id, Location{at, units});
      }
      at += 2 * units;
    }
    return true;
  }

  const Bytes& file_;
  const std::vector<Section>& sections_;
  Region resources_;
  using Preferences = std::array<std::uint32_t, 5>;

  // The order in which LoadStringW's loader looks for a block's language:
  // the user's interface language, its primary language alone, the neutral
  // language, the primary language's main sublanguage (Windows gives a user
  // of a country without an interface language of its own, such as German
  // (Austria), the main one), English (United States); then the first the
  // block lists. Here the user's and the system's defaults are one locale.
  [[nodiscard]] static Preferences PreferredLanguages(std::uint16_t user) {
    const auto primary = static_cast<std::uint16_t>(user & kPrimaryLanguageMask);
    const std::uint16_t main =
        primary == kNeutralLanguage ? kNeutralLanguage : primary | kDefaultSublanguage;
    return {user, primary, kNeutralLanguage, main, kEnglishUnitedStates};
  }

  Preferences preferred_;
  std::map<std::uint16_t, Location>& strings_;
  std::size_t visited_ = 0;
};

std::optional<PeStringTable> PeStringTable::Parse(std::string_view bytes,
                                                  std::uint16_t userLanguage) {
  const Bytes file(bytes);
  const std::optional<ImageLayout> layout = ReadLayout(file);
  if (!layout)
    return std::nullopt;
  PeStringTable table;
  if (layout->resourceAddress == 0)
    return table;
  const std::optional<Region> resources = MapAddress(layout->sections, layout->resourceAddress);
  if (!resources)
    return std::nullopt;
  Walker walker(file, layout->sections, *resources, userLanguage, table.strings_);
  if (!walker.Walk())
    return std::nullopt;
  if (!table.strings_.empty())
    table.image_.assign(bytes);
  return table;
}

std::u16string PeStringTable::Load(int id, std::size_t bufferChars) const {
  if (id < 0 || id > 0xFFFF || bufferChars == 0)
    return {};
  const auto found = strings_.find(static_cast<std::uint16_t>(id));
  if (found == strings_.end())
    return {};
  const Location& location = found->second;
  const std::size_t units = std::min(location.units, bufferChars - 1);
  const Bytes image(image_);
  std::u16string text(units, u'\0');
  for (std::size_t i = 0; i < units; ++i) {
    text[i] = static_cast<char16_t>(image.U16(location.offset + 2 * i));
  }
  return text;
}

}  // namespace orlix
