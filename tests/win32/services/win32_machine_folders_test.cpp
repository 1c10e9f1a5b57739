#include "platform/win32/win32_machine_folders.h"

#include <gtest/gtest.h>

#include "platform/win32/wide_text.h"
#include "service_test_support.h"

namespace orlix {
namespace {

TEST(Win32MachineFolders, TheProgramFileIsTheWholeNameOfTheRunningProgram) {
  const Win32MachineFolders folders({});
  const std::string program = folders.ProgramFile();
  // Longer than the first buffer of 64 characters, so the buffer grew.
  ASSERT_GT(program.size(), 64u) << program;
  EXPECT_TRUE(program.ends_with("\\test_win32_services.exe")) << program;
  EXPECT_NE(::GetFileAttributesW(ToWide(program).c_str()), INVALID_FILE_ATTRIBUTES);
}

TEST(Win32MachineFolders, ShellFoldersComeWithoutATrailingSeparator) {
  const Win32MachineFolders folders({});
  for (const std::string& folder : {folders.CommonDataFolder(), folders.ProgramFilesFolder()}) {
    SCOPED_TRACE(folder);
    ASSERT_GT(folder.size(), 3u);
    EXPECT_NE(folder.back(), '\\');
    const DWORD attributes = ::GetFileAttributesW(ToWide(folder).c_str());
    EXPECT_TRUE(attributes != INVALID_FILE_ATTRIBUTES &&
                (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0);
  }
  if (test::RunningUnderWine()) {
    EXPECT_EQ(folders.CommonDataFolder(), "C:\\ProgramData");
    EXPECT_EQ(folders.ProgramFilesFolder(), "C:\\Program Files");
  }
}

TEST(Win32MachineFolders, RelocatedFoldersTakeThePlaceOfTheMachines) {
  const Win32MachineFolders folders(
      {"C:\\Tests\\Launcher\\orlix-manuals.exe", "C:\\Tests\\Data\\", "C:\\Tests\\Programs"});
  EXPECT_EQ(folders.ProgramFile(), "C:\\Tests\\Launcher\\orlix-manuals.exe");
  EXPECT_EQ(folders.CommonDataFolder(), "C:\\Tests\\Data");
  EXPECT_EQ(folders.ProgramFilesFolder(), "C:\\Tests\\Programs");
}

}  // namespace
}  // namespace orlix
