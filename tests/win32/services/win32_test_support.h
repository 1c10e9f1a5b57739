#pragma once

#include <objbase.h>
#include <windows.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include "common/text.h"

// Small helpers of the Windows service tests: real files in a folder of
// their own, COM for the test's thread, and whether Wine answers in place of
// Windows.
namespace orlix::test {

// Wine's ntdll exports its version; Windows' does not.
inline bool RunningUnderWine() {
  const HMODULE ntdll = ::GetModuleHandleW(L"ntdll.dll");
  return ntdll != nullptr && ::GetProcAddress(ntdll, "wine_get_version") != nullptr;
}

// COM initialised for the thread, as the program's platform does.
class ComApartment {
 public:
  ComApartment() : initialised_(SUCCEEDED(::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED))) {}
  ~ComApartment() {
    if (initialised_)
      ::CoUninitialize();
  }
  ComApartment(const ComApartment&) = delete;
  ComApartment& operator=(const ComApartment&) = delete;
  [[nodiscard]] bool initialised() const { return initialised_; }

 private:
  bool initialised_;
};

// A fresh folder below the temporary folder, removed with everything in it.
class ScratchFolder {
 public:
  ScratchFolder() {
    wchar_t base[MAX_PATH + 1] = {};
    ::GetTempPathW(MAX_PATH + 1, base);
    path_ =
        std::filesystem::path(base) / (L"orlix-test-" + std::to_wstring(::GetCurrentProcessId()) +
                                       L"-" + std::to_wstring(counter_++));
    std::filesystem::remove_all(path_);
    std::filesystem::create_directories(path_);
  }
  ~ScratchFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;

  // The UTF-8 path of `name` inside the folder.
  [[nodiscard]] std::string Path(std::string_view name) const {
    return WideToUtf8((path_ / Utf8ToWide(name)).wstring());
  }
  // Writes `bytes` as they are and gives the file's UTF-8 path.
  std::string Write(std::string_view name, std::string_view bytes) const {
    const std::string path = Path(name);
    std::ofstream out(std::filesystem::path(Utf8ToWide(path)), std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return path;
  }

 private:
  static inline int counter_ = 0;
  std::filesystem::path path_;
};

}  // namespace orlix::test
