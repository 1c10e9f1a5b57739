// The installed products from the registry (RegOpenKeyExW, RegEnumKeyExW).
// Lacks: values and deeper keys, which the launcher never reads.
#include "platform/win32/win32_product_store.h"

#include <utility>

#include "platform/win32/unique_handle.h"
#include "platform/win32/wide_text.h"
#include "platform/win32/wow64.h"

namespace orlix {

namespace {

// Registry key names are at most 255 characters, so every one fits.
constexpr DWORD kKeyNameBuffer = 260;

REGSAM ReadAccess() {
  return RunsUnderWow64() ? KEY_READ | KEY_WOW64_64KEY : KEY_READ;
}

}  // namespace

Win32ProductStore::Win32ProductStore(HKEY root, std::wstring keyPath)
    : root_(root), keyPath_(std::move(keyPath)) {}

std::vector<std::string> Win32ProductStore::KeyNames(const KeyNameFilter& keep) const {
  std::vector<std::string> names;
  UniqueKey key;
  if (::RegOpenKeyExW(root_, keyPath_.c_str(), 0, ReadAccess(), key.Receive()) != ERROR_SUCCESS)
    return names;
  for (DWORD index = 0;; ++index) {
    wchar_t name[kKeyNameBuffer] = {};
    DWORD length = kKeyNameBuffer;
    if (::RegEnumKeyExW(key.get(), index, name, &length, nullptr, nullptr, nullptr, nullptr) !=
        ERROR_SUCCESS) {
      break;
    }
    // The registry gives its own order: filtering spares no ordering here.
    std::string keyName = ToUtf8(std::wstring_view(name, length));
    if (!keep || keep(keyName))
      names.push_back(std::move(keyName));
  }
  return names;
}

bool Win32ProductStore::Contains(std::string_view keyName) const {
  // A "\" would address a deeper key, and an empty name the products key
  // itself.
  const std::optional<std::wstring> name = ToWideName(keyName);
  if (keyName.empty() || !name || name->find(L'\\') != std::wstring::npos)
    return false;
  UniqueKey key;
  const std::wstring path = keyPath_ + L"\\" + *name;
  return ::RegOpenKeyExW(root_, path.c_str(), 0, ReadAccess(), key.Receive()) == ERROR_SUCCESS;
}

}  // namespace orlix
