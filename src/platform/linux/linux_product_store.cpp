#include "platform/linux/linux_product_store.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unicode/uchar.h>

#include <algorithm>
#include <memory>
#include <utility>

#include "common/text.h"
#include "platform/linux/linux_file_system.h"

namespace orlix {

namespace {

bool IsFolderPath(const std::string& path) {
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// Windows' own upper-case table holds the simple mappings of Unicode 5.1
// that lead back to the same letter: the dotless i, the long s, the final
// sigma, the micro sign and the title-case digraphs stay as they are, and so
// do the letters of later versions (Georgian Mkhedruli, Cherokee).
bool InTheRegistrysTable(UChar32 c) {
  UVersionInfo age;
  u_charAge(c, age);
  return age[0] < 5 || (age[0] == 5 && age[1] <= 1);
}

char16_t RegistryUpper(char16_t unit) {
  // A unit of a surrogate pair is compared as it is.
  if (unit >= 0xD800 && unit <= 0xDFFF)
    return unit;
  const UChar32 upper = u_toupper(unit);
  if (upper == unit || upper > 0xFFFF || u_tolower(upper) != unit || !InTheRegistrysTable(unit) ||
      !InTheRegistrysTable(upper)) {
    return unit;
  }
  return static_cast<char16_t>(upper);
}

bool IsAscii(std::string_view name) {
  return std::all_of(name.begin(), name.end(),
                     [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

void AppendUnit(std::string& key, char16_t unit) {
  key.push_back(static_cast<char>(unit >> 8));
  key.push_back(static_cast<char>(unit & 0xFF));
}

// The registry compares names as UTF-16 units, each folded to upper case;
// equal ones are told apart by their bytes. Each unit is kept as two bytes,
// high first, then two zero bytes (no unit of a name is zero) and the name:
// one bytewise comparison of two keys orders them so, and fast.
std::string RegistryOrderKey(std::string_view name) {
  std::string key;
  key.reserve(3 * name.size() + 2);
  if (IsAscii(name)) {
    for (const char c : name)
      AppendUnit(key, static_cast<char16_t>(ToUpperAscii(c)));
  } else {
    for (const char16_t unit : Utf8ToUtf16(name))
      AppendUnit(key, RegistryUpper(unit));
  }
  AppendUnit(key, 0);
  key.append(name);
  return key;
}

}  // namespace

LinuxProductStore::LinuxProductStore(std::string storeFolder)
    : storeFolder_(std::move(storeFolder)) {}

std::vector<std::string> LinuxProductStore::KeyNames(const KeyNameFilter& keep) const {
  struct Entry {
    std::string key;
    std::size_t nameStart;
  };
  std::vector<Entry> entries;
  std::vector<std::string> names;
  const std::string folder = ResolvePathIgnoringCase(storeFolder_);
  const UniqueDir dir(::opendir(folder.c_str()));
  if (!dir)
    return names;
  while (const dirent* entry = ::readdir(dir.get())) {
    const std::string_view name(entry->d_name);
    // Asked first: most entries of a large store are unwanted, and then cost
    // neither a lookup nor an order key.
    if (name == "." || name == ".." || (keep && !keep(name)))
      continue;
    // The entry's own type spares a lookup of each of a large store's
    // folders; a link or a file system that gives no type is looked up.
    const bool isFolder =
        entry->d_type == DT_DIR || ((entry->d_type == DT_LNK || entry->d_type == DT_UNKNOWN) &&
                                    IsFolderPath(folder + "/" + std::string(name)));
    if (isFolder) {
      std::string key = RegistryOrderKey(name);
      const std::size_t nameStart = key.size() - name.size();
      entries.push_back({std::move(key), nameStart});
    }
  }
  std::sort(entries.begin(), entries.end(),
            [](const Entry& a, const Entry& b) { return a.key < b.key; });
  names.reserve(entries.size());
  for (const Entry& entry : entries)
    names.push_back(entry.key.substr(entry.nameStart));
  return names;
}

bool LinuxProductStore::Contains(std::string_view keyName) const {
  // A slash would reach past the store's direct children, "." and ".." name folders that are no
  // products, and a NUL would cut the path at c_str. The explicit length 2 keeps the NUL in the
  // search set.
  if (keyName.empty() || keyName == "." || keyName == ".." ||
      keyName.find_first_of(std::string_view("/\0", 2)) != std::string_view::npos) {
    return false;
  }
  return IsFolderPath(ResolvePathIgnoringCase(storeFolder_ + "/" + std::string(keyName)));
}

}  // namespace orlix
