// The machine's places on Windows: GetModuleFileNameW for the program, the
// shell's CSIDL_COMMON_APPDATA and program-files folders (the 32-bit one for
// a 32-bit process on a 64-bit system). Lacks: any folder the shell does
// not know; the caller then falls back.
#include "platform/win32/win32_machine_folders.h"

#include <shlobj.h>

#include <utility>

#include "platform/win32/wide_text.h"
#include "platform/win32/wow64.h"

namespace orlix {

namespace {

constexpr DWORD kModuleNameStep = 64;
// The longest path the system hands out.
constexpr DWORD kModuleNameMost = 32768;

std::string WithoutTrailingSeparator(std::string folder) {
  while (!folder.empty() && (folder.back() == '\\' || folder.back() == '/'))
    folder.pop_back();
  return folder;
}

}  // namespace

std::string ModuleFileName(HMODULE module) {
  for (DWORD size = kModuleNameStep; size <= kModuleNameMost; size += kModuleNameStep) {
    std::wstring buffer(size, L'\0');
    const DWORD length = ::GetModuleFileNameW(module, buffer.data(), size);
    if (length == 0)
      return {};
    // A name that filled the whole buffer may have been cut.
    if (length < size) {
      buffer.resize(length);
      return ToUtf8(buffer);
    }
  }
  return {};
}

std::string ShellFolder(int csidl) {
  LPITEMIDLIST items = nullptr;
  if (FAILED(::SHGetSpecialFolderLocation(nullptr, csidl, &items)) || items == nullptr)
    return {};
  wchar_t path[MAX_PATH] = {};
  const BOOL found = ::SHGetPathFromIDListW(items, path);
  ::CoTaskMemFree(items);  // the shell's allocator
  if (found == FALSE)
    return {};
  return WithoutTrailingSeparator(ToUtf8(path));
}

Win32MachineFolders::Win32MachineFolders(MachineFoldersOptions options)
    : options_(std::move(options)) {
  options_.commonDataFolder = WithoutTrailingSeparator(std::move(options_.commonDataFolder));
  options_.programFilesFolder = WithoutTrailingSeparator(std::move(options_.programFilesFolder));
}

std::string Win32MachineFolders::ProgramFile() const {
  return options_.programFile.empty() ? ModuleFileName() : options_.programFile;
}

std::string Win32MachineFolders::CommonDataFolder() const {
  return options_.commonDataFolder.empty() ? ShellFolder(CSIDL_COMMON_APPDATA)
                                           : options_.commonDataFolder;
}

std::string Win32MachineFolders::ProgramFilesFolder() const {
  if (!options_.programFilesFolder.empty())
    return options_.programFilesFolder;
  return ShellFolder(RunsUnderWow64() ? CSIDL_PROGRAM_FILESX86 : CSIDL_PROGRAM_FILES);
}

}  // namespace orlix
