#include "startup/products.h"

#include "catalogue/catalogue_reader.h"
#include "catalogue/folders.h"
#include "catalogue/product_names.h"
#include "common/text.h"
#include "platform/file_system.h"
#include "platform/machine_folders.h"
#include "platform/paths.h"
#include "platform/product_store.h"

namespace orlix {

namespace {

// Names are read into a buffer of 260 characters.
constexpr std::size_t kKeyNameLimit = 260;

// Only the first line matters; a larger log is read no further.
constexpr std::size_t kProductLogReadLimit = 64 * 1024;

std::string ProductLogFolder(const Services& services) {
  return GetCommonDataFolder(services) + "ORLIX" + kPathSeparator + "ORLIX Manual Launcher" +
         kPathSeparator;
}

}  // namespace

std::vector<std::string> EnumerateProducts(const Services& services, std::string_view languageCode,
                                           const std::function<void()>& secondListed) {
  std::vector<std::string> listed;
  std::vector<std::string> names = services.products.KeyNames();
  if (names.empty())
    return listed;
  const std::string manualBase = GetManualBase(services);
  for (std::string& name : names) {
    if (Utf16Length(name) >= kKeyNameLimit)
      break;
    if (ProductHasManualsBelow(services, manualBase, name, languageCode)) {
      listed.push_back(std::move(name));
      if (listed.size() == 2 && secondListed)
        secondListed();
    }
  }
  return listed;
}

bool IsProductRegistered(const Services& services, std::string_view keyName) {
  return IsAcceptableKeyName(keyName) && services.products.Contains(keyName);
}

std::string GetCommonDataFolder(const Services& services) {
  std::string folder = services.folders.CommonDataFolder();
  if (!folder.empty())
    folder.push_back(kPathSeparator);
  return folder;
}

bool EnsureFolder(const Services& services, std::string_view path, FolderAccess access) {
  if (path.empty())
    return false;
  if (services.files.IsFolder(path))
    return true;
  std::string full(path);
  if (full.back() != kPathSeparator)
    full.push_back(kPathSeparator);
  bool created = false;
  for (std::size_t end = full.find(kPathSeparator); end != std::string::npos;
       end = full.find(kPathSeparator, end + 1)) {
    const std::string_view prefix = std::string_view(full).substr(0, end);
    if (IsVolumePrefix(prefix) || services.files.IsFolder(prefix))
      continue;
    const bool last = end + 1 == full.size();
    created = services.files.CreateFolder(prefix, last ? access : FolderAccess::EveryoneReads);
  }
  return created;
}

void WriteProductLog(const Services& services, std::string_view keyName) {
  if (GetCommonDataFolder(services).empty())
    return;
  const std::string folder = ProductLogFolder(services);
  // Every user may reach the log, and create it when it is missing.
  if (!EnsureFolder(services, folder, FolderAccess::EveryoneAdds))
    return;
  const std::string path = folder + "MODELLOG.TXT";
  // Whoever creates the log first makes it rewritable by every local user.
  if (!FileExists(services, path) && services.files.CreateSharedFile(path, keyName))
    return;
  static_cast<void>(services.files.RewriteFile(path, keyName));
}

std::optional<std::string> ReadProductLog(const Services& services) {
  const std::string path = ProductLogFolder(services) + "MODELLOG.TXT";
  std::optional<std::string> content =
      services.files.ReadFile(path, kProductLogReadLimit, Links::DontFollow);
  if (!content)
    return std::nullopt;
  const std::size_t lineEnd = content->find('\n');
  if (lineEnd == std::string::npos)
    return content;
  std::string line = content->substr(0, lineEnd);
  if (!line.empty() && line.back() == '\r')
    line.pop_back();
  return line;
}

}  // namespace orlix
