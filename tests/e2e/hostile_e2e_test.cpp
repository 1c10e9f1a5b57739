// The installed launcher on hostile installations: broken, huge and crafted
// catalogues, odd product names in the store, the DRV switch and the product
// log, and links planted where it writes its own files. Each run ends with
// its quiet outcome and the program still answering.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "e2e/end_to_end.h"

namespace orlix::e2e {
namespace {

namespace fs = std::filesystem;
using namespace std::string_literals;

using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::Not;

class EndToEndHostile : public EndToEnd {};

constexpr std::string_view kSecret = "SECRET-7f3a9c";

std::string Bomb() {
  std::string xml = "<?xml version=\"1.0\"?>\n<!DOCTYPE ManualInfo [\n<!ENTITY e0 \"lol\">\n";
  for (int n = 1; n <= 10; ++n) {
    const std::string previous = "&e" + std::to_string(n - 1) + ";";
    xml += "<!ENTITY e" + std::to_string(n) + " \"";
    for (int copy = 0; copy < 10; ++copy)
      xml += previous;
    xml += "\">\n";
  }
  return xml +
         "]>\n<ManualInfo><DeviceID>&e10;</DeviceID><DriverName>D</DriverName>"
         "<ManualType>OG</ManualType><Language>EN</Language>"
         "<FileName>A-opeg.pdf</FileName><ManualExp>&e10;</ManualExp></ManualInfo>\n";
}

std::string Garbage() {
  std::string bytes;
  unsigned state = 12345;
  for (int n = 0; n < 4096; ++n) {
    state = state * 1103515245U + 12345U;
    bytes.push_back(static_cast<char>(state >> 16));
  }
  return bytes;
}

TEST_F(EndToEndHostile, AHostileCatalogueLeavesItsCategoryOutAndLeaksNothing) {
  const std::string complete =
      "<DriverName>D</DriverName><ManualType>OG</ManualType><Language>EN</Language>";
  struct Case {
    std::string_view name;
    // With "@SECRET@" for the path of a file holding the secret.
    std::string xml;
    // The first category shown; the others are "useg" and "netg".
    std::string_view first;
    // Set when the file named in the catalogue can't be found, so the
    // online address opens instead of a file.
    bool online = false;
    // Written after the catalogue as a hole, to reach this size.
    std::size_t sparseSize = 0;
  };
  const Case cases[] = {
      {"not well-formed", "<ManualInfo><DeviceID>A</DeviceID>" + complete, "useg"},
      {"an external entity naming a local file",
       "<?xml version=\"1.0\"?>\n<!DOCTYPE ManualInfo [<!ENTITY x SYSTEM \"file://@SECRET@\">]>\n"
       "<ManualInfo><DeviceID>&x;</DeviceID>" +
           complete + "<FileName>&x;</FileName><ManualExp>&x;</ManualExp></ManualInfo>",
       "opeg", true},
      {"an entity expansion bomb", Bomb(), "useg"},
      // A sound document followed by a hole: larger than any catalogue may
      // be, so no catalogue, and only its first few megabytes are read.
      {"a 50 MB file",
       "<ManualInfo><DeviceID>A</DeviceID>" + complete +
           "<FileName>A-opeg.pdf</FileName></ManualInfo>\n",
       "useg", false, 50U << 20U},
      {"a 50 MB description",
       "<ManualInfo><DeviceID>A</DeviceID>" + complete +
           "<FileName>A-opeg.pdf</FileName><ManualExp>" + std::string(50U << 20U, 'x') +
           "</ManualExp></ManualInfo>\n",
       // One text that long is past what the parser takes: no catalogue.
       "useg"},
      {"binary garbage", Garbage(), "useg"},
      {"a NUL byte in a value",
       std::string("<ManualInfo><DeviceID>A</DeviceID>") + complete +
           "<FileName>A-op\0eg.pdf</FileName></ManualInfo>"s,
       "useg"},
      {"invalid UTF-8 in a value",
       "<?xml version=\"1.0\" encoding=\"UTF-8\"?><ManualInfo><DeviceID>A\xff\xfe</DeviceID>" +
           complete + "<FileName>A-opeg.pdf</FileName></ManualInfo>",
       "useg"},
      {"invalid UTF-8 in a name",
       "<ManualInfo><DeviceID>A</DeviceID>" + complete +
           "<FileName>A-opeg.pdf</FileName><Bad\xc3\x28>x</Bad\xc3\x28></ManualInfo>",
       "useg"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    InstalledLauncher launcher;
    launcher.Product("A", {"opeg", "useg", "netg"});
    const std::string secretPath = launcher.machine().root() + "/secret.txt";
    test::WriteFile(secretPath, kSecret);
    std::string xml = c.xml;
    if (const std::size_t at = xml.find("@SECRET@"); at != std::string::npos)
      xml.replace(at, 8, secretPath);
    const std::string catalogue =
        launcher.machine().CategoryFolder("A", "opeg", "EN") + "/MANUINFO.XML";
    test::WriteFile(catalogue, xml);
    if (c.sparseSize != 0)
      fs::resize_file(catalogue, c.sparseSize);

    const auto run = launcher.Start(display());
    const std::string opened = OpenFirst(launcher, *run);
    if (c.online) {
      ASSERT_FALSE(launcher.Launches().empty());
      EXPECT_EQ(launcher.Launches().front().front(), "web");
      EXPECT_THAT(opened, HasSubstr("http"));
    } else {
      EXPECT_EQ(opened, launcher.ManualPath("A", c.first));
    }
    for (const Arguments& launch : launcher.Launches()) {
      for (const std::string& argument : launch)
        EXPECT_THAT(argument, Not(HasSubstr(kSecret)));
    }
    EXPECT_THAT(run->Log(), Not(HasSubstr(kSecret)));
  }
}

TEST_F(EndToEndHostile, OddProductNamesGiveTheirQuietOutcome) {
  const std::string long259(259, 'L');
  const std::string long260(260, 'L');
  // The longest key whose manual file name still fits a file name here.
  const std::string longKey(246, 'L');
  enum class Outcome { kShows, kMessage };
  struct Case {
    std::string_view name;
    // Registered beside "B" and "C", with the categories "opeg" and "useg".
    std::vector<std::string> extra;
    std::optional<std::string> log;
    Arguments arguments;
    Outcome outcome;
    std::string shown = {};
  };
  const Case cases[] = {
      {"DRV names the parent folder", {}, std::nullopt, {"/DRV", ".."}, Outcome::kMessage},
      {"DRV names a path", {}, std::nullopt, {"/DRV", "C/../B"}, Outcome::kMessage},
      {"DRV holds a line feed", {}, std::nullopt, {"/DRV", "C\nB"}, Outcome::kMessage},
      {"DRV of 259 characters", {}, std::nullopt, {"/DRV", long259}, Outcome::kMessage},
      {"DRV of 260 characters", {}, std::nullopt, {"/DRV", long260}, Outcome::kMessage},
      {"the product log names the parent folder", {}, "..", {}, Outcome::kShows, "B"},
      {"the product log names a path", {}, "../C", {}, Outcome::kShows, "B"},
      {"the product log's first line counts", {}, "C\nB", {}, Outcome::kShows, "C"},
      {"the product log of 260 characters", {}, long260, {}, Outcome::kShows, "B"},
      {"a stored name with the slash escape, named by DRV",
       {"D__E"},
       std::nullopt,
       {"/DRV", "D__E"},
       Outcome::kShows,
       "D__E"},
      {"a stored name with a line feed, first in the list",
       {"A\nZ"},
       std::nullopt,
       {},
       Outcome::kShows,
       "A\nZ"},
      {"a stored name of 246 characters, named by the product log",
       {longKey},
       longKey,
       {},
       Outcome::kShows,
       longKey},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    InstalledLauncher launcher;
    launcher.Product("B", {"opeg", "useg"});
    launcher.Product("C", {"opeg", "useg"});
    for (const std::string& key : c.extra)
      launcher.Product(key, {"opeg", "useg"});
    if (c.log)
      launcher.WriteProductLog(*c.log);

    const auto run = launcher.Start(display(), c.arguments);
    if (c.outcome == Outcome::kMessage) {
      EXPECT_TRUE(ShowsTheMessage(*run)) << run->Log();
      EXPECT_THAT(launcher.Launches(), IsEmpty());
    } else {
      EXPECT_EQ(OpenFirst(launcher, *run), launcher.ManualPath(c.shown, "opeg"));
    }
    // Only a DRV product that shows is remembered.
    const bool remembered = !c.arguments.empty() && c.outcome == Outcome::kShows;
    EXPECT_EQ(launcher.ProductLog(), remembered ? std::optional(c.shown) : c.log);
  }
}

TEST_F(EndToEndHostile, SpecialFilesInPlaceOfItsFilesNeverBlockIt) {
  struct Case {
    std::string_view name;
    bool atProductLog = false;
    bool fifo = true;
  };
  const Case cases[] = {
      {"a pipe as a catalogue"},
      {"a folder as a catalogue", false, false},
      {"a pipe as the product log", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    InstalledLauncher launcher;
    launcher.Product("A", {"opeg", "useg", "netg"});
    launcher.Product("B", {"opeg", "useg"});
    const std::string path =
        c.atProductLog ? launcher.machine().ProductLogPath()
                       : launcher.machine().CategoryFolder("A", "opeg", "EN") + "/MANUINFO.XML";
    test::MakeFolders(fs::path(path).parent_path().string());
    fs::remove(path);
    if (c.fifo)
      ASSERT_EQ(mkfifo(path.c_str(), 0600), 0);
    else
      test::MakeFolders(path);

    const auto run = launcher.Start(display());
    // Without its catalogue "opeg" is left out; without a log "A" shows.
    EXPECT_EQ(OpenFirst(launcher, *run),
              launcher.ManualPath("A", c.atProductLog ? "opeg" : "useg"));
  }
}

// A resource library of the smallest form: one section holding the resource
// tree, whose string type leads back to the root directory.
std::string LoopingLibrary() {
  std::string bytes(0x300, '\0');
  const auto put16 = [&bytes](std::size_t at, unsigned value) {
    bytes[at] = static_cast<char>(value & 0xFFU);
    bytes[at + 1] = static_cast<char>((value >> 8U) & 0xFFU);
  };
  const auto put32 = [&put16](std::size_t at, unsigned value) {
    put16(at, value & 0xFFFFU);
    put16(at + 2, value >> 16U);
  };
  put16(0, 0x5A4D);       // MZ
  put32(0x3C, 0x40);      // PE header
  put32(0x40, 0x4550);    // PE\0\0
  put16(0x44, 0x8664);    // machine
  put16(0x46, 1);         // one section
  put16(0x54, 0xF0);      // optional header size
  put16(0x58, 0x20B);     // PE32+
  put32(0x58 + 108, 16);  // data directories
  put32(0x58 + 128, 0x1000);
  put32(0x58 + 132, 0x100);
  const std::size_t section = 0x58 + 0xF0;
  bytes.replace(section, 5, ".rsrc");
  put32(section + 8, 0x100);
  put32(section + 12, 0x1000);
  put32(section + 16, 0x100);
  put32(section + 20, 0x200);
  // The root: one numbered entry, the string type, leading to the root.
  put16(0x200 + 14, 1);
  put32(0x200 + 16, 6);
  put32(0x200 + 20, 0x80000000U);
  return bytes;
}

TEST_F(EndToEndHostile, ADamagedResourceLibraryLeavesTheTextsToTheTextFile) {
  const std::string looping = LoopingLibrary();
  std::string pastTheEnd = looping;
  // The section's data offset, far beyond the file.
  pastTheEnd[0x58 + 0xF0 + 22] = '\x01';
  struct Case {
    std::string_view name;
    std::string library;
  };
  const Case cases[] = {
      {"truncated", looping.substr(0, 0x180)},
      {"offsets past the end", pastTheEnd},
      {"a resource directory that loops", looping},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    InstalledLauncher launcher;
    launcher.Product("A", {"opeg", "useg"}, "FR");
    launcher.machine().AddProgramFile("LOCALIZE.DLL", c.library);

    // The French title comes from the text file only.
    const auto run = launcher.Start(display(), {"/LA", "FR"});
    const std::optional<WindowId> window = run->WaitForWindow(kFrenchTitle);
    ASSERT_TRUE(window) << run->Log();
    ASSERT_TRUE(display().Focus(*window));
    ASSERT_TRUE(display().Keys({"Return"}));
    EXPECT_EQ(launcher.Opened(0), launcher.ManualPath("A", "opeg", "FR"));
    EXPECT_EQ(run->Close(*window), 0) << run->Log();
  }
}

class EndToEndPlantedLinks : public EndToEnd {
 protected:
  // A file of the test's own that a followed link would change.
  static std::string Target(InstalledLauncher& launcher) {
    const std::string target = launcher.machine().root() + "/owned/target.txt";
    test::WriteFile(target, "untouched");
    return target;
  }
};

TEST_F(EndToEndPlantedLinks, TheProductLogIsNeverWrittenThroughALink) {
  InstalledLauncher launcher;
  launcher.Product("A", {"opeg", "useg"});
  launcher.Product("B", {"netg", "admg"});
  const std::string target = Target(launcher);
  test::MakeFolders(fs::path(launcher.machine().ProductLogPath()).parent_path().string());
  fs::create_symlink(target, launcher.machine().ProductLogPath());

  // DRV writes the product log; so does the choice in the selection dialog.
  const auto run = launcher.Start(display(), {"/DRV", "B"});
  const std::optional<WindowId> window = run->WaitForWindow();
  ASSERT_TRUE(window) << run->Log();
  ASSERT_TRUE(display().Focus(*window));
  ASSERT_TRUE(display().Keys({"space"}));
  const std::optional<WindowId> dialog = display().WaitForWindow(kSelectProductTitle);
  ASSERT_TRUE(dialog) << run->Log();
  ASSERT_TRUE(display().Focus(*dialog));
  ASSERT_TRUE(display().Keys({"Up", "Return"}));
  ASSERT_TRUE(display().WaitUntilNoWindow(kSelectProductTitle));

  ASSERT_TRUE(display().Focus(*window));
  ASSERT_TRUE(display().Keys({"Return"}));
  EXPECT_EQ(launcher.Opened(0), launcher.ManualPath("A", "opeg"));
  EXPECT_EQ(run->Close(*window), 0) << run->Log();
  EXPECT_EQ(test::ReadWholeFile(target), "untouched");
}

TEST_F(EndToEndHostile, AProductLogOfAnotherUserIsReadAndRewrittenInPlace) {
  InstalledLauncher launcher;
  launcher.Product("B", {"opeg", "useg"});
  launcher.Product("C", {"opeg", "useg"});
  launcher.WriteProductLog("B");
  const std::string log = launcher.machine().ProductLogPath();
  // Shared the way the launcher creates it: every local user may rewrite it.
  ASSERT_EQ(chmod(log.c_str(), 0666), 0);
  constexpr uid_t kOtherUser = 65534;
  if (chown(log.c_str(), kOtherUser, kOtherUser) != 0)
    GTEST_SKIP() << "only a privileged user can hand the log to another user";

  const auto first = launcher.Start(display());
  EXPECT_EQ(OpenFirst(launcher, *first), launcher.ManualPath("B", "opeg"));

  const auto second = launcher.Start(display(), {"/DRV", "C"});
  const std::optional<WindowId> window = second->WaitForWindow();
  ASSERT_TRUE(window) << second->Log();
  EXPECT_EQ(second->Close(*window), 0) << second->Log();
  EXPECT_EQ(launcher.ProductLog(), "C");
  // Rewritten, not replaced: the other user still owns it.
  struct stat status {};
  ASSERT_EQ(stat(log.c_str(), &status), 0);
  EXPECT_EQ(status.st_uid, kOtherUser);
}

TEST_F(EndToEndPlantedLinks, TheTemporaryCopyIsNeverWrittenThroughALink) {
  struct Case {
    std::string_view name;
    // Below the user's temporary folder.
    std::string_view link;
    bool toFolder = false;
  };
  const Case cases[] = {
      {"at the copy", "ORLIX/INITEMP/OSITEMP.OSI"},
      {"at the copy's folder", "ORLIX/INITEMP", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    InstalledLauncher launcher;
    launcher.Product("A", {"opeg", "useg"});
    // A UTF-8 version file with a signature goes through the copy.
    launcher.machine().AddProgramFile("VERINFO.OSI",
                                      "\xEF\xBB\xBF[Version]\r\nDriverVer=04/01/2015,1.00\r\n");
    const std::string target = Target(launcher);
    const std::string ownedFolder = launcher.machine().root() + "/owned/folder";
    test::MakeFolders(ownedFolder);
    const std::string link = launcher.TempFolder() + "/" + std::string(c.link);
    test::MakeFolders(fs::path(link).parent_path().string());
    if (c.toFolder)
      fs::create_directory_symlink(ownedFolder, link);
    else
      fs::create_symlink(target, link);

    const auto run = launcher.Start(display());
    const std::optional<WindowId> window = run->WaitForWindow();
    ASSERT_TRUE(window) << run->Log();
    ASSERT_TRUE(display().Focus(*window));
    ASSERT_TRUE(display().Keys({"shift+F10"}));
    ASSERT_TRUE(WaitUntil([&] {
      return display().VisibleWindowsOf(run->process().pid()).size() > 1;
    })) << run->Log();
    ASSERT_TRUE(display().Keys({"Down", "Return"}));
    const std::optional<WindowId> dialog = display().WaitForWindow(kVersionTitle);
    ASSERT_TRUE(dialog) << run->Log();
    ASSERT_TRUE(display().Focus(*dialog));
    ASSERT_TRUE(display().Keys({"Return"}));
    ASSERT_TRUE(display().WaitUntilNoWindow(kVersionTitle));

    ASSERT_TRUE(display().Focus(*window));
    ASSERT_TRUE(display().Keys({"Return"}));
    EXPECT_EQ(launcher.Opened(0), launcher.ManualPath("A", "opeg"));
    EXPECT_EQ(run->Close(*window), 0) << run->Log();
    EXPECT_EQ(test::ReadWholeFile(target), "untouched");
    EXPECT_TRUE(fs::is_empty(ownedFolder));
  }
}

}  // namespace
}  // namespace orlix::e2e
