// The user's temporary folder (GetTempPathW) and the private files in it:
// folders and files made with a descriptor that lets only this user in, and
// checked on the opened handle (no reparse point, this user's, nobody
// else's access) before they are trusted. Text in the ANSI code page is read
// with MultiByteToWideChar.
#include "platform/win32/win32_user_files.h"

#include <windows.h>

#include <climits>
#include <utility>

#include "platform/win32/unique_handle.h"
#include "platform/win32/wide_text.h"
#include "platform/win32/win32_file_system.h"
#include "platform/win32/win32_security.h"

namespace orlix {

namespace {

constexpr DWORD kTempPathBuffer = 260;

std::wstring WithoutTrailingSeparators(std::wstring path) {
  while (path.size() > 1 && (path.back() == L'\\' || path.back() == L'/'))
    path.pop_back();
  return path;
}

class Win32UserFiles final : public UserFiles {
 public:
  explicit Win32UserFiles(std::string tempFolder) : tempFolder_(std::move(tempFolder)) {
    while (tempFolder_.size() > 1 && (tempFolder_.back() == '\\' || tempFolder_.back() == '/'))
      tempFolder_.pop_back();
  }

  [[nodiscard]] std::string TempFolder() const override {
    return tempFolder_.empty() ? TempPathFolder() : tempFolder_;
  }

  [[nodiscard]] bool EnsurePrivateFolder(std::string_view path) const override {
    const std::optional<std::wstring> wide = ToWideName(path);
    if (path.empty() || !wide)
      return false;
    // "name\" would name what a link there points to.
    const std::wstring folder = WithoutTrailingSeparators(*wide);
    if (::GetFileAttributesW(folder.c_str()) == INVALID_FILE_ATTRIBUTES) {
      const DWORD error = ::GetLastError();
      if (error != ERROR_FILE_NOT_FOUND && error != ERROR_PATH_NOT_FOUND)
        return false;
      FileSecurity security = FileSecurity::CurrentUserOnly();
      if (!security.valid())
        return false;
      if (::CreateDirectoryW(folder.c_str(), security.Attributes()) == FALSE &&
          ::GetLastError() != ERROR_ALREADY_EXISTS) {
        return false;
      }
    }
    // Checked on the opened folder, so nothing can be swapped in between.
    const UniqueFile opened(::CreateFileW(
        folder.c_str(), READ_CONTROL | FILE_READ_ATTRIBUTES,
        FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
        FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
    BY_HANDLE_FILE_INFORMATION info{};
    return opened && ::GetFileInformationByHandle(opened.get(), &info) != FALSE &&
           (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0 &&
           (info.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) == 0 &&
           IsPrivateToCurrentUser(opened.get());
  }

  [[nodiscard]] bool ReplacePrivateFile(std::string_view path,
                                        std::string_view content) const override {
    const std::optional<std::wstring> file = ToWideName(path);
    if (path.empty() || !file || content.size() > static_cast<std::size_t>(LONG_MAX))
      return false;
    // DeleteFileW removes a link itself, never its target; what it can't
    // remove makes the exclusive creation below fail.
    static_cast<void>(::DeleteFileW(file->c_str()));
    FileSecurity security = FileSecurity::CurrentUserOnly();
    if (!security.valid())
      return false;
    UniqueFile created(
        ::CreateFileW(file->c_str(), GENERIC_WRITE, 0, security.Attributes(), CREATE_NEW,
                      FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
    if (!created)
      return false;
    const bool written = WriteAll(created.get(), content);
    // The close's result counts too: a delayed write error shows there.
    return ::CloseHandle(created.Release()) != FALSE && written;
  }

  [[nodiscard]] std::string NarrowToUtf8(std::string_view bytes) const override {
    return ToUtf8(ToWide(bytes, CP_ACP));
  }

 private:
  std::string tempFolder_;
};

}  // namespace

std::string TempPathFolder() {
  std::wstring buffer(kTempPathBuffer, L'\0');
  DWORD length = ::GetTempPathW(kTempPathBuffer, buffer.data());
  if (length > kTempPathBuffer) {
    buffer.assign(static_cast<std::size_t>(length) + 1, L'\0');
    length = ::GetTempPathW(static_cast<DWORD>(buffer.size()), buffer.data());
    if (length > buffer.size())
      return {};
  }
  if (length == 0)
    return {};
  buffer.resize(length);
  return ToUtf8(WithoutTrailingSeparators(std::move(buffer)));
}

std::unique_ptr<UserFiles> MakeWin32UserFiles(std::string tempFolder) {
  return std::make_unique<Win32UserFiles>(std::move(tempFolder));
}

}  // namespace orlix
