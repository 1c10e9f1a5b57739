#pragma once

#include <windows.h>

#include <string>
#include <string_view>

#include "win32_test_support.h"

// What the Windows service tests add to the shared helpers: a registry key
// of their own, removed afterwards.
namespace orlix::test {

// HKEY_CURRENT_USER\Software\OrlixTests\<unique>, deleted with its subkeys.
class TestRegistryKey {
 public:
  TestRegistryKey();
  ~TestRegistryKey();
  TestRegistryKey(const TestRegistryKey&) = delete;
  TestRegistryKey& operator=(const TestRegistryKey&) = delete;

  // Below HKEY_CURRENT_USER.
  [[nodiscard]] const std::wstring& path() const { return path_; }
  void AddSubkey(const std::wstring& name) const;

 private:
  std::wstring path_;
};

// Unique within this machine's test runs: the process id and a counter.
std::wstring UniqueName(std::wstring_view prefix);

// Empty when it can't be read.
std::string ReadWholeFile(const std::string& path);

}  // namespace orlix::test
