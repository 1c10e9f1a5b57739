/*
 * Checks on Linux how the reader guards its UTF-16 copy against links, loose permissions and
 * foreign owners, and how it treats size limits and narrow encodings. The guard tests need a
 * source with a UTF-8 signature, since that is what makes the reader write a copy. They plant
 * something in the temporary folder first and then read; an empty value means that the reader
 * refused the place.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "fixtures/fake_machine.h"
#include "version/settings_reader.h"
#include "version/settings_reader_fixture.h"

// The copy's folders and file as the POSIX permissions and owners guard them.
namespace orlix {
namespace {

namespace fs = std::filesystem;
using test::kUtf16Mark;
using test::SettingsReaderTest;
using test::Utf16Le;

// Uses lstat, so a link is judged itself and not its target. The mask drops the file type and
// keeps the permission and special bits.
mode_t ModeOf(const std::string& path) {
  struct stat info {};
  EXPECT_EQ(::lstat(path.c_str(), &info), 0) << path;
  return info.st_mode & 07777;
}

TEST_F(SettingsReaderTest, CopyIsPrivateToTheUser) {
  const std::string path = Write("utf8.osi", "\xEF\xBB\xBF[Version]\nDriverVer=1\n");
  // The read comes first because it creates the folders and the file whose modes are checked next.
  ASSERT_EQ(Read(path), "1");
  EXPECT_EQ(ModeOf(test::JoinPath({TempFolder(), "ORLIX"})), 0700u);
  EXPECT_EQ(ModeOf(test::JoinPath({TempFolder(), "ORLIX", "INITEMP"})), 0700u);
  EXPECT_EQ(ModeOf(CopyPath()), 0600u);
}

TEST_F(SettingsReaderTest, LinkAtTheCopysPathIsReplacedNotFollowed) {
  const std::string victim = Write("victim.txt", "keep me");
  test::MakeFolders(test::JoinPath({TempFolder(), "ORLIX", "INITEMP"}));
  // Folders open to others are refused, as a later test shows. Without these two lines the result
  // would depend on the umask, and the reader might never get as far as the link.
  fs::permissions(test::JoinPath({TempFolder(), "ORLIX"}), fs::perms::owner_all);
  fs::permissions(test::JoinPath({TempFolder(), "ORLIX", "INITEMP"}), fs::perms::owner_all);
  fs::create_symlink(victim, CopyPath());
  // Getting "2" shows that a new copy was written and read; the two checks after it show that the
  // link was replaced and its target left alone.
  EXPECT_EQ(Read(Write("utf8.osi", "\xEF\xBB\xBF[Version]\nDriverVer=2\n")), "2");
  EXPECT_EQ(test::ReadWholeFile(victim), "keep me");
  EXPECT_FALSE(fs::is_symlink(CopyPath()));
}

TEST_F(SettingsReaderTest, FolderThatIsNotTheUsersOwnMakesTheValueEmpty) {
  const std::string source = Write("utf8.osi", "\xEF\xBB\xBF[Version]\nDriverVer=3\n");
  const std::string elsewhere = machine_.Path({"elsewhere"});
  struct Case {
    std::string label;
    // A plain function pointer, so the lambdas can't capture and get both paths as arguments.
    void (*plant)(const std::string& temp, const std::string& elsewhere);
  };
  const Case cases[] = {
      {"link at ORLIX",
       [](const std::string& temp, const std::string& target) {
         // The target is a real, empty folder, so being a link is the only thing wrong with it.
         fs::create_symlink(target, test::JoinPath({temp, "ORLIX"}));
       }},
      {"link at INITEMP",
       [](const std::string& temp, const std::string& target) {
         test::MakeFolders(test::JoinPath({temp, "ORLIX"}));
         fs::permissions(test::JoinPath({temp, "ORLIX"}), fs::perms::owner_all);
         fs::create_symlink(target, test::JoinPath({temp, "ORLIX", "INITEMP"}));
       }},
      {"ORLIX open to others",
       [](const std::string& temp, const std::string&) {
         test::MakeFolders(test::JoinPath({temp, "ORLIX", "INITEMP"}));
         // INITEMP is private here and just its parent is open, so checking the inner folder alone
         // wouldn't pass this case.
         fs::permissions(test::JoinPath({temp, "ORLIX"}), fs::perms::all);
         fs::permissions(test::JoinPath({temp, "ORLIX", "INITEMP"}), fs::perms::owner_all);
       }},
      {"a file at INITEMP",
       [](const std::string& temp, const std::string&) {
         test::MakeFolders(test::JoinPath({temp, "ORLIX"}));
         fs::permissions(test::JoinPath({temp, "ORLIX"}), fs::perms::owner_all);
         test::WriteFile(test::JoinPath({temp, "ORLIX", "INITEMP"}), "");
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    // Removes a planted link but not what it points to, which is why the target is cleared and
    // made again separately.
    fs::remove_all(test::JoinPath({TempFolder(), "ORLIX"}));
    fs::remove_all(elsewhere);
    test::MakeFolders(elsewhere);
    c.plant(TempFolder(), elsewhere);
    EXPECT_EQ(Read(source), "");
    // Shows that nothing was written through a link before the reader gave up.
    EXPECT_TRUE(fs::is_empty(elsewhere));
  }
}

TEST_F(SettingsReaderTest, AnotherUsersFolderMakesTheValueEmpty) {
  // Changing a folder's owner needs root, so other users skip the test.
  if (::geteuid() != 0)
    GTEST_SKIP() << "needs to give a folder away";
  const std::string source = Write("utf8.osi", "\xEF\xBB\xBF[Version]\nDriverVer=3\n");
  test::MakeFolders(test::JoinPath({TempFolder(), "ORLIX", "INITEMP"}));
  fs::permissions(test::JoinPath({TempFolder(), "ORLIX"}), fs::perms::owner_all);
  fs::permissions(test::JoinPath({TempFolder(), "ORLIX", "INITEMP"}), fs::perms::owner_all);
  // A copy left there earlier must not be read either.
  test::WriteFile(CopyPath(), std::string(kUtf16Mark) + Utf16Le("[Version]\r\nDriverVer=old\r\n"));
  // Comes last, once the folder is prepared and the old copy lies in it. The expected empty value
  // is neither the source's "3" nor the copy's "old".
  ASSERT_EQ(::chown(test::JoinPath({TempFolder(), "ORLIX", "INITEMP"}).c_str(), 65534, 65534), 0);
  EXPECT_EQ(Read(source), "");
}

// Where the launcher reads settings files itself, a larger file is not read
// at all; in UTF-16 the same text may take four times the bytes.
TEST_F(SettingsReaderTest, FilesAboveTheLimitGiveNoValue) {
  const std::string lines = "[Version]\nDriverVer=1\n";
  // The filling forms one long comment line, so it brings the file to exactly the limit without
  // touching the value. One more byte then makes the difference.
  std::string content = lines + std::string(kSettingsFileLimit - lines.size(), ';');
  EXPECT_EQ(Read(Write("limit.osi", content)), "1");
  content.push_back(';');
  EXPECT_EQ(Read(Write("over.osi", content)), "");

  const std::string wideLines = std::string(kUtf16Mark) + Utf16Le("[Version]\r\nDriverVer=2\r\n");
  // The mark isn't counted: the limit is four times the narrow one plus its two bytes. Both sizes
  // are even, so the filling forms whole units, and the two bytes added later are one unit too
  // many.
  const std::size_t wideLimit = kUtf16Mark.size() + 4 * kSettingsFileLimit;
  std::string wide = wideLines + std::string(wideLimit - wideLines.size(), ';');
  EXPECT_EQ(Read(Write("limit16.osi", wide)), "2");
  wide.append(2, ';');
  EXPECT_EQ(Read(Write("over16.osi", wide)), "");
}

// A narrow file is read in the locale's codeset, which a Linux process takes
// from its locale variables; on Windows it is the system's ANSI code page,
// which no process chooses.
TEST_F(SettingsReaderTest, NarrowFilesAreReadInTheLocalesEucJp) {
  machine_.options().locale = {test::kJapanese, test::kEucJp};
  // Two characters of two bytes each in EUC-JP come back as the same two in UTF-8, at three bytes
  // each.
  EXPECT_EQ(Read(Write("file.osi", "[Version]\nDriverVer=\xC6\xFC\xCB\xDC\n")),
            "\xE6\x97\xA5\xE6\x9C\xAC");
  // A file without a signature is read directly, so no copy may appear.
  EXPECT_FALSE(fs::exists(CopyPath()));
}

TEST_F(SettingsReaderTest, NarrowPairAcrossTheFirstCutComesBackWhole) {
  // UTF-8 is the narrow encoding of the machine's default locale.
  const std::string value = std::string(1022, 'g') + "\xF0\x9F\x98\x80" + "h";
  // The emoji takes two UTF-16 units, numbers 1023 and 1024 of the value. A cut after 1023 units
  // falls between them, and converting the halves separately would spoil the character.
  EXPECT_EQ(Read(Write("long.osi", "[Version]\nDriverVer=" + value + "\n")), value);
}

TEST_F(SettingsReaderTest, Utf8WithoutSignatureIsHandedOverUnconverted) {
  // UTF-8 is the narrow encoding of a UTF-8 locale.
  machine_.options().locale = {test::kEnglishUnitedStates, test::kUtf8};
  // The two bytes of the last letter come back unchanged.
  EXPECT_EQ(Read(Write("plain.osi", "[Version]\nDriverVer=caf\xC3\xA9\n")), "caf\xC3\xA9");
  EXPECT_FALSE(fs::exists(CopyPath()));
}

}  // namespace
}  // namespace orlix
