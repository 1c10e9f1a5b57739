// A small Windows program that exercises the end-to-end suite's doubles the
// way the launcher meets them, so the suite can check its own set-up:
//   probe usage <library>   loads the library with LoadLibraryW and calls its
//                           four entry points once each
//   probe open <target>     ShellExecuteExW "open" on a file or an address
//   probe window <title>    shows a window of that title whose client area
//                           is 720 x 530, until Escape closes it
//   probe access <file> <out>  writes the rights the file's access list
//                           allows Everyone to <out>, in hexadecimal
//   probe grant <file>      creates the file with an access list that grants
//                           Everyone full access
//   probe locale <file>     writes the user's locale, language, nation and
//                           code page, in hexadecimal, to the file
// Exit code 0 when every step succeeded.
#include <windows.h>
// After windows.h, which it needs.
#include <shellapi.h>
// After windows.h too.
#include <aclapi.h>
#include <sddl.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <cwchar>
#include <optional>

namespace {

// The convention the suite's UTALLY7.dll was built with.
#if defined(ORLIX_USAGE_LOG_STDCALL)
#define ORLIX_USAGE_LOG_CALL __stdcall
#else
#define ORLIX_USAGE_LOG_CALL
#endif

using IncrementLogFile = std::int32_t(ORLIX_USAGE_LOG_CALL*)(const wchar_t*, const wchar_t*,
                                                             std::int32_t, const wchar_t*,
                                                             std::int32_t, std::int32_t,
                                                             std::int32_t);
using CreateLogFile = std::int32_t(ORLIX_USAGE_LOG_CALL*)(const wchar_t*, const wchar_t*,
                                                          std::int32_t, const std::int32_t*,
                                                          const wchar_t*, std::int32_t,
                                                          std::int32_t);
using ReadLog = std::int32_t(ORLIX_USAGE_LOG_CALL*)(const wchar_t*, const wchar_t*, std::int32_t*,
                                                    std::int32_t*, std::int32_t, std::int32_t);
using SetLogValue = std::int32_t(ORLIX_USAGE_LOG_CALL*)(const wchar_t*, const wchar_t*,
                                                        std::int32_t, std::int32_t, const wchar_t*,
                                                        std::int32_t);

template <typename Function>
Function Entry(HMODULE library, const char* name) {
  // A function pointer from GetProcAddress has to be cast to its real type.
  return reinterpret_cast<Function>(reinterpret_cast<void*>(GetProcAddress(library, name)));
}

int Usage(const wchar_t* path) {
  const HMODULE library = LoadLibraryW(path);
  if (library == nullptr)
    return 2;
  const auto increment = Entry<IncrementLogFile>(library, "IncrementLogFile");
  const auto create = Entry<CreateLogFile>(library, "CreateLogFile");
  const auto read = Entry<ReadLog>(library, "ReadLog");
  const auto set = Entry<SetLogValue>(library, "SetLogValue");
  int result = 0;
  if (increment == nullptr || create == nullptr || read == nullptr || set == nullptr) {
    result = 3;
  } else {
    const std::int32_t items[3] = {7, 8, 9};
    std::int32_t count = 24;
    std::int32_t values[24] = {};
    increment(L"XP-100", L"ESMANUAL.LOG", 5, L"1252", 24, 0, 1);
    create(L"XP-100", L"ESMANUAL.LOG", 3, items, L"1252", 24, 0);
    read(L"XP-100", L"ESMANUAL.LOG", &count, values, 0, 24);
    set(L"XP-100", L"ESMANUAL.LOG", 2, values[1], L"\u00e9", 24);
  }
  FreeLibrary(library);
  return result;
}

int Open(const wchar_t* target) {
  SHELLEXECUTEINFOW info{};
  info.cbSize = sizeof info;
  info.fMask = SEE_MASK_NOCLOSEPROCESS | SEE_MASK_FLAG_NO_UI;
  info.lpVerb = L"open";
  info.lpFile = target;
  info.nShow = SW_SHOWNORMAL;
  if (!ShellExecuteExW(&info))
    return 4;
  if (info.hProcess != nullptr) {
    WaitForSingleObject(info.hProcess, 20000);
    CloseHandle(info.hProcess);
  }
  return 0;
}

bool WriteText(const wchar_t* path, const char* text) {
  const HANDLE file =
      CreateFileW(path, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE)
    return false;
  DWORD written = 0;
  const BOOL ok = WriteFile(file, text, static_cast<DWORD>(std::strlen(text)), &written, nullptr);
  CloseHandle(file);
  return ok != FALSE;
}

// The rights the file's access list allows Everyone, all entries together;
// empty when the list can't be read.
std::optional<DWORD> EveryonesRights(const wchar_t* path) {
  PACL acl = nullptr;
  PSECURITY_DESCRIPTOR descriptor = nullptr;
  if (GetNamedSecurityInfoW(path, SE_FILE_OBJECT, DACL_SECURITY_INFORMATION, nullptr, nullptr, &acl,
                            nullptr, &descriptor) != ERROR_SUCCESS)
    return std::nullopt;
  PSID everyone = nullptr;
  DWORD rights = 0;
  if (acl == nullptr) {
    rights = GENERIC_ALL;  // no list: everyone may do everything
  } else if (ConvertStringSidToSidW(L"S-1-1-0", &everyone)) {
    for (DWORD i = 0; i < acl->AceCount; ++i) {
      void* entry = nullptr;
      if (!GetAce(acl, i, &entry))
        continue;
      auto* allowed = static_cast<ACCESS_ALLOWED_ACE*>(entry);
      // The entry's SID follows its mask in place.
      if (allowed->Header.AceType == ACCESS_ALLOWED_ACE_TYPE &&
          EqualSid(&allowed->SidStart, everyone))
        rights |= allowed->Mask;
    }
    LocalFree(everyone);
  }
  LocalFree(descriptor);
  return rights;
}

int Access(const wchar_t* path, const wchar_t* out) {
  const std::optional<DWORD> rights = EveryonesRights(path);
  char text[32] = "unreadable";
  if (rights)
    std::snprintf(text, sizeof text, "%08lx", *rights);
  return WriteText(out, text) ? 0 : 5;
}

int Grant(const wchar_t* path) {
  PSECURITY_DESCRIPTOR descriptor = nullptr;
  if (!ConvertStringSecurityDescriptorToSecurityDescriptorW(L"D:(A;;FA;;;WD)", SDDL_REVISION_1,
                                                            &descriptor, nullptr))
    return 5;
  SECURITY_ATTRIBUTES attributes{sizeof attributes, descriptor, FALSE};
  const HANDLE file = CreateFileW(path, GENERIC_WRITE, 0, &attributes, CREATE_ALWAYS,
                                  FILE_ATTRIBUTE_NORMAL, nullptr);
  LocalFree(descriptor);
  if (file == INVALID_HANDLE_VALUE)
    return 5;
  CloseHandle(file);
  return 0;
}

int Locale(const wchar_t* path) {
  wchar_t text[128];
  std::swprintf(text, 128, L"%04lx %04x %lx %u", GetUserDefaultLCID(),
                static_cast<unsigned>(GetUserDefaultLangID()), GetUserGeoID(GEOCLASS_NATION),
                GetACP());
  char bytes[128];
  WideCharToMultiByte(CP_UTF8, 0, text, -1, bytes, 128, nullptr, nullptr);
  return WriteText(path, bytes) ? 0 : 5;
}

LRESULT CALLBACK WindowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_KEYDOWN && wParam == VK_ESCAPE) {
    DestroyWindow(window);
    return 0;
  }
  if (message == WM_DESTROY) {
    PostQuitMessage(0);
    return 0;
  }
  return DefWindowProcW(window, message, wParam, lParam);
}

int Window(const wchar_t* title) {
  WNDCLASSW windowClass{};
  windowClass.lpfnWndProc = WindowProcedure;
  windowClass.hInstance = GetModuleHandleW(nullptr);
  windowClass.lpszClassName = L"OrlixProbe";
  if (RegisterClassW(&windowClass) == 0)
    return 6;
  constexpr DWORD kStyle = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX;
  RECT frame{0, 0, 720, 530};
  AdjustWindowRect(&frame, kStyle, FALSE);
  const HWND window = CreateWindowW(L"OrlixProbe", title, kStyle, CW_USEDEFAULT, CW_USEDEFAULT,
                                    frame.right - frame.left, frame.bottom - frame.top, nullptr,
                                    nullptr, windowClass.hInstance, nullptr);
  if (window == nullptr)
    return 6;
  ShowWindow(window, SW_SHOWNORMAL);
  MSG message;
  while (GetMessageW(&message, nullptr, 0, 0) > 0) {
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
  return 0;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc == 4 && std::wcscmp(argv[1], L"access") == 0)
    return Access(argv[2], argv[3]);
  if (argc != 3)
    return 1;
  if (std::wcscmp(argv[1], L"usage") == 0)
    return Usage(argv[2]);
  if (std::wcscmp(argv[1], L"open") == 0)
    return Open(argv[2]);
  if (std::wcscmp(argv[1], L"window") == 0)
    return Window(argv[2]);
  if (std::wcscmp(argv[1], L"grant") == 0)
    return Grant(argv[2]);
  if (std::wcscmp(argv[1], L"locale") == 0)
    return Locale(argv[2]);
  return 1;
}
