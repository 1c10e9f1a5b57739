/*
 * Copies a probe library into a scratch folder, opens it through StringLibraries and reads its
 * string resources by number and length limit. An environment variable, cleared beforehand, serves
 * as the sign that code of the library ran.
 */
#include "platform/win32/win32_string_libraries.h"

#include <gtest/gtest.h>

#include "platform/win32/wide_text.h"
#include "platform/win32/win32_file_system.h"
#include "platform/win32/win32_machine_folders.h"
#include "service_test_support.h"

namespace orlix {
namespace {

std::string ProbeStrings() {
  const std::string program = ModuleFileName();
  return program.substr(0, program.rfind('\\') + 1) + "orlix_probe_strings.dll";
}

TEST(Win32StringLibraries, ReadsTheStringsOfALibraryWithoutRunningIt) {
  // Declared first and so removed last, after the table and libraries that may hold the file open.
  test::ScratchFolder program;
  const std::string path = program.Path("LOCALIZE.DLL");
  ASSERT_TRUE(::CopyFileW(ToWide(ProbeStrings()).c_str(), ToWide(path).c_str(), FALSE));
  ::SetEnvironmentVariableW(L"ORLIX_PROBE_STRINGS_RAN", nullptr);

  const Win32FileSystem files;
  const std::unique_ptr<StringLibraries> libraries = MakeWin32StringLibraries(files);
  const std::unique_ptr<StringTable> table = libraries->Open(path);
  ASSERT_NE(table, nullptr);
  EXPECT_EQ(table->Load(2002, 1024), u"Probe title");
  // The limit counts a terminating NUL, so 6 leaves room for the five letters of Probe.
  EXPECT_EQ(table->Load(2002, 6), u"Probe");
  // Five letters, a NUL and eight more characters make 14: a NUL inside a string does not end it.
  EXPECT_EQ(table->Load(2003, 1024), std::u16string(u"Probe\0with NUL", 14));
  EXPECT_EQ(table->Load(2004, 1024), u"");
  EXPECT_EQ(table->Load(2002, 0), u"");
  EXPECT_EQ(table->Load(-1, 1024), u"");
  // Zero means the variable is not set; even an empty value would give 1, for its NUL.
  EXPECT_EQ(::GetEnvironmentVariableW(L"ORLIX_PROBE_STRINGS_RAN", nullptr, 0), 0u);

  EXPECT_EQ(libraries->Open(program.Path("missing.dll")), nullptr);
  EXPECT_EQ(libraries->Open(std::string(path) + std::string("\0x", 2)), nullptr);
  EXPECT_EQ(libraries->Open(""), nullptr);
}

}  // namespace
}  // namespace orlix
