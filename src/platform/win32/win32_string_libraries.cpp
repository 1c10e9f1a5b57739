// LOCALIZE.DLL is mapped as data, never as code: it only carries strings,
// and a library planted in its place would otherwise run its entry point in
// the launcher. LoadStringW reads such a mapping the same way, block
// languages chosen by the system for the user's interface language. The
// loader trusts the offsets of a string table (one pointing outside the file
// faults under Wine), so the PE reader checks the mapped file first; the
// mapping keeps others from changing it in between.
#include "platform/win32/win32_string_libraries.h"

#include <windows.h>

#include <algorithm>
#include <climits>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "catalogue/pe_string_table.h"
#include "platform/win32/unique_handle.h"
#include "platform/win32/wide_text.h"

namespace orlix {

namespace {

class Win32StringTable final : public StringTable {
 public:
  explicit Win32StringTable(UniqueModule module) : module_(std::move(module)) {}

  [[nodiscard]] std::u16string Load(int id, std::size_t bufferChars) const override {
    // A size of 0 would ask for a pointer into the mapping instead of a copy.
    if (id < 0 || id > 0xFFFF || bufferChars == 0)
      return {};
    std::vector<wchar_t> buffer(std::min<std::size_t>(bufferChars, INT_MAX), L'\0');
    const int copied = ::LoadStringW(module_.get(), static_cast<UINT>(id), buffer.data(),
                                     static_cast<int>(buffer.size()));
    if (copied <= 0)
      return {};
    return {reinterpret_cast<const char16_t*>(buffer.data()), static_cast<std::size_t>(copied)};
  }

 private:
  UniqueModule module_;
};

class Win32StringLibraries final : public StringLibraries {
 public:
  explicit Win32StringLibraries(const FileSystem& files) : files_(files) {}

  [[nodiscard]] std::unique_ptr<StringTable> Open(std::string_view path) const override {
    const std::optional<std::wstring> name = ToWideName(path);
    if (path.empty() || !name)
      return nullptr;
    UniqueModule module(
        ::LoadLibraryExW(name->c_str(), nullptr,
                         LOAD_LIBRARY_AS_DATAFILE_EXCLUSIVE | LOAD_LIBRARY_AS_IMAGE_RESOURCE));
    if (!module)
      return nullptr;
    const std::optional<std::string> bytes =
        files_.ReadFile(path, kResourceLibraryByteLimit + 1, Links::Follow);
    if (!bytes || bytes->size() > kResourceLibraryByteLimit || !PeStringTable::Parse(*bytes))
      return nullptr;
    return std::make_unique<Win32StringTable>(std::move(module));
  }

 private:
  const FileSystem& files_;
};

}  // namespace

std::unique_ptr<StringLibraries> MakeWin32StringLibraries(const FileSystem& files) {
  return std::make_unique<Win32StringLibraries>(files);
}

}  // namespace orlix
