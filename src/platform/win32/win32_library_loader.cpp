// Libraries for the launcher (the usage log's UTALLY7.dll): from the
// program's own folder by full path, what it needs in turn from that folder
// and the system folder, else the library itself from the system folder,
// else from the Windows folder by full path: the platform's own order
// without its working folder and PATH, where anybody may have put a file of
// that name.
#include "platform/win32/win32_library_loader.h"

#include <windows.h>

#include <string>
#include <utility>

#include "platform/win32/unique_handle.h"
#include "platform/win32/wide_text.h"

namespace orlix {

namespace {

// What the library needs in turn comes from its own folder and the system
// folder. Windows 7 without its loader update lacks those flags; it then
// takes the library's folder first in its older search, which still tries
// the working folder last.
UniqueModule LoadFromFolder(const std::wstring& path) {
  UniqueModule module(::LoadLibraryExW(
      path.c_str(), nullptr, LOAD_LIBRARY_SEARCH_DLL_LOAD_DIR | LOAD_LIBRARY_SEARCH_SYSTEM32));
  if (!module && ::GetLastError() == ERROR_INVALID_PARAMETER)
    module.Reset(::LoadLibraryExW(path.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH));
  return module;
}

class Win32SharedLibrary final : public SharedLibrary {
 public:
  explicit Win32SharedLibrary(UniqueModule module) : module_(std::move(module)) {}

  [[nodiscard]] AnyFunction Function(std::string_view name) const override {
    if (name.empty() || name.find('\0') != std::string_view::npos)
      return nullptr;
    const std::string symbol(name);
    return reinterpret_cast<AnyFunction>(::GetProcAddress(module_.get(), symbol.c_str()));
  }

 private:
  UniqueModule module_;
};

class Win32LibraryLoader final : public LibraryLoader {
 public:
  explicit Win32LibraryLoader(const MachineFolders& folders) : folders_(folders) {}

  [[nodiscard]] std::unique_ptr<SharedLibrary> Load(std::string_view fileName) const override {
    // Only a plain file name: a path could name the working folder or
    // another drive's.
    const std::optional<std::wstring> name = ToWideName(fileName);
    if (fileName.empty() || !name || name->find_first_of(L"\\/:") != std::wstring::npos)
      return nullptr;
    const std::wstring folder = ProgramFolder();
    if (!folder.empty()) {
      UniqueModule module = LoadFromFolder(folder + *name);
      if (module)
        return std::make_unique<Win32SharedLibrary>(std::move(module));
    }
    // System32, which WoW64 maps to SysWOW64 for the 32-bit program.
    UniqueModule module(::LoadLibraryExW(name->c_str(), nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32));
    if (!module) {
      const std::wstring windows = WindowsFolder();
      if (!windows.empty())
        module = LoadFromFolder(windows + *name);
    }
    if (!module)
      return nullptr;
    return std::make_unique<Win32SharedLibrary>(std::move(module));
  }

 private:
  // The program's folder with its trailing separator; empty unless the
  // program's name is a full one ("C:\..." or "\\server\...").
  [[nodiscard]] std::wstring ProgramFolder() const {
    const std::wstring program = ToWide(folders_.ProgramFile());
    const std::size_t separator = program.rfind(L'\\');
    if (!IsFullPath(program) || separator == std::wstring::npos)
      return {};
    return program.substr(0, separator + 1);
  }

  // The shared Windows folder with its trailing separator, or empty. Not
  // GetWindowsDirectoryW: on a terminal server that gives a program not
  // marked as aware of it a Windows folder of the user's own, which the user
  // may write.
  [[nodiscard]] static std::wstring WindowsFolder() {
    wchar_t folder[MAX_PATH + 1] = {};
    const UINT length = ::GetSystemWindowsDirectoryW(folder, MAX_PATH + 1);
    if (length == 0 || length > MAX_PATH)
      return {};
    std::wstring path(folder, length);
    if (!IsFullPath(path))
      return {};
    if (path.back() != L'\\')
      path += L'\\';
    return path;
  }

  const MachineFolders& folders_;
};

}  // namespace

std::unique_ptr<LibraryLoader> MakeWin32LibraryLoader(const MachineFolders& folders) {
  return std::make_unique<Win32LibraryLoader>(folders);
}

}  // namespace orlix
