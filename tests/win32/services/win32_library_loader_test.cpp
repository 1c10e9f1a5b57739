#include "platform/win32/win32_library_loader.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/win32/wide_text.h"
#include "platform/win32/win32_machine_folders.h"
#include "platform/win32/wow64.h"
#include "service_test_support.h"

namespace orlix {
namespace {

using ProbeFunction = int();

// A probe library, built next to this test program.
std::string ProbeLibrary(const std::string& name) {
  const std::string program = ModuleFileName();
  return program.substr(0, program.rfind('\\') + 1) + name + ".dll";
}

std::string ProbeCopy(int copy) {
  return ProbeLibrary("orlix_probe_library_" + std::to_string(copy));
}

void CopyTo(const std::string& from, const std::string& to) {
  ASSERT_TRUE(::CopyFileW(ToWide(from).c_str(), ToWide(to).c_str(), FALSE)) << to;
}

// A file copied into a folder of the machine, removed at the end of the
// scope (after the libraries loaded from it, declared later, are freed).
class PlacedFile {
 public:
  PlacedFile(const std::string& from, std::wstring to) : path_(std::move(to)) {
    if (!::CopyFileW(ToWide(from).c_str(), path_.c_str(), FALSE)) {
      error_ = ::GetLastError();
      path_.clear();
    }
  }
  ~PlacedFile() {
    if (!path_.empty())
      ::DeleteFileW(path_.c_str());
  }
  PlacedFile(const PlacedFile&) = delete;
  PlacedFile& operator=(const PlacedFile&) = delete;

  // 0 when the copy is there.
  [[nodiscard]] DWORD error() const { return error_; }

 private:
  std::wstring path_;
  DWORD error_ = 0;
};

// The process's PATH with a folder in front, until the end of the scope.
class PathPrepended {
 public:
  explicit PathPrepended(const std::wstring& folder) {
    const DWORD size = ::GetEnvironmentVariableW(L"PATH", nullptr, 0);
    previous_.resize(size);
    previous_.resize(::GetEnvironmentVariableW(L"PATH", previous_.data(), size));
    EXPECT_TRUE(::SetEnvironmentVariableW(L"PATH", (folder + L";" + previous_).c_str()));
  }
  ~PathPrepended() { ::SetEnvironmentVariableW(L"PATH", previous_.c_str()); }
  PathPrepended(const PathPrepended&) = delete;
  PathPrepended& operator=(const PathPrepended&) = delete;

 private:
  std::wstring previous_;
};

// The folders with a trailing separator. The 32-bit program's System32 is
// SysWOW64 under WoW64, which GetSystemDirectoryW does not say.
std::wstring SystemFolder() {
  wchar_t folder[MAX_PATH + 1] = {};
  if (RunsUnderWow64())
    ::GetSystemWow64DirectoryW(folder, MAX_PATH + 1);
  else
    ::GetSystemDirectoryW(folder, MAX_PATH + 1);
  return std::wstring(folder) + L"\\";
}
std::wstring WindowsFolder() {
  wchar_t folder[MAX_PATH + 1] = {};
  ::GetSystemWindowsDirectoryW(folder, MAX_PATH + 1);
  return std::wstring(folder) + L"\\";
}

// Runs in a working folder of its own, and goes back afterwards.
class Win32LibraryLoaderTest : public ::testing::Test {
 protected:
  Win32LibraryLoaderTest() {
    wchar_t previous[MAX_PATH] = {};
    ::GetCurrentDirectoryW(MAX_PATH, previous);
    previous_ = previous;
  }
  // This body runs before the members are destroyed, so the process has left the working folder
  // when ScratchFolder removes it; Windows does not delete a folder that is still a current one.
  ~Win32LibraryLoaderTest() override { ::SetCurrentDirectoryW(previous_.c_str()); }

  test::ScratchFolder program;
  test::ScratchFolder working;
  // The order of declaration matters: folders needs program's path, and loader is made from
  // folders.
  Win32MachineFolders folders{{program.Path("orlix-manuals.exe"), {}, {}}};
  std::unique_ptr<LibraryLoader> loader = MakeWin32LibraryLoader(folders);

 private:
  std::wstring previous_;
};

TEST_F(Win32LibraryLoaderTest, LoadsTheCopyInTheProgramsFolder) {
  CopyTo(ProbeCopy(1), program.Path("UTALLY7.dll"));
  CopyTo(ProbeCopy(2), working.Path("UTALLY7.dll"));
  ASSERT_TRUE(::SetCurrentDirectoryW(ToWide(working.Path("")).c_str()));
  const std::unique_ptr<SharedLibrary> library = loader->Load("UTALLY7.dll");
  ASSERT_NE(library, nullptr);
  auto* const probe = library->FunctionAs<ProbeFunction>("OrlixProbeCopy");
  ASSERT_NE(probe, nullptr);
  EXPECT_EQ(probe(), 1);
  EXPECT_EQ(library->FunctionAs<ProbeFunction>("CreateLogFile"), nullptr);
  // Fourteen letters, a NUL and an x make 16 bytes. Cut at the NUL, this would be the export found
  // above.
  EXPECT_EQ(library->Function(std::string("OrlixProbeCopy\0x", 16)), nullptr);
  EXPECT_EQ(library->Function(""), nullptr);
}

TEST_F(Win32LibraryLoaderTest, NeverLoadsFromTheWorkingFolder) {
  CopyTo(ProbeCopy(2), working.Path("UTALLY7.dll"));
  ASSERT_TRUE(::SetCurrentDirectoryW(ToWide(working.Path("")).c_str()));
  EXPECT_EQ(loader->Load("UTALLY7.dll"), nullptr);
  // The plain search would have taken it.
  const HMODULE planted = ::LoadLibraryW(L"UTALLY7.dll");
  EXPECT_NE(planted, nullptr);
  if (planted != nullptr)
    ::FreeLibrary(planted);
}

TEST_F(Win32LibraryLoaderTest, NeverLoadsFromThePath) {
  const std::string name = WideToUtf8(test::UniqueName(L"orlix-probe-path-")) + ".dll";
  CopyTo(ProbeCopy(2), working.Path(name));
  const PathPrepended path(ToWide(working.Path("")));
  EXPECT_EQ(loader->Load(name), nullptr);
  // The plain search would have taken it.
  const HMODULE planted = ::LoadLibraryW(ToWide(name).c_str());
  EXPECT_NE(planted, nullptr);
  if (planted != nullptr)
    ::FreeLibrary(planted);
}

// The program's folder, then System32 (SysWOW64 for the 32-bit program),
// then the Windows folder. A name of its own, so no other library of the
// machine is shadowed while the copies lie in the system's folders.
TEST_F(Win32LibraryLoaderTest, SearchesTheProgramsThenTheSystemThenTheWindowsFolder) {
  struct Case {
    const char* name;
    int inProgram, inSystem, inWindows;  // the copy placed there; 0 for none
    int loaded;                          // 0: nothing loads
  };
  const Case cases[] = {
      {"in all three", 1, 2, 3, 1},
      {"in the system and Windows folders", 0, 2, 3, 2},
      {"only in the system folder", 0, 2, 0, 2},
      {"only in the Windows folder", 0, 0, 3, 3},
      {"nowhere", 0, 0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::wstring name = test::UniqueName(L"orlix-probe-search-") + L".dll";
    std::vector<std::unique_ptr<PlacedFile>> placed;
    // The error of the copy, 0 when it is there or none is asked for.
    const auto place = [&](int copy, const std::wstring& path) -> DWORD {
      if (copy == 0)
        return 0;
      placed.push_back(std::make_unique<PlacedFile>(ProbeCopy(copy), path));
      return placed.back()->error();
    };
    ASSERT_EQ(place(c.inProgram, ToWide(program.Path(WideToUtf8(name)))), 0u);
    if (const DWORD error =
            place(c.inSystem, SystemFolder() + name) | place(c.inWindows, WindowsFolder() + name))
      GTEST_SKIP() << "the system's folders can't be written (error " << error
                   << "); run as an administrator";
    const std::unique_ptr<SharedLibrary> library = loader->Load(WideToUtf8(name));
    if (c.loaded == 0) {
      EXPECT_EQ(library, nullptr);
      continue;
    }
    ASSERT_NE(library, nullptr);
    auto* const probe = library->FunctionAs<ProbeFunction>("OrlixProbeCopy");
    ASSERT_NE(probe, nullptr);
    EXPECT_EQ(probe(), c.loaded);
  }
}

TEST_F(Win32LibraryLoaderTest, WhatTheLibraryNeedsComesFromItsFolderNotTheWorkingFolder) {
  CopyTo(ProbeLibrary("orlix_probe_dependent"), program.Path("UTALLY7.dll"));
  CopyTo(ProbeLibrary("orlix_probe_dependency"), working.Path("orlix_probe_dependency.dll"));
  ASSERT_TRUE(::SetCurrentDirectoryW(ToWide(working.Path("")).c_str()));
  // The dependency lies in the working folder alone at this point, so the whole load has to fail.
  EXPECT_EQ(loader->Load("UTALLY7.dll"), nullptr);

  CopyTo(ProbeLibrary("orlix_probe_dependency"), program.Path("orlix_probe_dependency.dll"));
  const std::unique_ptr<SharedLibrary> library = loader->Load("UTALLY7.dll");
  ASSERT_NE(library, nullptr);
  auto* const probe = library->FunctionAs<ProbeFunction>("OrlixProbeCopy");
  ASSERT_NE(probe, nullptr);
  EXPECT_EQ(probe(), 13);
}

TEST_F(Win32LibraryLoaderTest, OnlyAPlainFileNameIsLoaded) {
  CopyTo(ProbeCopy(1), program.Path("UTALLY7.dll"));
  CopyTo(ProbeCopy(2), working.Path("UTALLY7.dll"));
  ASSERT_TRUE(::SetCurrentDirectoryW(ToWide(working.Path("")).c_str()));
  // The last name is 11 characters, a NUL and two more, 14 in all; cut at the NUL it would be the
  // plain name that loads.
  for (const std::string& name :
       {std::string(".\\UTALLY7.dll"), std::string("./UTALLY7.dll"), working.Path("UTALLY7.dll"),
        std::string("C:UTALLY7.dll"), std::string(""), std::string("UTALLY7.dll\0.x", 14)}) {
    SCOPED_TRACE(name);
    EXPECT_EQ(loader->Load(name), nullptr);
  }
}

TEST_F(Win32LibraryLoaderTest, ASystemLibraryComesFromTheSystemFolder) {
  const std::unique_ptr<SharedLibrary> library = loader->Load("version.dll");
  ASSERT_NE(library, nullptr);
  EXPECT_NE(library->Function("GetFileVersionInfoW"), nullptr);
  EXPECT_EQ(loader->Load("no-such-library.dll"), nullptr);
}

}  // namespace
}  // namespace orlix
