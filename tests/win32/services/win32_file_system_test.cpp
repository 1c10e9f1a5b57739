#include "platform/win32/win32_file_system.h"

#include <aclapi.h>
#include <gtest/gtest.h>
#include <sddl.h>

#include <algorithm>
#include <utility>
#include <vector>

#include "platform/win32/unique_handle.h"
#include "platform/win32/wide_text.h"
#include "service_test_support.h"

namespace orlix {
namespace {

using test::TempFolder;

class Win32FileSystemTest : public ::testing::Test {
 protected:
  Win32FileSystemTest() {
    test::WriteFile(dir / "manual.pdf", "PDF");
    ::CreateDirectoryW(ToWide(dir / "opeg").c_str(), nullptr);
  }

  TempFolder dir;
  Win32FileSystem files;
};

TEST_F(Win32FileSystemTest, FindFirstFindsEntriesAsTheFinderDoes) {
  struct Case {
    std::string path;
    bool found;
  };
  const Case cases[] = {
      {dir / "manual.pdf", true},
      {dir / "MANUAL.PDF", true},
      {dir / "opeg", true},
      {dir / "opeg\\", false},  // a trailing separator never matches
      {dir / "opeg/", false},
      {dir / "*.pdf", true},
      {dir / "manua?.pdf", true},
      {dir / "*.xml", false},
      {dir / "missing.pdf", false},
      {std::string(dir / "manual.pdf") + std::string("\0x", 2), false},
      {"", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(files.FindFirst(c.path), c.found);
  }
}

TEST_F(Win32FileSystemTest, IsFolderOnlyForFolders) {
  struct Case {
    std::string path;
    bool folder;
  };
  const Case cases[] = {
      {dir / "opeg", true},
      {dir / "OPEG\\", true},
      {dir.path(), true},
      {dir / "manual.pdf", false},
      {dir / "missing", false},
      {"", false},
      {std::string(dir / "opeg") + std::string("\0x", 2), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(files.IsFolder(c.path), c.folder);
  }
}

TEST_F(Win32FileSystemTest, CreateFolderMakesOneNewLevel) {
  EXPECT_TRUE(files.CreateFolder(dir / "new", FolderAccess::EveryoneAdds));
  EXPECT_TRUE(files.IsFolder(dir / "new"));
  EXPECT_FALSE(files.CreateFolder(dir / "new", FolderAccess::EveryoneAdds));
  EXPECT_FALSE(files.CreateFolder(dir / "manual.pdf", FolderAccess::EveryoneReads));
  EXPECT_FALSE(files.CreateFolder(dir / "a\\b", FolderAccess::EveryoneReads));
  EXPECT_FALSE(files.CreateFolder("", FolderAccess::EveryoneReads));
}

TEST_F(Win32FileSystemTest, ReadFileGivesAtMostTheLimitOfARegularFile) {
  test::WriteFile(dir / "long.txt", std::string(40000, 'x'));
  EXPECT_EQ(files.ReadFile(dir / "manual.pdf", 100, Links::Follow),
            std::optional<std::string>("PDF"));
  EXPECT_EQ(files.ReadFile(dir / "MANUAL.pdf", 2, Links::DontFollow),
            std::optional<std::string>("PD"));
  EXPECT_EQ(files.ReadFile(dir / "long.txt", 40000, Links::Follow)->size(), 40000u);
  EXPECT_EQ(files.ReadFile(dir / "long.txt", 20000, Links::Follow)->size(), 20000u);
  EXPECT_FALSE(files.ReadFile(dir / "opeg", 100, Links::Follow));
  EXPECT_FALSE(files.ReadFile(dir / "missing", 100, Links::Follow));
  EXPECT_FALSE(files.ReadFile("", 100, Links::Follow));
  // A device is no regular file.
  EXPECT_FALSE(files.ReadFile("NUL", 100, Links::Follow));
}

// The DACL of a file as the system keeps it: each allowed entry's SID and
// mask, in order.
std::vector<std::pair<std::string, ACCESS_MASK>> AllowedEntries(const std::string& path) {
  std::vector<std::pair<std::string, ACCESS_MASK>> entries;
  PACL dacl = nullptr;
  PSECURITY_DESCRIPTOR descriptor = nullptr;
  std::wstring name = ToWide(path);
  if (::GetNamedSecurityInfoW(name.data(), SE_FILE_OBJECT, DACL_SECURITY_INFORMATION, nullptr,
                              nullptr, &dacl, nullptr, &descriptor) != ERROR_SUCCESS) {
    return entries;
  }
  const UniqueLocal owned(descriptor);
  for (DWORD i = 0; dacl != nullptr && i < dacl->AceCount; ++i) {
    void* entry = nullptr;
    if (::GetAce(dacl, i, &entry) == FALSE ||
        static_cast<ACE_HEADER*>(entry)->AceType != ACCESS_ALLOWED_ACE_TYPE) {
      continue;
    }
    auto* allowed = static_cast<ACCESS_ALLOWED_ACE*>(entry);
    wchar_t* text = nullptr;
    if (::ConvertSidToStringSidW(&allowed->SidStart, &text) != FALSE) {
      entries.emplace_back(ToUtf8(text), allowed->Mask);
      ::LocalFree(text);
    }
  }
  return entries;
}

TEST_F(Win32FileSystemTest, ASharedFileIsNewEmptyAndOpenToEveryUser) {
  const std::string log = dir / "MODELLOG.TXT";
  ASSERT_TRUE(files.CreateSharedFile(log));
  EXPECT_EQ(test::ReadWholeFile(log), "");
  EXPECT_FALSE(files.CreateSharedFile(log)) << "anything already there is left alone";
  EXPECT_FALSE(files.CreateSharedFile(dir / "opeg"));
  EXPECT_FALSE(files.CreateSharedFile(dir / "manual.pdf"));
  EXPECT_EQ(test::ReadWholeFile(dir / "manual.pdf"), "PDF");
  if (test::RunsUnderWine()) {
    GTEST_SKIP() << "Wine keeps no security descriptors: it shows one made from the Unix "
                    "permissions, so the Everyone entry can't be read back";
  }
  const auto entries = AllowedEntries(log);
  EXPECT_NE(std::find(entries.begin(), entries.end(),
                      std::pair<std::string, ACCESS_MASK>("S-1-1-0", FILE_ALL_ACCESS)),
            entries.end());
}

TEST_F(Win32FileSystemTest, RewriteReplacesTheWholeContentInPlace) {
  const std::string log = dir / "MODELLOG.TXT";
  ASSERT_TRUE(files.CreateSharedFile(log));
  struct Case {
    std::string content;
  };
  const Case cases[] = {
      {"XP-100__200 Series"}, {"A"}, {"A much longer product name than before"}, {""}, {"B"}};
  BY_HANDLE_FILE_INFORMATION before{};
  {
    const UniqueFile file(
        ::CreateFileW(ToWide(log).c_str(), 0, 7, nullptr, OPEN_EXISTING, 0, nullptr));
    ASSERT_TRUE(::GetFileInformationByHandle(file.get(), &before));
  }
  for (const Case& c : cases) {
    SCOPED_TRACE(c.content);
    EXPECT_TRUE(files.RewriteFile(log, c.content));
    EXPECT_EQ(test::ReadWholeFile(log), c.content);
  }
  // The same file, not a new one put in its place.
  const UniqueFile file(
      ::CreateFileW(ToWide(log).c_str(), 0, 7, nullptr, OPEN_EXISTING, 0, nullptr));
  BY_HANDLE_FILE_INFORMATION after{};
  ASSERT_TRUE(::GetFileInformationByHandle(file.get(), &after));
  EXPECT_EQ(after.nFileIndexLow, before.nFileIndexLow);
  EXPECT_EQ(after.nFileIndexHigh, before.nFileIndexHigh);
}

TEST_F(Win32FileSystemTest, RewriteRefusesWhatIsNoPlainFileOfOneName) {
  EXPECT_FALSE(files.RewriteFile(dir / "missing.txt", "X"));
  EXPECT_FALSE(files.IsFolder(dir / "missing.txt"));
  EXPECT_FALSE(files.FindFirst(dir / "missing.txt")) << "a rewrite never creates";
  EXPECT_FALSE(files.RewriteFile(dir / "opeg", "X"));
  EXPECT_FALSE(files.RewriteFile("NUL", "X"));
  // A second name for another file, planted at the log's path.
  const std::string log = dir / "MODELLOG.TXT";
  ASSERT_TRUE(::CreateHardLinkW(ToWide(log).c_str(), ToWide(dir / "manual.pdf").c_str(), nullptr));
  EXPECT_FALSE(files.RewriteFile(log, "X"));
  EXPECT_EQ(test::ReadWholeFile(dir / "manual.pdf"), "PDF");
}

TEST_F(Win32FileSystemTest, NeitherRewriteNorGuardedReadGoesThroughASymbolicLink) {
  const std::string link = dir / "MODELLOG.TXT";
  const bool made =
      ::CreateSymbolicLinkW(ToWide(link).c_str(), ToWide(dir / "manual.pdf").c_str(), 0) != FALSE;
  // Wine's CreateSymbolicLinkW reports success and makes nothing; Windows
  // needs a privilege or developer mode.
  if (!made || ::GetFileAttributesW(ToWide(link).c_str()) == INVALID_FILE_ATTRIBUTES)
    GTEST_SKIP() << "no symbolic link can be made here";
  EXPECT_FALSE(files.RewriteFile(link, "X"));
  EXPECT_EQ(test::ReadWholeFile(dir / "manual.pdf"), "PDF");
  EXPECT_FALSE(files.ReadFile(link, 100, Links::DontFollow));
  EXPECT_EQ(files.ReadFile(link, 100, Links::Follow), std::optional<std::string>("PDF"));
  EXPECT_FALSE(files.CreateSharedFile(link));
}

}  // namespace
}  // namespace orlix
