#include "platform/linux/linux_product_store.h"

#include <dirent.h>
#include <sys/stat.h>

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

}  // namespace

LinuxProductStore::LinuxProductStore(std::string storeFolder)
    : storeFolder_(std::move(storeFolder)) {}

std::vector<std::string> LinuxProductStore::KeyNames() const {
  struct Entry {
    std::string upper;  // the registry's ordering folds ASCII letters to upper case
    std::string name;
  };
  std::vector<Entry> entries;
  std::vector<std::string> names;
  const std::string folder = ResolvePathIgnoringCase(storeFolder_);
  const UniqueDir dir(::opendir(folder.c_str()));
  if (!dir)
    return names;
  while (const dirent* entry = ::readdir(dir.get())) {
    const std::string_view name(entry->d_name);
    if (name == "." || name == "..")
      continue;
    if (IsFolderPath(folder + "/" + std::string(name)))
      entries.push_back({ToUpperAscii(name), std::string(name)});
  }
  std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
    return a.upper != b.upper ? a.upper < b.upper : a.name < b.name;
  });
  names.reserve(entries.size());
  for (Entry& entry : entries)
    names.push_back(std::move(entry.name));
  return names;
}

bool LinuxProductStore::Contains(std::string_view keyName) const {
  if (keyName.empty() || keyName == "." || keyName == ".." ||
      keyName.find_first_of(std::string_view("/\0", 2)) != std::string_view::npos) {
    return false;
  }
  return IsFolderPath(ResolvePathIgnoringCase(storeFolder_ + "/" + std::string(keyName)));
}

}  // namespace orlix
