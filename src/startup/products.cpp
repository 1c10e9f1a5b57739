#include "startup/products.h"

#include <memory>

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

bool EndsTheListing(std::string_view name) {
  // No name has more UTF-16 units than bytes.
  return name.size() >= kKeyNameLimit && Utf16Length(name) >= kKeyNameLimit;
}

// Only the first line matters; a larger log is read no further.
constexpr std::size_t kProductLogReadLimit = 64 * 1024;

// Earlier launchers wrote one byte per character, which a name with a
// character above U+00FF can't be; that name is written as UTF-8, and so is a
// name whose bytes are no UTF-8 at all, as they came.
std::string ProductLogBytes(std::string_view keyName) {
  std::optional<std::string> singleByte = Utf8ToLatin1(keyName);
  return singleByte ? std::move(*singleByte) : std::string(keyName);
}

// Single-byte text is rarely valid UTF-8 (a letter above U+007F followed by
// the right continuation bytes), so the log's own bytes tell its form. A
// product whose name is no UTF-8 at all was written as it came, and is read
// so when no product has the single-byte reading's name.
std::string NameFromProductLog(const Services& services, std::string_view line) {
  if (IsValidUtf8(line))
    return std::string(line);
  std::string singleByte = Latin1ToUtf8(line);
  if (!IsProductRegistered(services, singleByte) && IsProductRegistered(services, line))
    return std::string(line);
  return singleByte;
}

std::string ProductLogFolder(const Services& services) {
  return GetCommonDataFolder(services) + "ORLIX" + kPathSeparator + "ORLIX Manual Launcher" +
         kPathSeparator;
}

}  // namespace

KeyNameFilter EntriesWorthListing(const FolderListing* baseListing) {
  if (baseListing == nullptr)
    return nullptr;
  return [baseListing](std::string_view name) {
    return baseListing->MayHold(name) || EndsTheListing(name);
  };
}

std::vector<std::string> EnumerateProducts(const Services& services, std::string_view languageCode,
                                           const std::function<void()>& secondListed) {
  std::vector<std::string> listed;
  const std::string manualBase = GetManualBase(services);
  // Listed once, the base answers for every product whose root is missing
  // without a lookup of its own; most entries of a large store are such,
  // and the store leaves them out before it orders the rest.
  const std::unique_ptr<FolderListing> baseListing = services.files.ListFolder(manualBase);
  std::vector<std::string> names =
      services.products.KeyNames(EntriesWorthListing(baseListing.get()));
  for (std::string& name : names) {
    if (EndsTheListing(name))
      break;
    if (ProductHasManualsBelow(services, manualBase, baseListing.get(), name, languageCode)) {
      listed.push_back(std::move(name));
      if (listed.size() == 2 && secondListed)
        secondListed();
    }
  }
  return listed;
}

bool IsProductRegistered(const Services& services, std::string_view keyName) {
  // The name is checked first, so the store is never asked here for one that isn't acceptable.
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
  // With "\" as the separator, "C:\A\B" becomes "C:\A\B\" and the prefixes "C:", "C:\A" and
  // "C:\A\B" are tried in turn. Parents come first because a folder can only be created in an
  // existing one.
  for (std::size_t end = full.find(kPathSeparator); end != std::string::npos;
       end = full.find(kPathSeparator, end + 1)) {
    const std::string_view prefix = std::string_view(full).substr(0, end);
    if (IsVolumePrefix(prefix) || services.files.IsFolder(prefix))
      continue;
    const bool last = end + 1 == full.size();
    // A failed level doesn't stop the loop; `created` keeps the latest attempt's result, normally
    // that of the last level.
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
  const std::string content = ProductLogBytes(keyName);
  // Whoever creates the log first makes it rewritable by every local user.
  if (!FileExists(services, path) && services.files.CreateSharedFile(path, content))
    return;
  static_cast<void>(services.files.RewriteFile(path, content));
}

std::optional<std::string> ReadProductLog(const Services& services) {
  const std::string path = ProductLogFolder(services) + "MODELLOG.TXT";
  std::optional<std::string> content =
      services.files.ReadFile(path, kProductLogReadLimit, Links::DontFollow);
  if (!content)
    return std::nullopt;
  std::string_view line(*content);
  const std::size_t lineEnd = line.find('\n');
  if (lineEnd != std::string_view::npos) {
    line = line.substr(0, lineEnd);
    if (!line.empty() && line.back() == '\r')
      line.remove_suffix(1);
  }
  return NameFromProductLog(services, line);
}

}  // namespace orlix
