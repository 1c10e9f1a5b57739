#include "service_test_support.h"

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/win32/wide_text.h"

namespace orlix::test {

bool RunsUnderWine() {
  const HMODULE ntdll = ::GetModuleHandleW(L"ntdll.dll");
  return ntdll != nullptr && ::GetProcAddress(ntdll, "wine_get_version") != nullptr;
}

std::wstring UniqueName(std::wstring_view prefix) {
  static std::atomic<unsigned> counter{0};
  return std::wstring(prefix) + std::to_wstring(::GetCurrentProcessId()) + L"-" +
         std::to_wstring(counter++);
}

TempFolder::TempFolder() {
  wchar_t temp[MAX_PATH + 1] = {};
  const DWORD length = ::GetTempPathW(MAX_PATH + 1, temp);
  path_ = ToUtf8(std::wstring_view(temp, length)) + ToUtf8(UniqueName(L"orlix-test-"));
  if (::CreateDirectoryW(ToWide(path_).c_str(), nullptr) == FALSE)
    ADD_FAILURE() << "no temporary folder " << path_;
}

TempFolder::~TempFolder() {
  std::error_code error;
  std::filesystem::remove_all(std::filesystem::path(ToWide(path_)), error);
}

std::string TempFolder::operator/(std::string_view name) const {
  return path_ + "\\" + std::string(name);
}

TestRegistryKey::TestRegistryKey() : path_(L"Software\\OrlixTests\\" + UniqueName(L"key-")) {
  HKEY key = nullptr;
  if (::RegCreateKeyExW(HKEY_CURRENT_USER, path_.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr,
                        &key, nullptr) != ERROR_SUCCESS) {
    ADD_FAILURE() << "no test registry key";
    return;
  }
  ::RegCloseKey(key);
}

TestRegistryKey::~TestRegistryKey() {
  static_cast<void>(::RegDeleteTreeW(HKEY_CURRENT_USER, path_.c_str()));
  static_cast<void>(::RegDeleteKeyW(HKEY_CURRENT_USER, path_.c_str()));
}

void TestRegistryKey::AddSubkey(const std::wstring& name) const {
  HKEY key = nullptr;
  const std::wstring path = path_ + L"\\" + name;
  if (::RegCreateKeyExW(HKEY_CURRENT_USER, path.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr,
                        &key, nullptr) != ERROR_SUCCESS) {
    ADD_FAILURE() << "no subkey";
    return;
  }
  ::RegCloseKey(key);
}

void WriteFile(const std::string& path, std::string_view content) {
  std::ofstream out(std::filesystem::path(ToWide(path)), std::ios::binary | std::ios::trunc);
  out.write(content.data(), static_cast<std::streamsize>(content.size()));
  if (!out)
    ADD_FAILURE() << "could not write " << path;
}

std::string ReadWholeFile(const std::string& path) {
  std::ifstream in(std::filesystem::path(ToWide(path)), std::ios::binary);
  std::ostringstream content;
  content << in.rdbuf();
  return content.str();
}

}  // namespace orlix::test
