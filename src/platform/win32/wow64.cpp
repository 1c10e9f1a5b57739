// Whether this is a 32-bit process on a 64-bit Windows, asked at run time.
// Lacks: any answer for other emulations (an x64 process on ARM64).
#include "platform/win32/wow64.h"

#include "platform/win32/unique_handle.h"

namespace orlix {

bool RunsUnderWow64() {
  using IsWow64ProcessFunction = BOOL WINAPI(HANDLE, PBOOL);
  auto* const isWow64 = ModuleFunction<IsWow64ProcessFunction>(L"kernel32", "IsWow64Process");
  BOOL wow64 = FALSE;
  return isWow64 != nullptr && isWow64(::GetCurrentProcess(), &wow64) != 0 && wow64 == 1;
}

}  // namespace orlix
