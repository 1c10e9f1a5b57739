#include "platform/linux/linux_file_system.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <csignal>
#include <filesystem>
#include <memory>

#include "fixtures/fake_machine.h"

namespace orlix {
namespace {

using test::TempDir;

TEST(Pattern, MatchesAsTheWindowsFinderDoes) {
  struct Case {
    std::string_view pattern;
    std::string name;
    bool matches;
  };
  // Matching ignores case and must cover the whole name, so "*.pdf" refuses "guide.pdf.txt". The
  // row with 200 letters guards running time: its five a's can be placed in about 2.5 billion
  // ways, and none is followed by a b. A matcher that tried them all would seem to hang.
  const Case cases[] = {
      {"*", "anything", true},
      {"*.pdf", "Guide.PDF", true},
      {"*.pdf", "guide.pdf.txt", false},
      {"g?ide.pdf", "guide.pdf", true},
      {"g?ide.pdf", "gide.pdf", false},
      {"a*b*c", "aXXbYYc", true},
      {"a*b*c", "aXXbYY", false},
      {"manual?", "manual", true},  // trailing ? may be empty
      {"[ab].pdf", "a.pdf", false},
      {"[ab].pdf", "[AB].pdf", true},  // no bracket classes
      {"*a*a*a*a*a*b", std::string(200, 'a'), false},
      // `?` takes nothing before a period and at the end, and never a period.
      {"manual?.pdf", "manual.pdf", true},
      {"manual??.pdf", "manual1.pdf", true},
      {"manual?.pdf", "manual12.pdf", false},
      {"a??", "a", true},
      {"a??", "ab", true},
      {"a??", "abc", true},
      {"a??", "abcd", false},
      {"?", "", true},
      {"a?b", "a.b", false},
      {"a?b", "axb", true},
      {"??.txt", ".txt", true},
      // A period before a wildcard also matches the end of a name.
      {"manual.*", "manual", true},
      {"manual.*", "manual.pdf", true},
      {"manual.?", "manual", true},
      {"manual.?", "manual.x", true},
      {"manual.?", "manual.xy", false},
      {"manual.?", "manualx", false},
      {"*.*", "manual", true},
      {"*.?", "manual", true},
      {"*.?", "a.b.c", true},
      {"*.?", "a.bc", false},
      {"*.pdf", "a.b.pdf", true},
      {"*.p*", "a.p.x", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.pattern) + " ~ " + c.name);
    EXPECT_EQ(MatchesPattern(c.pattern, c.name), c.matches);
  }
}

TEST(LinuxFileSystem, WildcardsFindTheEntriesTheWindowsFinderFinds) {
  TempDir dir;
  test::WriteFile(dir / "manual.pdf", "");
  test::WriteFile(dir / "a", "");
  test::WriteFile(dir / "read.me.txt", "");
  struct Case {
    std::string last;
    bool found;
  };
  const Case cases[] = {
      {"manual?.pdf", true}, {"MANUAL??.PDF", true}, {"a??", true},          {"a?", true},
      {"?", true},           {"manual?pdf", false},  {"read?me.txt", false}, {"read.me.*", true},
      {"b??", false},
  };
  const LinuxFileSystem files;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.last);
    EXPECT_EQ(files.FindFirst(dir / c.last), c.found);
  }
}

TEST(ResolvePath, ComponentsMatchIgnoringCaseAndTheExactNameWins) {
  TempDir dir;
  // This folder and the next differ only in case, so the test needs a case-sensitive file system
  // below the temporary folder.
  test::MakeFolders(dir / "Prod/OPEG/JA");
  test::MakeFolders(dir / "Prod/OPEG/ja");
  test::MakeFolders(dir / "Prod/useg/Ja");
  test::WriteFile(dir / "Prod/useg/Ja/manuinfo.xml", "");
  struct Case {
    std::string relative, expected;
  };
  // For "jA" there is no exact entry, so both JA and ja are candidates. JA wins because "J" is
  // byte 0x4A and "j" is 0x6A. Dot components pass through without being folded away.
  const Case cases[] = {
      {"Prod/OPEG/ja", "Prod/OPEG/ja"},  // exact wins over JA
      {"prod/opeg/JA", "Prod/OPEG/JA"},
      {"prod/opeg/jA", "Prod/OPEG/JA"},  // first in byte order among the others
      {"PROD/USEG/JA/MANUINFO.XML", "Prod/useg/Ja/manuinfo.xml"},
      {"Prod/missing/ja", "Prod/missing/ja"},  // unmatched components stay as written
      {"Prod/./OPEG/../useg", "Prod/./OPEG/../useg"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.relative);
    EXPECT_EQ(ResolvePathIgnoringCase(dir / c.relative), dir / c.expected);
  }
}

// A listing may say a name is missing only where a lookup through it would
// find nothing: names match ignoring ASCII case, as a path's components do.
TEST(LinuxFileSystem, ListingHoldsTheNamesALookupWouldFind) {
  TempDir dir;
  test::MakeFolders(dir / "Base/XP-100");
  test::MakeFolders(dir / "Base/\xC3\x84rger");
  test::WriteFile(dir / "Base/a-file", "");
  const LinuxFileSystem files;
  // The folder itself is found ignoring case too.
  const std::unique_ptr<FolderListing> listing = files.ListFolder(dir / "base/");
  ASSERT_NE(listing, nullptr);
  struct Case {
    std::string name;
    bool mayHold;
  };
  const Case cases[] = {
      {"XP-100", true},
      {"xp-100", true},
      {"XP-10", false},
      {"XP-1000", false},
      {"A-FILE", true},  // what it is is the lookup's to tell
      {"\xC3\x84rger", true},
      {"\xC3\xA4rger", false},  // only ASCII letters fold
      {"missing", false},
      {"", true},
      {".", true},
      {"..", true},
      {"XP-100/opeg", true},  // not one name
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(listing->MayHold(c.name), c.mayHold);
    if (!c.mayHold) {
      EXPECT_FALSE(files.IsFolder(dir / "Base/" + c.name + "/"));
    }
  }
  EXPECT_EQ(files.ListFolder(dir / "Base/a-file"), nullptr);
  EXPECT_EQ(files.ListFolder(dir / "missing"), nullptr);
}

TEST(LinuxFileSystem, ReadsOnlyRegularFilesAndHonoursTheLinkRule) {
  TempDir dir;
  const LinuxFileSystem files;
  test::WriteFile(dir / "file.txt", "0123456789");
  std::filesystem::create_symlink(dir / "file.txt", dir / "link.txt");
  // The size argument cuts the result instead of failing: a limit of 4 on ten bytes gives the
  // first four.
  EXPECT_EQ(files.ReadFile(dir / "file.txt", 4, Links::Follow), "0123");
  EXPECT_EQ(files.ReadFile(dir / "link.txt", 100, Links::Follow), "0123456789");
  EXPECT_EQ(files.ReadFile(dir / "link.txt", 100, Links::DontFollow), std::nullopt);
  EXPECT_EQ(files.ReadFile(dir.path(), 100, Links::Follow), std::nullopt);
  // Reading this device would succeed and yield 100 zero bytes, so the refusal has to come from
  // checking the file type.
  EXPECT_EQ(files.ReadFile("/dev/zero", 100, Links::Follow), std::nullopt);
  EXPECT_EQ(files.ReadFile(dir / "missing", 100, Links::Follow), std::nullopt);
}

TEST(LinuxFileSystem, SharedFileIsCreatedOnceAndNeverThroughALink) {
  TempDir dir;
  const LinuxFileSystem files;
  EXPECT_TRUE(files.CreateSharedFile(dir / "log", ""));
  EXPECT_FALSE(files.CreateSharedFile(dir / "log", ""));
  std::filesystem::create_symlink(dir / "elsewhere", dir / "dangling");
  EXPECT_FALSE(files.CreateSharedFile(dir / "dangling", ""));
  EXPECT_FALSE(std::filesystem::exists(dir / "elsewhere"));
  EXPECT_FALSE(files.RewriteFile(dir / "dangling", "x"));
  EXPECT_FALSE(std::filesystem::exists(dir / "elsewhere"));
  EXPECT_FALSE(files.RewriteFile(dir / "missing", "x"));
  EXPECT_FALSE(std::filesystem::exists(dir / "missing"));
}

TEST(LinuxFileSystem, CreatedFoldersGetTheirAccessWhateverTheUmask) {
  struct Case {
    FolderAccess access;
    mode_t umask;
    mode_t mode;
  };
  // The kernel removes the umask bits from the mode given at creation: 0755 under 077 would leave
  // 0700, and 0777 under 022 would leave 0755. The expected modes thus hold only if they are set
  // after the folder is made. The leading 1 in 01777 is the sticky bit, which keeps users from
  // deleting each other's entries.
  const Case cases[] = {
      {FolderAccess::EveryoneReads, 077, 0755},
      {FolderAccess::EveryoneReads, 0, 0755},
      {FolderAccess::EveryoneAdds, 077, 01777},
      {FolderAccess::EveryoneAdds, 022, 01777},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << std::oct << c.umask << " " << c.mode);
    TempDir dir;
    const LinuxFileSystem files;
    // The umask belongs to the whole process. It is changed after the temporary folder exists and
    // restored before the first check, so a failing assertion cannot leave it behind.
    const mode_t previous = ::umask(c.umask);
    const bool created = files.CreateFolder(dir / "new", c.access);
    ::umask(previous);
    EXPECT_TRUE(created);
    struct stat info {};
    ASSERT_EQ(::lstat((dir / "new").c_str(), &info), 0);
    EXPECT_TRUE(S_ISDIR(info.st_mode));
    // The mask 07777 keeps the sticky bit in the comparison; 0777 would lose it.
    EXPECT_EQ(info.st_mode & 07777, c.mode);
  }
}

// No file of this process may grow while it lives; a write that would
// fails with EFBIG instead of ending the process.
class NoFileGrowth {
 public:
  // The signal is ignored before the limit drops, because its default action ends the process.
  NoFileGrowth() : previousSignal_(std::signal(SIGXFSZ, SIG_IGN)) {
    ::getrlimit(RLIMIT_FSIZE, &previous_);
    // Only the soft limit is lowered. With the hard limit unchanged, an unprivileged process may
    // raise it again in the destructor.
    rlimit none = previous_;
    none.rlim_cur = 0;
    ok_ = ::setrlimit(RLIMIT_FSIZE, &none) == 0;
  }
  ~NoFileGrowth() {
    ::setrlimit(RLIMIT_FSIZE, &previous_);
    // The limit is lifted first, so the old signal action never applies while writes can still hit
    // it.
    std::signal(SIGXFSZ, previousSignal_);
  }
  // A copy would restore the limit and the signal a second time, perhaps in the middle of another
  // scope.
  NoFileGrowth(const NoFileGrowth&) = delete;
  NoFileGrowth& operator=(const NoFileGrowth&) = delete;

  // Callers must check this: without the limit a write would succeed and the test would prove
  // nothing.
  [[nodiscard]] bool ok() const { return ok_; }

 private:
  void (*previousSignal_)(int);
  rlimit previous_{};
  bool ok_ = false;
};

TEST(LinuxFileSystem, ARewriteThatCanNotWriteKeepsTheOldContent) {
  TempDir dir;
  const LinuxFileSystem files;
  test::WriteFile(dir / "log", "OLD-NAME");
  {
    // The block ends the limit before the content is checked and the second rewrite runs. With a
    // limit of 0 even the three bytes of "NEW" fail, although they would fit inside the old eight.
    const NoFileGrowth limit;
    ASSERT_TRUE(limit.ok());
    EXPECT_FALSE(files.RewriteFile(dir / "log", "NEW"));
  }
  // Emptying the file before writing would show up here as lost content.
  EXPECT_EQ(test::ReadWholeFile(dir / "log"), "OLD-NAME");
  // The same call now succeeds, so the earlier failure came from the limit alone.
  EXPECT_TRUE(files.RewriteFile(dir / "log", "NEW"));
  EXPECT_EQ(test::ReadWholeFile(dir / "log"), "NEW");
}

TEST(LinuxFileSystem, ASharedFileThatCanNotBeFilledIsRemovedAgain) {
  TempDir dir;
  const LinuxFileSystem files;
  {
    const NoFileGrowth limit;
    ASSERT_TRUE(limit.ok());
    EXPECT_FALSE(files.CreateSharedFile(dir / "log", "XP-100"));
    EXPECT_TRUE(files.CreateSharedFile(dir / "empty", "")) << "nothing to write can't fail";
  }
  EXPECT_FALSE(std::filesystem::exists(dir / "log"));
  EXPECT_TRUE(files.CreateSharedFile(dir / "log", "XP-100"));
  EXPECT_EQ(test::ReadWholeFile(dir / "log"), "XP-100");
}

TEST(LinuxFileSystem, AFileWithASecondNameIsNeverRewritten) {
  TempDir dir;
  const LinuxFileSystem files;
  test::WriteFile(dir / "other.txt", "untouched");
  // Both names share one file, so writing through "log" would change "other.txt" as well.
  std::filesystem::create_hard_link(dir / "other.txt", dir / "log");
  EXPECT_FALSE(files.RewriteFile(dir / "log", "NEW"));
  EXPECT_EQ(test::ReadWholeFile(dir / "other.txt"), "untouched");
}

}  // namespace
}  // namespace orlix
