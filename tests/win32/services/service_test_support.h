#pragma once

#include <windows.h>

#include <string>
#include <string_view>

// What the Windows service tests share: a folder and a registry key of
// their own, removed afterwards, and whether Wine runs them.
namespace orlix::test {

// True under Wine, whose ntdll exports wine_get_version.
bool RunsUnderWine();

// A new folder below the user's temporary folder, removed with all it holds.
class TempFolder {
 public:
  TempFolder();
  ~TempFolder();
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  // Without a trailing separator.
  [[nodiscard]] const std::string& path() const { return path_; }
  // The path of a name inside it.
  [[nodiscard]] std::string operator/(std::string_view name) const;

 private:
  std::string path_;
};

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

void WriteFile(const std::string& path, std::string_view content);
// Empty when it can't be read.
std::string ReadWholeFile(const std::string& path);

}  // namespace orlix::test
