/*
 * Gives the service tests a registry key, names and file contents of their own. UniqueName
 * supplies the last part of the key's path, so test processes running side by side work below
 * different keys. The constructor creates the key, AddSubkey adds below it and the destructor
 * removes the tree; a creation that fails is reported as a test failure, not thrown.
 */
#include "service_test_support.h"

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/win32/wide_text.h"

namespace orlix::test {

// In process 12 the first call with "key-" gives key-12-0. The dash keeps process 12 with counter
// 34 apart from process 123 with counter 4.
std::wstring UniqueName(std::wstring_view prefix) {
  static std::atomic<unsigned> counter{0};
  return std::wstring(prefix) + std::to_wstring(::GetCurrentProcessId()) + L"-" +
         std::to_wstring(counter++);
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
  // Both results are dropped, since a key that is already gone is as good as deleted.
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

std::string ReadWholeFile(const std::string& path) {
  // Binary mode keeps CR LF pairs as they are on disk, so tests compare exact bytes.
  std::ifstream in(std::filesystem::path(ToWide(path)), std::ios::binary);
  std::ostringstream content;
  content << in.rdbuf();
  return content.str();
}

}  // namespace orlix::test
