// The baseline of the direct opening's benchmark under Wine: a program that
// only hands its argument to ShellExecuteExW with the verb "open", as the
// launcher's sole manual is opened, and ends.
#include <windows.h>
// After windows.h, which it needs.
#include <shellapi.h>

int WINAPI wWinMain(HINSTANCE /*instance*/, HINSTANCE /*previous*/, PWSTR /*commandLine*/,
                    int /*show*/) {
  int count = 0;
  LPWSTR* words = CommandLineToArgvW(GetCommandLineW(), &count);
  if (words == nullptr || count < 2)
    return 2;
  SHELLEXECUTEINFOW request{};
  request.cbSize = sizeof(request);
  request.fMask = SEE_MASK_NOCLOSEPROCESS | SEE_MASK_UNICODE | SEE_MASK_FLAG_NO_UI;
  request.lpVerb = L"open";
  request.lpFile = words[1];
  request.nShow = SW_SHOWNORMAL;
  const BOOL opened = ShellExecuteExW(&request);
  if (opened && request.hProcess != nullptr)
    CloseHandle(request.hProcess);
  LocalFree(words);
  return opened ? 0 : 1;
}
