// The default application for PDF files and web addresses in the Windows
// end-to-end tests: registered as "recorder.exe" <kind> "%1", it appends one
// line "<kind>|<argument>" (UTF-8) per launch to the journal named by
// ORLIX_RECORDER_JOURNAL, and ends. Without the variable it records nothing.
// A GUI program, so no console window opens and takes the keyboard from the
// launcher.
#include <windows.h>
// After windows.h, which it needs.
#include <shellapi.h>

#include <string>

namespace {

std::string Utf8(const std::wstring& wide) {
  if (wide.empty())
    return {};
  const int size = WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()),
                                       nullptr, 0, nullptr, nullptr);
  std::string text(static_cast<std::size_t>(size), '\0');
  WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), text.data(), size,
                      nullptr, nullptr);
  return text;
}

}  // namespace

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
  int argc = 0;
  wchar_t** argv = CommandLineToArgvW(GetCommandLineW(), &argc);
  if (argv == nullptr)
    return 1;
  wchar_t journal[1024];
  const DWORD length = GetEnvironmentVariableW(L"ORLIX_RECORDER_JOURNAL", journal, 1024);
  if (length == 0 || length >= 1024)
    return 1;
  std::string line;
  for (int i = 1; i < argc; ++i) {
    if (i > 1)
      line += '|';
    line += Utf8(argv[i]);
  }
  LocalFree(argv);
  line += '\n';
  // Appends are whole lines even when two launches end at once.
  const HANDLE file = CreateFileW(journal, FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                  nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE)
    return 1;
  DWORD written = 0;
  const BOOL ok = WriteFile(file, line.data(), static_cast<DWORD>(line.size()), &written, nullptr);
  CloseHandle(file);
  return ok && written == line.size() ? 0 : 1;
}
