/*
 * Each test builds a fake machine, plants VERINFO.OSI files in it and compares the version text
 * read back with the expected one. The launcher's text comes from the program folder, a manual's
 * from the product's folder below the manual base. An empty text stands for every failure tested
 * here.
 */
#include "version/version_checker.h"

#include <gtest/gtest.h>

#include "common/text.h"
#include "fixtures/fake_machine.h"

namespace orlix {
namespace {

using test::FakeMachine;

std::string Utf16LeWithMark(std::string_view utf8) {
  std::string bytes = "\xFF\xFE";
  // Low byte first, to match the FF FE mark: "V" (0x0056) becomes 56 00.
  for (const char16_t unit : Utf8ToUtf16(utf8)) {
    bytes.push_back(static_cast<char>(unit & 0xFF));
    bytes.push_back(static_cast<char>(unit >> 8));
  }
  return bytes;
}

TEST(VersionChecker, ShowsTheTextAfterTheFirstComma) {
  FakeMachine machine;
  struct Case {
    std::string driverVer, shown;
  };
  // Only the first comma splits, so "a,b,c" gives "b,c"; without a comma the whole value is shown.
  // Spaces and percent signs stay as they are.
  const Case cases[] = {
      {"04/01/2015,1.00.00", "1.00.00"},
      {"04/01/2015, 1.00.00", " 1.00.00"},
      {"1.00", "1.00"},
      {"a,b,c", "b,c"},
      {"04/01/2015,", ""},
      {",", ""},
      {"04/01/2015,100% %s %d", "100% %s %d"},
      {"", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("DriverVer=" + c.driverVer);
    // The cases share one machine, so this has to replace the file of the case before.
    machine.AddProgramFile("VERINFO.OSI", "[Version]\r\nDriverVer=" + c.driverVer + "\r\n");
    EXPECT_EQ(GetLauncherVersion(machine.services()), c.shown);
    EXPECT_EQ(CVersionChecker(machine.services())
                  .GetVersionText(test::JoinPath({machine.ProgramFolder(), "VERINFO.OSI"})),
              c.shown);
  }
}

TEST(VersionChecker, LauncherAndManualsFilesInTheirStoredEncodings) {
  FakeMachine machine;
  machine.AddProgramFile("VERINFO.OSI",
                         "\xEF\xBB\xBF\r\n[Version]\r\nDriverVer=04/01/2015,1.00.00");
  test::WriteFile(machine.ManualBase() + test::JoinPath({"XP-100 Series", "VERINFO.OSI"}),
                  Utf16LeWithMark("[Version]\r\nDriverVer=01/10/2015,2.10\r\n"));
  EXPECT_EQ(GetLauncherVersion(machine.services()), "1.00.00");
  EXPECT_EQ(GetManualsVersion(machine.services(), "XP-100 Series"), "2.10");
  EXPECT_EQ(GetManualsVersion(machine.services(), "XP-200"), "");
}

TEST(VersionChecker, MissingFileSectionOrKeyGivesTheEmptyText) {
  FakeMachine machine;
  EXPECT_EQ(GetLauncherVersion(machine.services()), "");
  // The key counts only inside [Version], and "Driver" must not pass for "DriverVer".
  machine.AddProgramFile("VERINFO.OSI", "[Other]\nDriverVer=1,2\n[Version]\nDriver=1,2\n");
  EXPECT_EQ(GetLauncherVersion(machine.services()), "");
}

TEST(VersionChecker, FolderNamesThatNameNoProductGiveTheEmptyText) {
  FakeMachine machine;
  // Files where each rejected name would lead.
  test::WriteFile(machine.Path({"opt", "Orlix Software", "VERINFO.OSI"}),
                  "[Version]\nDriverVer=x,up\n");
  test::WriteFile(machine.ManualBase() + "VERINFO.OSI", "[Version]\nDriverVer=x,base\n");
  test::WriteFile(machine.ManualBase() + test::JoinPath({"a", "b", "VERINFO.OSI"}),
                  "[Version]\nDriverVer=x,nested\n");
  // Named so that it outlives the loop, whose view doesn't own the characters.
  const std::string nested = test::JoinPath({"a", "b"});
  for (const std::string_view name :
       {std::string_view(".."), std::string_view("."), std::string_view(nested)}) {
    SCOPED_TRACE(name);
    // A wrongly accepted name would show "up", "base" or "nested", telling which file was read.
    EXPECT_EQ(GetManualsVersion(machine.services(), name), "");
  }
}

}  // namespace
}  // namespace orlix
