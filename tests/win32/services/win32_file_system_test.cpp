/*
 * Runs Win32FileSystem against real files and checks lookups, bounded reads, folder creation, and
 * the creation and in-place rewriting of a shared log file. Each test gets a fresh scratch folder
 * holding one small file and one empty folder, and builds whatever else it needs itself. Several
 * refused calls are followed by a look at the disk, because a false return alone doesn't show that
 * nothing was touched. The link and junction tests plant a second route to a file, try to write by
 * that route, then read the target under its own name.
 */
#include "platform/win32/win32_file_system.h"

#include <aclapi.h>
#include <gtest/gtest.h>
#include <sddl.h>

#include <winioctl.h>

#include <algorithm>
#include <cstring>
#include <utility>
#include <vector>

#include "platform/win32/unique_handle.h"
#include "platform/win32/wide_text.h"
#include "service_test_support.h"

namespace orlix {
namespace {

using test::ScratchFolder;

class Win32FileSystemTest : public ::testing::Test {
 protected:
  // Runs after both members are built, so the scratch folder is already on disk. Write closes its
  // stream before it returns, which puts the three bytes of the file in place before a test body
  // starts.
  Win32FileSystemTest() {
    dir.Write("manual.pdf", "PDF");
    ::CreateDirectoryW(ToWide(dir.Path("opeg")).c_str(), nullptr);
  }

  ScratchFolder dir;
  Win32FileSystem files;
};

TEST_F(Win32FileSystemTest, FindFirstFindsEntriesAsTheFinderDoes) {
  struct Case {
    std::string path;
    bool found;
  };
  // The case with an embedded NUL is built with an explicit length of 2, so the string really goes
  // on past the NUL. Taken as a C string it would end at manual.pdf and be found; the expected
  // false shows that such a path is refused, not cut short.
  const Case cases[] = {
      {dir.Path("manual.pdf"), true},
      {dir.Path("MANUAL.PDF"), true},
      {dir.Path("opeg"), true},
      {dir.Path("opeg\\"), false},  // a trailing separator never matches
      {dir.Path("opeg/"), false},
      {dir.Path("*.pdf"), true},
      {dir.Path("manua?.pdf"), true},
      {dir.Path("*.xml"), false},
      {dir.Path("missing.pdf"), false},
      {std::string(dir.Path("manual.pdf")) + std::string("\0x", 2), false},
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
  // A trailing separator is accepted here, unlike in FindFirst. The empty name gives the scratch
  // folder's own path, while a wholly empty path is no folder.
  const Case cases[] = {
      {dir.Path("opeg"), true},
      {dir.Path("OPEG\\"), true},
      {dir.Path(""), true},
      {dir.Path("manual.pdf"), false},
      {dir.Path("missing"), false},
      {"", false},
      {std::string(dir.Path("opeg")) + std::string("\0x", 2), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(files.IsFolder(c.path), c.folder);
  }
}

TEST_F(Win32FileSystemTest, CreateFolderMakesOneNewLevel) {
  // The order matters: the first call makes the folder, so the same call two lines down meets a
  // taken name and must report false, as it must for the name of a file. In "a\\b" the parent "a"
  // doesn't exist, and only the last level may be made.
  EXPECT_TRUE(files.CreateFolder(dir.Path("new"), FolderAccess::EveryoneAdds));
  EXPECT_TRUE(files.IsFolder(dir.Path("new")));
  EXPECT_FALSE(files.CreateFolder(dir.Path("new"), FolderAccess::EveryoneAdds));
  EXPECT_FALSE(files.CreateFolder(dir.Path("manual.pdf"), FolderAccess::EveryoneReads));
  EXPECT_FALSE(files.CreateFolder(dir.Path("a\\b"), FolderAccess::EveryoneReads));
  EXPECT_FALSE(files.CreateFolder("", FolderAccess::EveryoneReads));
}

TEST_F(Win32FileSystemTest, ReadFileGivesAtMostTheLimitOfARegularFile) {
  dir.Write("long.txt", std::string(40000, 'x'));
  // The limit is an upper bound, not a required size: 100 gives all three bytes, while 2 in the
  // next check cuts "PDF" to "PD". DontFollow makes no difference to a file that is no link.
  EXPECT_EQ(files.ReadFile(dir.Path("manual.pdf"), 100, Links::Follow),
            std::optional<std::string>("PDF"));
  EXPECT_EQ(files.ReadFile(dir.Path("MANUAL.pdf"), 2, Links::DontFollow),
            std::optional<std::string>("PD"));
  // A limit equal to the size must lose nothing, and half of it must give exactly half.
  EXPECT_EQ(files.ReadFile(dir.Path("long.txt"), 40000, Links::Follow)->size(), 40000u);
  EXPECT_EQ(files.ReadFile(dir.Path("long.txt"), 20000, Links::Follow)->size(), 20000u);
  // A refused read gives an empty optional, which a caller can tell from the empty string of an
  // empty file.
  EXPECT_FALSE(files.ReadFile(dir.Path("opeg"), 100, Links::Follow));
  EXPECT_FALSE(files.ReadFile(dir.Path("missing"), 100, Links::Follow));
  EXPECT_FALSE(files.ReadFile("", 100, Links::Follow));
  // A device is no regular file.
  EXPECT_FALSE(files.ReadFile("NUL", 100, Links::Follow));
}

// The DACL of a file as the system keeps it: each allowed entry's SID and
// mask, in order.
std::vector<std::pair<std::string, ACCESS_MASK>> AllowedEntries(const std::string& path) {
  // Stays empty when the descriptor can't be read and also when the file has no DACL, so a caller
  // that looks for an entry simply doesn't find it.
  std::vector<std::pair<std::string, ACCESS_MASK>> entries;
  PACL dacl = nullptr;
  PSECURITY_DESCRIPTOR descriptor = nullptr;
  // A named, writable string, because GetNamedSecurityInfoW takes its object name as a non-const
  // pointer.
  std::wstring name = ToWide(path);
  if (::GetNamedSecurityInfoW(name.data(), SE_FILE_OBJECT, DACL_SECURITY_INFORMATION, nullptr,
                              nullptr, &dacl, nullptr, &descriptor) != ERROR_SUCCESS) {
    return entries;
  }
  // The DACL pointer leads into the descriptor's own memory, so the descriptor has to stay
  // allocated until the loop is done; this owner releases it on return.
  const UniqueLocal owned(descriptor);
  for (DWORD i = 0; dacl != nullptr && i < dacl->AceCount; ++i) {
    void* entry = nullptr;
    // The type is looked at only after GetAce has filled in the entry. Other kinds of entry can be
    // laid out differently, so they are passed over before the cast below.
    if (::GetAce(dacl, i, &entry) == FALSE ||
        static_cast<ACE_HEADER*>(entry)->AceType != ACCESS_ALLOWED_ACE_TYPE) {
      continue;
    }
    auto* allowed = static_cast<ACCESS_ALLOWED_ACE*>(entry);
    wchar_t* text = nullptr;
    // SidStart is the first part of a SID stored inside the entry itself, hence its address. The
    // text is allocated by the system and is freed with LocalFree after its conversion.
    if (::ConvertSidToStringSidW(&allowed->SidStart, &text) != FALSE) {
      entries.emplace_back(ToUtf8(text), allowed->Mask);
      ::LocalFree(text);
    }
  }
  return entries;
}

TEST_F(Win32FileSystemTest, ASharedFileIsNewEmptyAndOpenToEveryUser) {
  const std::string log = dir.Path("MODELLOG.TXT");
  ASSERT_TRUE(files.CreateSharedFile(log, ""));
  EXPECT_EQ(test::ReadWholeFile(log), "");
  EXPECT_FALSE(files.CreateSharedFile(log, "")) << "anything already there is left alone";
  EXPECT_FALSE(files.CreateSharedFile(dir.Path("opeg"), ""));
  EXPECT_FALSE(files.CreateSharedFile(dir.Path("manual.pdf"), ""));
  EXPECT_EQ(test::ReadWholeFile(dir.Path("manual.pdf")), "PDF");
  // The checks above hold under Wine too; only the permission check below is skipped.
  if (test::RunningUnderWine()) {
    GTEST_SKIP() << "Wine keeps no security descriptors: it shows one made from the Unix "
                    "permissions, so the Everyone entry can't be read back";
  }
  const auto entries = AllowedEntries(log);
  // S-1-1-0 is the SID of Everyone. The mask must be full access exactly, but the entry may stand
  // anywhere in the list.
  EXPECT_NE(std::find(entries.begin(), entries.end(),
                      std::pair<std::string, ACCESS_MASK>("S-1-1-0", FILE_ALL_ACCESS)),
            entries.end());
}

TEST_F(Win32FileSystemTest, RewriteReplacesTheWholeContentInPlace) {
  const std::string log = dir.Path("MODELLOG.TXT");
  ASSERT_TRUE(files.CreateSharedFile(log, ""));
  struct Case {
    std::string content;
  };
  // The lengths go down and up on purpose: 18 bytes, then 1, 38, 0 and 1. If the old end weren't
  // cut off, "A" would be followed by the 17 remaining bytes of the first name.
  const Case cases[] = {
      {"XP-100__200 Series"}, {"A"}, {"A much longer product name than before"}, {""}, {"B"}};
  BY_HANDLE_FILE_INFORMATION before{};
  {
    // Access 0 is enough to query a file's data, and sharing mode 7 allows others to read, write
    // and delete. The inner scope closes the handle before the rewrites begin.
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
  // On one volume the two halves together identify a file, so a file written beside the log and
  // renamed over it would show another index.
  EXPECT_EQ(after.nFileIndexLow, before.nFileIndexLow);
  EXPECT_EQ(after.nFileIndexHigh, before.nFileIndexHigh);
}

TEST_F(Win32FileSystemTest, RewriteRefusesWhatIsNoPlainFileOfOneName) {
  EXPECT_FALSE(files.RewriteFile(dir.Path("missing.txt"), "X"));
  EXPECT_FALSE(files.IsFolder(dir.Path("missing.txt")));
  EXPECT_FALSE(files.FindFirst(dir.Path("missing.txt"))) << "a rewrite never creates";
  EXPECT_FALSE(files.RewriteFile(dir.Path("opeg"), "X"));
  EXPECT_FALSE(files.RewriteFile("NUL", "X"));
  // A second name for another file, planted at the log's path.
  const std::string log = dir.Path("MODELLOG.TXT");
  // Both names now lead to the same data, so a write through the log's path would change
  // manual.pdf. Its content is read back below for that reason.
  ASSERT_TRUE(
      ::CreateHardLinkW(ToWide(log).c_str(), ToWide(dir.Path("manual.pdf")).c_str(), nullptr));
  EXPECT_FALSE(files.RewriteFile(log, "X"));
  EXPECT_EQ(test::ReadWholeFile(dir.Path("manual.pdf")), "PDF");
}

TEST_F(Win32FileSystemTest, NeitherRewriteNorGuardedReadGoesThroughASymbolicLink) {
  const std::string link = dir.Path("MODELLOG.TXT");
  const bool made = ::CreateSymbolicLinkW(ToWide(link).c_str(),
                                          ToWide(dir.Path("manual.pdf")).c_str(), 0) != FALSE;
  // Wine's CreateSymbolicLinkW reports success and makes nothing; Windows
  // needs a privilege or developer mode.
  if (!made || ::GetFileAttributesW(ToWide(link).c_str()) == INVALID_FILE_ATTRIBUTES)
    GTEST_SKIP() << "no symbolic link can be made here";
  // The link's target is an ordinary, writable file, so these refusals come from the link alone.
  // Only a read that asks for Links::Follow gets through, and creation fails because the name is
  // taken.
  EXPECT_FALSE(files.RewriteFile(link, "X"));
  EXPECT_EQ(test::ReadWholeFile(dir.Path("manual.pdf")), "PDF");
  EXPECT_FALSE(files.ReadFile(link, 100, Links::DontFollow));
  EXPECT_EQ(files.ReadFile(link, 100, Links::Follow), std::optional<std::string>("PDF"));
  EXPECT_FALSE(files.CreateSharedFile(link, ""));
}

// Makes `link` a junction to the folder `target`; false where the file
// system can't (Wine answers ERROR_NOT_SUPPORTED).
bool MakeJunction(const std::string& link, const std::string& target) {
  // A junction is an empty folder with a reparse point set on it, so the folder comes first. If a
  // later step fails it stays behind as a plain folder, which goes away with the scratch folder.
  if (::CreateDirectoryW(ToWide(link).c_str(), nullptr) == FALSE)
    return false;
  // Backup semantics are needed to open a folder at all. The reparse flag opens the folder itself
  // and not what a reparse point on it leads to.
  const UniqueFile folder(
      ::CreateFileW(ToWide(link).c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                    FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
  if (!folder)
    return false;
  const std::wstring substitute = L"\\??\\" + ToWide(target);
  const std::wstring print = ToWide(target);
  const auto substituteBytes = static_cast<WORD>(substitute.size() * sizeof(wchar_t));
  const auto printBytes = static_cast<WORD>(print.size() * sizeof(wchar_t));
  // The mount-point reparse buffer: tag, length, reserved, then the two
  // names' offsets and lengths and the names themselves, each ended by NUL.
  std::vector<unsigned char> buffer(std::size_t{8 + 8 + 2 + 2} + substituteBytes + printBytes, 0);
  // Stores the low byte first: 0x1234 becomes 34 12.
  const auto put16 = [&buffer](std::size_t at, WORD value) {
    buffer[at] = static_cast<unsigned char>(value & 0xFF);
    buffer[at + 1] = static_cast<unsigned char>(value >> 8);
  };
  const DWORD tag = IO_REPARSE_TAG_MOUNT_POINT;
  std::memcpy(buffer.data(), &tag, sizeof tag);
  // The length leaves out the eight bytes of tag, length and reserved field: 36 for the 44-byte
  // buffer of C:\T.
  put16(4, static_cast<WORD>(buffer.size() - 8));
  put16(8, 0);
  put16(10, substituteBytes);
  // Offsets count from byte 16, where the names begin, and lengths leave out the NUL. For C:\T the
  // print name has offset 18, past 16 bytes of text and a two-byte NUL, and so lies at byte 34.
  put16(12, static_cast<WORD>(substituteBytes + 2));
  put16(14, printBytes);
  std::memcpy(buffer.data() + 16, substitute.data(), substituteBytes);
  std::memcpy(buffer.data() + 16 + substituteBytes + 2, print.data(), printBytes);
  DWORD returned = 0;
  return ::DeviceIoControl(folder.get(), FSCTL_SET_REPARSE_POINT, buffer.data(),
                           static_cast<DWORD>(buffer.size()), nullptr, 0, &returned,
                           nullptr) != FALSE;
}

TEST_F(Win32FileSystemTest, NothingIsWrittenBelowAJunctionPlantedInPlaceOfAFolder) {
  ::CreateDirectoryW(ToWide(dir.Path("elsewhere")).c_str(), nullptr);
  const std::string existing = dir.Write("elsewhere\\MODELLOG.TXT", "keep");
  if (!MakeJunction(dir.Path("ORLIX"), dir.Path("elsewhere")))
    GTEST_SKIP() << "no junction can be made here";
  // The junction is the parent here, not the last part of the path. Each attempt is checked
  // through the real folder as well, where a write that followed the junction would have landed.
  EXPECT_FALSE(
      files.CreateFolder(dir.Path("ORLIX\\ORLIX Manual Launcher"), FolderAccess::EveryoneAdds));
  EXPECT_FALSE(files.IsFolder(dir.Path("elsewhere\\ORLIX Manual Launcher")));
  EXPECT_FALSE(files.CreateSharedFile(dir.Path("ORLIX\\NEW.TXT"), ""));
  EXPECT_FALSE(files.FindFirst(dir.Path("elsewhere\\NEW.TXT")));
  EXPECT_FALSE(files.RewriteFile(dir.Path("ORLIX\\MODELLOG.TXT"), "X"));
  EXPECT_EQ(test::ReadWholeFile(existing), "keep");
  // Reading goes on as before.
  EXPECT_EQ(files.ReadFile(dir.Path("ORLIX\\MODELLOG.TXT"), 100, Links::Follow),
            std::optional<std::string>("keep"));
  ::RemoveDirectoryW(ToWide(dir.Path("ORLIX")).c_str());
}

}  // namespace
}  // namespace orlix
