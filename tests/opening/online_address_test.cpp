/*
 * Checks the online addresses built from a catalogue file and a category key, and the helpers for
 * version numbers and program names. The fixture sets the hosts and the locale first, then writes
 * a catalogue and hands its path to BuildOnlineAddress. The key selects the form: navg gives a
 * support query on the redirector, a cp_ key a path on the download host, and the other keys
 * tested a redirector query that ends in the client parameters. The helper tests need no
 * catalogue.
 */
#include "opening/online_address.h"

#include <gtest/gtest.h>

#include "fixtures/fake_machine.h"
#include "platform/machine_folders.h"
#include "platform/paths.h"
#include "platform/system_info.h"

namespace orlix {
namespace {

using test::CatalogueFields;
using test::FakeMachine;

class OnlineAddressTest : public ::testing::Test {
 protected:
  OnlineAddressTest() {
    machine_.options().redirectorHost = "redirect.test";
    machine_.options().downloadHost = "download.test";
    // The source of LGW=0x407 in the expected client parameters.
    machine_.options().locale.lcid = test::kGermanGermany;
  }

  // The file lies in the opeg folder whatever key a test asks for, so the address must follow from
  // the key argument and the file's values, not from the folder.
  std::string Catalogue(const CatalogueFields& fields) {
    machine_.AddCatalogue("P", "opeg", "EN", fields);
    return test::JoinPath({machine_.CategoryFolder("P", "opeg", "EN"), "MANUINFO.XML"});
  }

  static std::string ExpectedOsv() { return test::OperatingSystemParameter(); }

  FakeMachine machine_;
};

TEST_F(OnlineAddressTest, WorkedExampleCharacterForCharacter) {
  const std::string path = Catalogue({.deviceId = "XP-100 Series",
                                      .manualType = "UG",
                                      .language = "EN",
                                      .fileName = "XP100 User/Guide.PDF",
                                      .marketName = "EU"});
  const Services& services = machine_.services();
  const std::string client =
      "&LGW=0x407&CNW=0x5E&OSV=" + ExpectedOsv() + "&EXE=orlix-manuals&VER=01000000";
  // Compared by itself first, so that a mismatch in the client part can be told from one in the
  // rest of the address.
  EXPECT_EQ(BuildClientParameters(services), client);
  struct Case {
    std::string key, expected;
  };
  // "XP100 User/Guide.PDF" becomes "xp100_user__guide.pdf": lower case, a space to one underscore,
  // a slash to two. The navg form keeps "EN" and "EU" in capitals. Keys match ignoring case, and
  // "ug" comes from the catalogue's manual type, so cp_useg and CP_OPEG give the same address.
  const Case cases[] = {
      {"opeg",
       "http://redirect.test/qmt_pubs/redirect2.php?model=xp-100_series&type=ug&lang=en"
       "&filename=xp100_user__guide.pdf" +
           client},
      {"cp_useg", "http://download.test/qmt_cp_pubs/xp-100_series/ug/en/xp100_user__guide.pdf"},
      {"navg", "http://redirect.test/qmt_pubs/redirect3.php?LG2=EN&OSC=WS&MKN=EU&PINF=support"},
      {"NAVG", "http://redirect.test/qmt_pubs/redirect3.php?LG2=EN&OSC=WS&MKN=EU&PINF=support"},
      {"Navg", "http://redirect.test/qmt_pubs/redirect3.php?LG2=EN&OSC=WS&MKN=EU&PINF=support"},
      {"CP_OPEG", "http://download.test/qmt_cp_pubs/xp-100_series/ug/en/xp100_user__guide.pdf"},
      {"admg",
       "http://redirect.test/qmt_pubs/redirect2.php?model=xp-100_series&type=ug&lang=en"
       "&filename=xp100_user__guide.pdf" +
           client},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    EXPECT_EQ(BuildOnlineAddress(services, c.key, path), c.expected);
  }
}

// Lower case applies to ASCII letters only: "A&B" turns into "a&b", but the two bytes of the
// capital umlaut stay. The empty manual type leaves two slashes in a row.
TEST_F(OnlineAddressTest, ValuesPassUnescapedAndEmptyOnesLeaveTheirPlace) {
  const std::string path = Catalogue({.deviceId = "A&amp;B \xC3\x84rger",  // XML text for "A&B"
                                      .manualType = "",
                                      .language = "Fran\xC3\xA7"
                                                  "ais",
                                      .fileName = "a/b.pdf"});
  const Services& services = machine_.services();
  EXPECT_EQ(BuildOnlineAddress(services, "navg", path),
            "http://redirect.test/qmt_pubs/redirect3.php?LG2=Fran\xC3\xA7"
            "ais&OSC=WS&MKN="
            "&PINF=support");
  EXPECT_EQ(BuildOnlineAddress(services, "cp_netg", path),
            "http://download.test/qmt_cp_pubs/a&b_\xC3\x84rger//fran\xC3\xA7"
            "ais/a__b.pdf");
  // A catalogue that can't be read isn't an error. All its values are empty, and the four slashes
  // before model, type, language and file name remain.
  const std::string missing = machine_.Path({"no", "MANUINFO.XML"});
  EXPECT_EQ(BuildOnlineAddress(services, "cp_ginfo", missing),
            "http://download.test/qmt_cp_pubs////");
  EXPECT_TRUE(BuildOnlineAddress(services, "useg", missing)
                  .starts_with("http://redirect.test/qmt_pubs/redirect2.php?model=&type=&lang="
                               "&filename=&LGW=0x"));
}

// Each part's decimal digits are padded to at least two and joined, and the result is read as
// hexadecimal, so 10 packs as 0x10 and not 0x0A.
TEST(PackFileVersion, PacksTwoDigitsAPart) {
  struct Case {
    std::string_view text;
    std::int32_t packed;
  };
  const Case cases[] = {
      {"1.0.3.2", 0x01000302},
      {"2, 10, 0, 5", 0x02100005},
      {"2,10,0,5", 0x02100005},
      {"1.2", 0x00000102},
      {"3.4.5.6.7", 0x03040506},
      {"5", 0},
      {"", 0},
      {"80.0.0.0", 0x7FFFFFFF},
      {"1.100.0.0", 0x11000000},
      {"..1..2..", 0x0102},
      {"1.x.3", 0x010003},
      {"7.9a.1", 0x070901},
      {"99999999999.1", 0x7FFFFFFF},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.text));
    EXPECT_EQ(PackFileVersion(c.text), c.packed);
  }
}

TEST(ProgramBaseName, DropsTheFolderAndTheExtension) {
  struct Case {
    std::string_view path;
    const PathRules& rules;
    std::string_view expected;
  };
  // Only the last extension goes, and a dot in a folder name doesn't count as one. Under the POSIX
  // rules a backslash is an ordinary character, so the last case keeps its whole path and loses
  // just ".exe".
  const Case cases[] = {
      {"/opt/Orlix Software/Launcher/orlix-manuals", kPosixPaths, "orlix-manuals"},
      {"/opt/orlix.d/orlix-manuals", kPosixPaths, "orlix-manuals"},
      {"/opt/Orlix/Orlix-Manuals.bin", kPosixPaths, "Orlix-Manuals"},
      {"C:\\Program Files\\Orlix\\orlix-manuals.exe", kWindowsPaths, "orlix-manuals"},
      {"C:\\Program Files\\Orlix\\ORLIX-MANUALS.EXE", kWindowsPaths, "ORLIX-MANUALS"},
      {"C:\\Orlix.d\\orlix-manuals", kWindowsPaths, "orlix-manuals"},
      {"\\\\server\\share\\orlix.manuals.exe", kWindowsPaths, "orlix.manuals"},
      {"C:\\Program Files\\Orlix\\orlix-manuals.exe", kPosixPaths,
       "C:\\Program Files\\Orlix\\orlix-manuals"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.path));
    EXPECT_EQ(ProgramBaseName(c.path, c.rules), c.expected);
  }
}

TEST(FileVersion, OnlyTheRunningProgramHasOne) {
  FakeMachine machine;
  const Services& services = machine.services();
  EXPECT_EQ(GetFileVersionNumber(services, services.folders.ProgramFile()), 0x01000000);
  EXPECT_EQ(GetFileVersionNumber(services, machine.Path({"other"})), 0);
  EXPECT_EQ(GetFileVersionNumber(services, ""), 0);
}

}  // namespace
}  // namespace orlix
