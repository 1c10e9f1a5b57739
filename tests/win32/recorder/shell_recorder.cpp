// A program the shell tests register as the handler of a file type or a
// scheme: it appends its first argument, as UTF-16, to the file that
// ORLIX_SHELL_RECORD names, so a test can see what the shell started it for.
#include <windows.h>

#include <string>

int wmain(int argc, wchar_t** argv) {
  wchar_t record[MAX_PATH] = {};
  const DWORD length = ::GetEnvironmentVariableW(L"ORLIX_SHELL_RECORD", record, MAX_PATH);
  if (length == 0 || length >= MAX_PATH)
    return 2;
  std::wstring line = argc > 1 ? argv[1] : L"";
  line += L"\n";
  HANDLE file = ::CreateFileW(record, FILE_APPEND_DATA, FILE_SHARE_READ, nullptr, OPEN_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE)
    return 3;
  DWORD written = 0;
  const BOOL ok = ::WriteFile(file, line.data(), static_cast<DWORD>(line.size() * sizeof(wchar_t)),
                              &written, nullptr);
  ::CloseHandle(file);
  return ok != FALSE ? 0 : 4;
}
