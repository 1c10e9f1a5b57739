/*
 * Checks which folder a LibraryLoader takes a library from when several hold one of that name. The
 * fixture gives the loader a program path inside one scratch folder, and the tests copy probe
 * libraries there or into a second scratch folder. The files are put in place first, then the
 * second folder becomes the working folder, then the library is loaded. The number the probe
 * function returns tells which copy answered.
 */
#include "platform/win32/win32_library_loader.h"

#include <gtest/gtest.h>

#include "platform/win32/wide_text.h"
#include "platform/win32/win32_machine_folders.h"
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
