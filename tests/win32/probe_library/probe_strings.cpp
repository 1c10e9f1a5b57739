// A resource library that also carries code: loading it to run would tell,
// through a variable of the process's environment.
#include <windows.h>

BOOL WINAPI DllMain(HINSTANCE, DWORD reason, LPVOID) {
  if (reason == DLL_PROCESS_ATTACH)
    ::SetEnvironmentVariableW(L"ORLIX_PROBE_STRINGS_RAN", L"1");
  return TRUE;
}
