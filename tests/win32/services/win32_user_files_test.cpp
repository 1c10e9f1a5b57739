/*
 * Checks the per-user files of the launcher: the temporary folder, private folders and files, and
 * the conversion of narrow text. Tests work in a scratch folder, plant something at a path, call
 * the service and then look at the disk through the Windows API. Success is reported as a bool,
 * and in the refused cases the tests expect false and no exception.
 */
#include "platform/win32/win32_user_files.h"

#include <gtest/gtest.h>

#include "platform/win32/unique_handle.h"
#include "platform/win32/wide_text.h"
#include "platform/win32/win32_security.h"
#include "service_test_support.h"

namespace orlix {
namespace {

using test::ScratchFolder;

TEST(Win32UserFiles, TheTempFolderIsTheSystemsWithoutItsSeparator) {
  wchar_t buffer[MAX_PATH + 1] = {};
  const DWORD length = ::GetTempPathW(MAX_PATH + 1, buffer);
  ASSERT_GT(length, 1u);
  std::wstring expected(buffer, length - 1);
  EXPECT_EQ(MakeWin32UserFiles({})->TempFolder(), ToUtf8(expected));
  EXPECT_EQ(MakeWin32UserFiles("C:\\Tests\\Temp\\")->TempFolder(), "C:\\Tests\\Temp");
}

class Win32UserFilesTest : public ::testing::Test {
 protected:
  ScratchFolder dir;
  std::unique_ptr<UserFiles> files = MakeWin32UserFiles({});
};

TEST_F(Win32UserFilesTest, APrivateFolderIsMadeOnceAndKept) {
  const std::string outer = dir.Path("ORLIX");
  const std::string inner = outer + "\\INITEMP";
  // The outer folder has to come first, because one call makes a single level; the path below a
  // missing folder fails further down.
  EXPECT_TRUE(files->EnsurePrivateFolder(outer));
  EXPECT_TRUE(files->EnsurePrivateFolder(inner + "\\"));
  EXPECT_TRUE(files->EnsurePrivateFolder(inner));
  const DWORD attributes = ::GetFileAttributesW(ToWide(inner).c_str());
  EXPECT_TRUE(attributes != INVALID_FILE_ATTRIBUTES &&
              (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0);
  EXPECT_FALSE(files->EnsurePrivateFolder(dir.Path("missing\\below")));
  EXPECT_FALSE(files->EnsurePrivateFolder(""));
}

TEST_F(Win32UserFilesTest, WhatIsNoPrivateFolderOfTheUserIsRefused) {
  dir.Write("file", "x");
  EXPECT_FALSE(files->EnsurePrivateFolder(dir.Path("file")));
  // A folder every user may change.
  FileSecurity open = FileSecurity::EveryoneFullAccess();
  // The folder exists and belongs to the test, so its access rights are what makes the call refuse
  // it.
  ASSERT_TRUE(::CreateDirectoryW(ToWide(dir.Path("open")).c_str(), open.Attributes()));
  EXPECT_FALSE(files->EnsurePrivateFolder(dir.Path("open")));
}

TEST_F(Win32UserFilesTest, APrivateFileIsReplacedWhole) {
  const std::string copy = dir.Path("OSITEMP.OSI");
  struct Case {
    std::string content;
  };
  // Eight bytes, then 23, then none: the file has to grow and also shrink to empty. The first
  // content holds NUL bytes, so its length is given explicitly.
  const Case cases[] = {{std::string("\xFF\xFE[\0V\0]\0", 8)}, {"a longer second content"}, {""}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.content.size());
    EXPECT_TRUE(files->ReplacePrivateFile(copy, c.content));
    EXPECT_EQ(test::ReadWholeFile(copy), c.content);
  }
}

TEST_F(Win32UserFilesTest, ASecondNameAtThePathIsRemovedNotWrittenThrough) {
  dir.Write("other.txt", "keep");
  const std::string copy = dir.Path("OSITEMP.OSI");
  // Both names now lead to the same file. Replacing has to take away the name at copy and make a
  // new file, so that other.txt keeps its content.
  ASSERT_TRUE(
      ::CreateHardLinkW(ToWide(copy).c_str(), ToWide(dir.Path("other.txt")).c_str(), nullptr));
  EXPECT_TRUE(files->ReplacePrivateFile(copy, "new"));
  EXPECT_EQ(test::ReadWholeFile(copy), "new");
  EXPECT_EQ(test::ReadWholeFile(dir.Path("other.txt")), "keep");
}

TEST_F(Win32UserFilesTest, AFolderAtThePathIsLeftAlone) {
  ASSERT_TRUE(::CreateDirectoryW(ToWide(dir.Path("OSITEMP.OSI")).c_str(), nullptr));
  EXPECT_FALSE(files->ReplacePrivateFile(dir.Path("OSITEMP.OSI"), "x"));
  EXPECT_FALSE(files->ReplacePrivateFile("", "x"));
}

TEST_F(Win32UserFilesTest, ThePrivateFileIsTheUsersAlone) {
  const std::string copy = dir.Path("OSITEMP.OSI");
  ASSERT_TRUE(files->ReplacePrivateFile(copy, "x"));
  // READ_CONTROL is the right to read the security descriptor, which the check needs. The 7 shares
  // reading, writing and deleting.
  const UniqueFile opened(
      ::CreateFileW(ToWide(copy).c_str(), READ_CONTROL, 7, nullptr, OPEN_EXISTING, 0, nullptr));
  ASSERT_TRUE(opened);
  EXPECT_TRUE(IsPrivateToCurrentUser(opened.get()));
}

TEST_F(Win32UserFilesTest, NarrowTextIsReadInTheAnsiCodePage) {
  // The byte E9 is an accented e in code page 1252, C3 A9 in UTF-8; other code pages may give it
  // another meaning.
  if (::GetACP() != 1252)
    GTEST_SKIP() << "the case is written for code page 1252";
  EXPECT_EQ(files->NarrowToUtf8("DriverVer=caf\xE9"), "DriverVer=caf\xC3\xA9");
  EXPECT_EQ(files->NarrowToUtf8(""), "");
}

}  // namespace
}  // namespace orlix
