// Files and folders through the W file API. A shared file is created once
// with a descriptor that grants every user full access; a rewrite then goes
// over the file in place, so that access stays. Neither a rewrite nor a
// read that asks not to follow links goes through a reparse point
// (symbolic link, junction) at the path itself, nor rewrites a file that has
// a second name; nothing is created or rewritten below a folder that is a
// reparse point. Lacks: a guard against a folder swapped for a junction
// between that check and the write; folder listings (a name's lookup here
// follows the volume's own case table, short names and the trimming of
// trailing periods, which a listing would have to copy), so each name below
// a folder is looked up on its own.
#include "platform/win32/win32_file_system.h"

#include <algorithm>
#include <climits>

#include "platform/win32/unique_handle.h"
#include "platform/win32/wide_text.h"
#include "platform/win32/win32_security.h"

namespace orlix {

namespace {

bool EndsWithSeparator(std::string_view path) {
  return !path.empty() && (path.back() == '\\' || path.back() == '/');
}

// No folder on the way to the path's last component is a reparse point: in
// the all-users data folder any user may plant a junction in place of a
// folder of the launcher's, to send its writes elsewhere. The volume ("C:",
// "\\server\share") is not looked at.
bool NoReparsePointAbove(const std::wstring& path) {
  std::size_t start = 0;
  if (path.size() >= 2 && path[1] == L':') {
    start = 2;
  } else if (path.starts_with(L"\\\\")) {
    const std::size_t share = path.find_first_of(L"\\/", 2);
    start = share == std::wstring::npos ? share : path.find_first_of(L"\\/", share + 1);
    if (start == std::wstring::npos)
      return true;  // the share itself
  }
  for (std::size_t end = path.find_first_of(L"\\/", start + 1); end != std::wstring::npos;
       end = path.find_first_of(L"\\/", end + 1)) {
    const std::wstring folder = path.substr(0, end);
    const DWORD attributes = ::GetFileAttributesW(folder.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0)
      return false;
  }
  return true;
}

// A plain file on a disk, not a folder, device or pipe.
bool IsRegularFile(HANDLE file, const BY_HANDLE_FILE_INFORMATION& info) {
  return ::GetFileType(file) == FILE_TYPE_DISK &&
         (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

}  // namespace

bool WriteAll(HANDLE file, std::string_view content) {
  while (!content.empty()) {
    const auto chunk = static_cast<DWORD>(std::min<std::size_t>(content.size(), 1u << 20));
    DWORD written = 0;
    if (::WriteFile(file, content.data(), chunk, &written, nullptr) == FALSE || written == 0)
      return false;
    content.remove_prefix(written);
  }
  return true;
}

bool Win32FileSystem::FindFirst(std::string_view path) const {
  if (path.empty() || EndsWithSeparator(path))
    return false;
  const std::optional<std::wstring> name = ToWideName(path);
  if (!name)
    return false;
  WIN32_FIND_DATAW found{};
  const UniqueFind find(::FindFirstFileW(name->c_str(), &found));
  return find.valid();
}

bool Win32FileSystem::IsFolder(std::string_view path) const {
  const std::optional<std::wstring> name = ToWideName(path);
  if (path.empty() || !name)
    return false;
  const DWORD attributes = ::GetFileAttributesW(name->c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

std::unique_ptr<FolderListing> Win32FileSystem::ListFolder(std::string_view /*path*/) const {
  return nullptr;
}

bool Win32FileSystem::CreateFolder(std::string_view path, FolderAccess /*access*/) const {
  // Folders inherit their access from the folder above: the all-users data
  // folder already lets every user add files of their own.
  const std::optional<std::wstring> name = ToWideName(path);
  if (path.empty() || EndsWithSeparator(path) || !name || !NoReparsePointAbove(*name))
    return false;
  return ::CreateDirectoryW(name->c_str(), nullptr) != FALSE;
}

std::optional<std::string> Win32FileSystem::ReadFile(std::string_view path, std::size_t maxBytes,
                                                     Links links) const {
  const std::optional<std::wstring> name = ToWideName(path);
  if (path.empty() || !name)
    return std::nullopt;
  DWORD flags = FILE_ATTRIBUTE_NORMAL;
  if (links == Links::DontFollow)
    flags |= FILE_FLAG_OPEN_REPARSE_POINT;
  const UniqueFile file(::CreateFileW(name->c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                      OPEN_EXISTING, flags, nullptr));
  if (!file)
    return std::nullopt;
  BY_HANDLE_FILE_INFORMATION info{};
  if (::GetFileInformationByHandle(file.get(), &info) == FALSE || !IsRegularFile(file.get(), info))
    return std::nullopt;
  if (links == Links::DontFollow && (info.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0)
    return std::nullopt;
  std::string content;
  char buffer[16384];
  while (content.size() < maxBytes) {
    const auto want = static_cast<DWORD>(std::min(sizeof buffer, maxBytes - content.size()));
    DWORD got = 0;
    if (::ReadFile(file.get(), buffer, want, &got, nullptr) == FALSE)
      return std::nullopt;
    if (got == 0)
      break;
    content.append(buffer, got);
  }
  return content;
}

bool Win32FileSystem::CreateSharedFile(std::string_view path, std::string_view content) const {
  const std::optional<std::wstring> name = ToWideName(path);
  if (path.empty() || EndsWithSeparator(path) || !name || !NoReparsePointAbove(*name))
    return false;
  FileSecurity security = FileSecurity::EveryoneFullAccess();
  if (!security.valid())
    return false;
  // CREATE_NEW fails on whatever is there, a link included.
  const UniqueFile file(
      ::CreateFileW(name->c_str(), GENERIC_WRITE | DELETE, FILE_SHARE_READ, security.Attributes(),
                    CREATE_NEW, FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
  if (!file)
    return false;
  if (WriteAll(file.get(), content))
    return true;
  // Removed through its handle, so only the file made here goes.
  FILE_DISPOSITION_INFO disposition{};
  disposition.DeleteFile = TRUE;
  ::SetFileInformationByHandle(file.get(), FileDispositionInfo, &disposition, sizeof disposition);
  return false;
}

bool Win32FileSystem::RewriteFile(std::string_view path, std::string_view content) const {
  const std::optional<std::wstring> name = ToWideName(path);
  if (path.empty() || !name || content.size() >= static_cast<std::size_t>(LONG_MAX) ||
      !NoReparsePointAbove(*name)) {
    return false;
  }
  // The reparse point itself is opened, never what it points to, so that it
  // can be seen and refused.
  const UniqueFile file(
      ::CreateFileW(name->c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                    FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
  if (!file)
    return false;
  BY_HANDLE_FILE_INFORMATION info{};
  // A second name would make this the rewrite of some other file.
  if (::GetFileInformationByHandle(file.get(), &info) == FALSE ||
      !IsRegularFile(file.get(), info) ||
      (info.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0 || info.nNumberOfLinks != 1) {
    return false;
  }
  // The new content and a line end over the old in one write, and only then
  // cut to its length: a reader of the first line finds the new content even
  // when the cut never comes, and an end in between never leaves the file
  // empty.
  const std::string line = std::string(content) + '\n';
  if (!WriteAll(file.get(), line))
    return false;
  LARGE_INTEGER end{};
  end.QuadPart = static_cast<LONGLONG>(content.size());
  return ::SetFilePointerEx(file.get(), end, nullptr, FILE_BEGIN) != FALSE &&
         ::SetEndOfFile(file.get()) != FALSE;
}

}  // namespace orlix
