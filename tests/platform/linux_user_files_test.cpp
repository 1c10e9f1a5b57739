/*
 * These tests cover a user's private files and the decoding of text in the locale's encoding.
 * MakeLinuxUserFiles takes the runtime folder, the temporary folder and the locale variables, and
 * the object it returns is asked for a temporary folder, private folders, private files and UTF-8
 * text. Privacy is judged by file type, owner and mode, so the tests build folders that fail just
 * one of these. Cases that need a folder of another user run only as root.
 */
#include "platform/linux/linux_user_files.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "fixtures/fake_machine.h"

namespace orlix {
namespace {

namespace fs = std::filesystem;
using test::TempDir;

constexpr uid_t kOtherUser = 65534;

// The link itself is examined, not its target. This uses EXPECT because a fatal assertion cannot
// be used in a function that returns a value; on failure the zeroed struct gives mode 0.
mode_t ModeOf(const std::string& path) {
  struct stat info {};
  EXPECT_EQ(::lstat(path.c_str(), &info), 0) << path;
  return info.st_mode & 07777;
}

void MakeFolder(const std::string& path, mode_t mode) {
  test::MakeFolders(path);
  // The mode is set after creation because the umask would otherwise remove bits from it. A
  // failure here returns from this helper only, so the calling test goes on.
  ASSERT_EQ(::chmod(path.c_str(), mode), 0) << path;
}

// Sets the process umask for one scope.
class ScopedUmask {
 public:
  // The system call returns the mask it replaces, so one call both sets the new mask and saves the
  // old one.
  explicit ScopedUmask(mode_t mask) : previous_(::umask(mask)) {}
  ~ScopedUmask() { ::umask(previous_); }
  ScopedUmask(const ScopedUmask&) = delete;
  ScopedUmask& operator=(const ScopedUmask&) = delete;

 private:
  mode_t previous_;
};

TEST(LinuxUserFiles, TempFolderIsTheRuntimeFolderOnlyWhenItIsPrivate) {
  TempDir dir;
  MakeFolder(dir / "runtime", 0700);
  MakeFolder(dir / "group", 0750);
  MakeFolder(dir / "others", 0701);
  test::WriteFile(dir / "file", "");
  // Mode 0600 gives nothing to group or others, so the file can be refused only for not being a
  // folder.
  ASSERT_EQ(::chmod((dir / "file").c_str(), 0600), 0);
  MakeFolder(dir / "tmp", 0777);
  struct Case {
    std::string label, xdgRuntimeDir, tmpDir, expected;
  };
  // The order is runtime folder, then temporary folder, then "/tmp". A single enter bit for
  // others, as in 0701, rules the runtime folder out, while the temporary folder is taken even
  // with mode 0777. Dropping every trailing separator would turn "/" into an empty path, hence the
  // last row.
  const Case cases[] = {
      {"private runtime folder", dir / "runtime", dir / "tmp", dir / "runtime"},
      {"trailing separators dropped", dir / "runtime//", "", dir / "runtime"},
      {"group may enter", dir / "group", dir / "tmp", dir / "tmp"},
      {"others may enter", dir / "others", dir / "tmp", dir / "tmp"},
      {"not a folder", dir / "file", dir / "tmp", dir / "tmp"},
      {"missing", dir / "missing", dir / "tmp", dir / "tmp"},
      {"unset", "", dir / "tmp/", dir / "tmp"},
      {"neither usable", dir / "group", "", "/tmp"},
      {"nothing set", "", "", "/tmp"},
      {"root stays root", "", "/", "/"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    const auto files = MakeLinuxUserFiles({c.xdgRuntimeDir, c.tmpDir, {}});
    EXPECT_EQ(files->TempFolder(), c.expected);
  }
}

TEST(LinuxUserFiles, TempFolderSkipsAnotherUsersRuntimeFolder) {
  // Only root may change a folder's owner, so other users skip this test.
  if (::geteuid() != 0)
    GTEST_SKIP() << "needs to give a folder away";
  TempDir dir;
  // The mode is private on purpose, which leaves the owner as the only ground for refusal.
  MakeFolder(dir / "runtime", 0700);
  ASSERT_EQ(::chown((dir / "runtime").c_str(), kOtherUser, kOtherUser), 0);
  const auto files = MakeLinuxUserFiles({dir / "runtime", dir.path(), {}});
  EXPECT_EQ(files->TempFolder(), dir.path());
}

TEST(LinuxUserFiles, PrivateFolderIsMadeWithMode0700WhateverTheUmask) {
  TempDir dir;
  const auto files = MakeLinuxUserFiles({});
  // This mask also removes the owner's write bit: 0700 under 0277 would leave 0500, so the mode
  // has to be set after creation. Being declared after the folder, the mask is restored before the
  // folder is cleaned up.
  const ScopedUmask umask(0277);
  ASSERT_TRUE(files->EnsurePrivateFolder(dir / "made"));
  EXPECT_EQ(ModeOf(dir / "made"), 0700u);
  EXPECT_TRUE(files->EnsurePrivateFolder(dir / "made"));  // already there and fine
  // This works only because the outer folder kept its write bit. The trailing separator is
  // accepted.
  EXPECT_TRUE(files->EnsurePrivateFolder(dir / "made/inner/"));
  EXPECT_EQ(ModeOf(dir / "made/inner"), 0700u);
  // Only the last component is created; a missing parent is a failure.
  EXPECT_FALSE(files->EnsurePrivateFolder(dir / "missing/parent"));
  EXPECT_FALSE(files->EnsurePrivateFolder(""));
}

TEST(LinuxUserFiles, PrivateFolderRefusesWhatOthersCouldRedirectOrRead) {
  TempDir dir;
  MakeFolder(dir / "target", 0700);
  fs::create_symlink(dir / "target", dir / "link");
  fs::create_symlink(dir / "nowhere", dir / "dangling");
  MakeFolder(dir / "open", 0755);
  MakeFolder(dir / "group", 0770);
  test::WriteFile(dir / "file", "");
  const auto files = MakeLinuxUserFiles({});
  struct Case {
    std::string label, path;
  };
  // With a trailing separator the system follows a link even in calls that normally examine the
  // link itself. The separator therefore has to go before the check, or the second row would pass
  // as a private folder.
  const Case cases[] = {
      {"link to a private folder", dir / "link"},
      {"the same link with a trailing separator", dir / "link/"},
      {"dangling link", dir / "dangling"},
      {"open to others", dir / "open"},
      {"open to the group", dir / "group"},
      {"a file", dir / "file"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    EXPECT_FALSE(files->EnsurePrivateFolder(c.path));
  }
  EXPECT_TRUE(fs::is_symlink(dir / "link"));
  // The dangling link must not lead to its target being created.
  EXPECT_FALSE(fs::exists(dir / "nowhere"));
  EXPECT_EQ(ModeOf(dir / "open"), 0755u);  // refused, not repaired
}

TEST(LinuxUserFiles, PrivateFolderRefusesAnotherUsersFolder) {
  if (::geteuid() != 0)
    GTEST_SKIP() << "needs to give a folder away";
  TempDir dir;
  MakeFolder(dir / "theirs", 0700);
  ASSERT_EQ(::chown((dir / "theirs").c_str(), kOtherUser, kOtherUser), 0);
  const auto files = MakeLinuxUserFiles({});
  // Root could enter this folder regardless of its mode, so the refusal must come from comparing
  // owners.
  EXPECT_FALSE(files->EnsurePrivateFolder(dir / "theirs"));
}

TEST(LinuxUserFiles, PrivateFileIsReplacedNeverWrittenThroughALink) {
  TempDir dir;
  const auto files = MakeLinuxUserFiles({});
  test::WriteFile(dir / "victim", "keep");
  fs::create_symlink(dir / "victim", dir / "copy");
  // The length of 11 counts the NUL between the two words, so the content must be handled by size
  // and not as a C string.
  ASSERT_TRUE(files->ReplacePrivateFile(dir / "copy", std::string("new\0content", 11)));
  EXPECT_FALSE(fs::is_symlink(dir / "copy"));
  EXPECT_EQ(test::ReadWholeFile(dir / "copy"), std::string("new\0content", 11));
  EXPECT_EQ(ModeOf(dir / "copy"), 0600u);
  // The link was replaced and its target left alone. Opening the path for writing would have
  // overwritten this file.
  EXPECT_EQ(test::ReadWholeFile(dir / "victim"), "keep");

  // An older file of any mode gives way to a fresh 0600 one.
  ASSERT_EQ(::chmod((dir / "copy").c_str(), 0444), 0);
  // An ordinary user could not open a 0444 file for writing, so success shows that the file is
  // replaced. The new one does not take over the old mode.
  ASSERT_TRUE(files->ReplacePrivateFile(dir / "copy", ""));
  EXPECT_EQ(test::ReadWholeFile(dir / "copy"), "");
  EXPECT_EQ(ModeOf(dir / "copy"), 0600u);

  test::MakeFolders(dir / "folder");
  EXPECT_FALSE(files->ReplacePrivateFile(dir / "folder", "x"));
  // A folder in the way is neither removed nor replaced.
  EXPECT_TRUE(fs::is_directory(dir / "folder"));
  EXPECT_FALSE(files->ReplacePrivateFile(dir / "missing/copy", "x"));
  EXPECT_FALSE(files->ReplacePrivateFile("", "x"));
}

TEST(LinuxUserFiles, NarrowTextFollowsTheLocalesCodeset) {
  // This is U+FFFD, which stands in for a byte that cannot be decoded.
  constexpr std::string_view kReplacement = "\xEF\xBF\xBD";
  struct Case {
    std::string label;
    LocaleVariables locale;
    std::string bytes, expected;
  };
  // LC_ALL, LC_CTYPE and LANG are asked for the codeset in that order. Byte 0xA4 shows that the
  // codeset is used exactly: ISO-8859-15 makes it the euro sign, Latin-1 a currency sign. Without
  // a usable codeset the text is treated as UTF-8, where a lone 0xFC is invalid and gets replaced.
  // The literal in the "C" row is split because "\xFFb" would read as one longer hex escape. In
  // the NUL row three bytes become four, since 0xFC needs two in UTF-8.
  const Case cases[] = {
      {"Latin-1", {.lang = "de_DE.ISO-8859-1"}, "Gr\xFC\xDF", "Gr\xC3\xBC\xC3\x9F"},
      {"glibc's short alias", {.lang = "de_DE.iso88591"}, "\xFC", "\xC3\xBC"},
      {"EUC-JP", {.lang = "ja_JP.eucJP"}, "\xC6\xFC\xCB\xDC", "\xE6\x97\xA5\xE6\x9C\xAC"},
      {"modifier after the codeset", {.lang = "de_DE.ISO-8859-15@euro"}, "\xA4", "\xE2\x82\xAC"},
      {"LC_CTYPE before LANG",
       {.lang = "de_DE.ISO-8859-1", .lcCtype = "ru_RU.KOI8-R"},
       "\xF0\xF2\xE9",
       "\xD0\x9F\xD0\xA0\xD0\x98"},
      {"LC_ALL before all",
       {.lcAll = "C.UTF-8", .lcCtype = "de_DE.ISO-8859-1"},
       "\xFC",
       std::string(kReplacement)},
      {"LC_MESSAGES names no encoding",
       {.lcMessages = "de_DE.ISO-8859-1"},
       "\xFC",
       std::string(kReplacement)},
      {"UTF-8 keeps valid text", {.lang = "en_US.UTF-8"}, "caf\xC3\xA9", "caf\xC3\xA9"},
      {"C",
       {.lang = "C"},
       "a\xFF"
       "b",
       std::string("a").append(kReplacement).append("b")},
      {"POSIX", {.lcAll = "POSIX"}, "\xC3", std::string(kReplacement)},
      {"no codeset", {.lang = "de_DE"}, "\xFC", std::string(kReplacement)},
      {"no variables", {}, "plain", "plain"},
      {"unknown codeset", {.lang = "xx_XX.NO-SUCH-SET"}, "\xFC", std::string(kReplacement)},
      {"converter options refused",
       {.lang = "de_DE.ibm-1047,swaplfnl"},
       "\xFC",
       std::string(kReplacement)},
      {"NUL survives",
       {.lang = "de_DE.ISO-8859-1"},
       std::string("a\0\xFC", 3),
       std::string("a\0\xC3\xBC", 4)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    const auto files = MakeLinuxUserFiles({"", "", c.locale});
    EXPECT_EQ(files->NarrowToUtf8(c.bytes), c.expected);
  }
}

}  // namespace
}  // namespace orlix
