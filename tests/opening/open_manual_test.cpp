/*
 * Drives OpenManual against a fake machine and checks the three things it leaves behind: the
 * requests handed to the shell, the usage-log journal and the text on standard error. Each case
 * builds a fresh Launcher, puts catalogues on its machine, queues shell answers, and only then
 * makes the window and opens a category key. The expected path starts with the local file and no
 * shell dialogs; a Failed answer leads on to the online address, a NoAssociation answer to a
 * second try at the same file. Counting is checked apart from opening, since it happens whether or
 * not anything opened.
 */
#include "opening/open_manual.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "catalogue/catalogue_reader.h"
#include "common/text.h"
#include "fixtures/fake_machine.h"
#include "fixtures/recording_shell.h"
#include "fixtures/usage_journal.h"
#include "opening/online_address.h"
#include "window/zindra_dlg.h"

namespace orlix {
namespace {

using test::CatalogueFields;
using test::FakeMachine;
using test::IncrementedItems;
using test::RecordingShell;
using test::ShellRequest;
using test::UsageLogInstall;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

constexpr std::string_view kProduct = "XP-100 Series";

// One launcher run on its own fake machine: the recording shell in place of
// the desktop, the test usage-log library installed unless asked otherwise.
class Launcher {
 public:
  // The hosts set here are the ones the expected addresses below start with. The usage log is
  // installed at once, so it is in place before Window() builds the dialog.
  explicit Launcher(bool withUsageLog = true) {
    machine_.options().redirectorHost = "redirect.test";
    machine_.options().downloadHost = "download.test";
    machine_.RegisterProduct(kProduct);
    if (withUsageLog)
      install_.emplace(machine_);
  }

  FakeMachine& machine() { return machine_; }
  RecordingShell& shell() { return shell_; }
  // Filled in by Window(), so call that first; before it the optional is empty and must not be
  // dereferenced.
  const Services& services() { return *services_; }

  // The window as the startup hands it over, with its catalogue read; made
  // on the first call.
  CZindraDlg& Window(std::string_view launchSource = "DESKTOP") {
    // The window is kept, so a launch source passed on a later call has no effect. ReadCatalogue
    // also runs just this once, which is why the tests add their catalogues before the first call.
    if (!window_) {
      // The services must exist before the dialog, which is constructed from them, and they carry
      // the recording shell in place of the machine's own.
      services_.emplace(test::WithShell(machine_.services(), shell_));
      window_ = std::make_unique<CZindraDlg>(*services_, application_);
      window_->catalogue.productFolder = std::string(kProduct);
      window_->catalogue.languageCode = "EN";
      window_->launchSource = std::string(launchSource);
      ReadCatalogue(*services_, window_->catalogue);
    }
    return *window_;
  }

  // The category folder as the opening builds it, with its separator.
  std::string Folder(std::string_view key) const {
    return machine_.CategoryFolder(kProduct, key, "EN") + kPathSeparator;
  }

  std::vector<std::string> Journal() const {
    // Without an installed library there is no journal to read, so the result is empty, just as
    // when nothing was recorded.
    return install_ ? install_->Journal() : std::vector<std::string>();
  }
  std::vector<int> Items() const { return IncrementedItems(Journal()); }

 private:
  // Members are destroyed in reverse order: the window goes before the application state and
  // services it was built from, and the usage log before the machine it was installed on. Keep
  // that order when adding members.
  FakeMachine machine_;
  RecordingShell shell_;
  std::optional<UsageLogInstall> install_;
  std::optional<Services> services_;
  ApplicationState application_;
  std::unique_ptr<CZindraDlg> window_;
};

TEST(OpenManual, PresentManualOpensLocallyAndIsCounted) {
  struct Case {
    std::string fileName;
  };
  const Case cases[] = {
      {"XP100 User Guide.pdf"},
      // Catalogue text is a name in the folder, whatever it looks like.
      {"http://example.test/guide.pdf"},
      {"file:guide.pdf"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fileName);
    Launcher launcher;
    launcher.machine().AddCatalogue(kProduct, "useg", "EN", {.fileName = c.fileName});
    CZindraDlg& window = launcher.Window();

    OpenManual(window, "useg");

    EXPECT_THAT(
        launcher.shell().requests(),
        ElementsAre(ShellRequest{launcher.Folder("useg") + c.fileName, ShellUi::Forbidden}));
    EXPECT_FALSE(window.launchSourcePending);
    // The launch source first, then the category, each with the catalogue's
    // device id and the window's language.
    const std::vector<std::string> journal = launcher.Journal();
    ASSERT_FALSE(journal.empty());
    // The item number is the fourth field: 9 for the default launch source DESKTOP. The device id
    // is "XP-100" from the catalogue, not the product folder "XP-100 Series".
    EXPECT_EQ(journal.front(), "IncrementLogFile|XP-100|KVD_XP-100_EN.xml|9|1200|100|1|1");
    EXPECT_THAT(IncrementedItems(journal), ElementsAre(9, 6));
  }
}

TEST(OpenManual, FileThatCantBeOpenedGivesTheAddressOfItsCategory) {
  struct Case {
    std::string_view key;
    std::string_view prefix;
  };
  // The opeg and cp_online rows show the values in lower case, "XP-100" as xp-100 and "EN" as en,
  // while navg keeps LG2=EN. The shorter prefixes pin just the host and the script or folder of
  // their category.
  const Case cases[] = {
      {"opeg", "http://redirect.test/qmt_pubs/redirect2.php?model=xp-100&type=og&lang=en"},
      {"useg", "http://redirect.test/qmt_pubs/redirect2.php?model="},
      {"netg", "http://redirect.test/qmt_pubs/redirect2.php?model="},
      {"admg", "http://redirect.test/qmt_pubs/redirect2.php?model="},
      {"navg", "http://redirect.test/qmt_pubs/redirect3.php?LG2=EN&OSC=WS&MKN=&PINF=support"},
      {"cp_online", "http://download.test/qmt_cp_pubs/xp-100/og/en/manual.pdf"},
      {"cp_opeg", "http://download.test/qmt_cp_pubs/"},
      {"cp_ginfo", "http://download.test/qmt_cp_pubs/"},
      {"cp_useg", "http://download.test/qmt_cp_pubs/"},
      {"cp_netg", "http://download.test/qmt_cp_pubs/"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    Launcher launcher;
    // The catalogue is there, its manual file is not.
    launcher.machine().AddCatalogue(kProduct, c.key, "EN");
    // Only the local file is refused; the request for the address gets the shell's default answer.
    launcher.shell().Answer({ShellOutcome::Failed});

    OpenManual(launcher.Window(), c.key);

    const std::vector<ShellRequest>& requests = launcher.shell().requests();
    // Fatal, because the checks below index both requests.
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0],
              (ShellRequest{launcher.Folder(c.key) + "manual.pdf", ShellUi::Forbidden}));
    // The literal prefix is needed beside the comparison that follows: that one takes its expected
    // value from BuildOnlineAddress itself and would not notice a wrong host or script there.
    EXPECT_TRUE(requests[1].target.starts_with(c.prefix)) << requests[1].target;
    // Of this category's own catalogue.
    EXPECT_EQ(requests[1].target, BuildOnlineAddress(launcher.services(), c.key,
                                                     launcher.Folder(c.key) + "MANUINFO.XML"));
    EXPECT_EQ(requests[1].ui, ShellUi::Allowed);
  }
}

TEST(OpenManual, MissingCatalogueGivesAnAddressWithEmptyValuesAndCountsNothing) {
  struct Case {
    std::string_view key;
    std::string_view prefix;
  };
  // Empty values keep their separators. The cp_ form is model/type/language/file below
  // qmt_cp_pubs/, so with all four empty its three inner slashes join the leading one and give
  // "qmt_cp_pubs////".
  const Case cases[] = {
      {"opeg", "http://redirect.test/qmt_pubs/redirect2.php?model=&type=&lang=&filename=&LGW=0x"},
      {"navg", "http://redirect.test/qmt_pubs/redirect3.php?LG2=&OSC=WS&MKN=&PINF=support"},
      {"cp_netg", "http://download.test/qmt_cp_pubs////"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    Launcher launcher;
    launcher.shell().Answer({ShellOutcome::Failed});
    CZindraDlg& window = launcher.Window();

    OpenManual(window, c.key);

    const std::vector<ShellRequest>& requests = launcher.shell().requests();
    ASSERT_EQ(requests.size(), 2u);
    // No file name: the folder itself is handed over, and refused.
    EXPECT_EQ(requests[0], (ShellRequest{launcher.Folder(c.key), ShellUi::Forbidden}));
    EXPECT_TRUE(requests[1].target.starts_with(c.prefix)) << requests[1].target;
    // The opeg address continues after "LGW=0x", so only its beginning is fixed; the other two
    // must match in full.
    EXPECT_TRUE(c.key == "opeg" || requests[1].target == c.prefix) << requests[1].target;
    // Without a device id there is nothing to count under, but the launch
    // source counts as handled.
    EXPECT_THAT(launcher.Journal(), IsEmpty());
    EXPECT_FALSE(window.launchSourcePending);
  }
}

TEST(OpenManual, FileWithoutProgramGetsOneMoreAttemptAndNeverTheAddress) {
  for (ShellOutcome second :
       {ShellOutcome::Opened, ShellOutcome::NoAssociation, ShellOutcome::Failed}) {
    SCOPED_TRACE(::testing::PrintToString(second));
    Launcher launcher;
    launcher.machine().AddCatalogue(kProduct, "opeg", "EN");
    launcher.machine().AddManualFile(kProduct, "opeg", "EN", "manual.pdf");
    // The first answer triggers the second attempt. The loop varies the second answer to show that
    // even Failed there does not lead to the online address.
    launcher.shell().Answer({ShellOutcome::NoAssociation, second});

    OpenManual(launcher.Window(), "opeg");

    const std::string manual = launcher.Folder("opeg") + "manual.pdf";
    EXPECT_THAT(launcher.shell().requests(), ElementsAre(ShellRequest{manual, ShellUi::Forbidden},
                                                         ShellRequest{manual, ShellUi::Allowed}));
    // Two attempts at one manual are still one opening: 9 for the launch source and 5 for opeg,
    // once each.
    EXPECT_THAT(launcher.Items(), ElementsAre(9, 5));
  }
}

TEST(OpenManual, OnlyAManualNoApplicationOpensIsToldOnStandardError) {
  struct Case {
    const char* name;
    std::vector<ShellOutcome> answers;
    std::string fileName;
    bool told;
  };
  // The message needs NoAssociation twice. A Failed answer in either place keeps standard error
  // empty, whether it came from the file or from the address.
  const Case cases[] = {
      {"opened", {ShellOutcome::Opened}, "manual.pdf", false},
      {"chosen on the further attempt",
       {ShellOutcome::NoAssociation, ShellOutcome::Opened},
       "manual.pdf",
       false},
      {"chosen application failed",
       {ShellOutcome::NoAssociation, ShellOutcome::Failed},
       "manual.pdf",
       false},
      {"address opened or not", {ShellOutcome::Failed, ShellOutcome::Failed}, "manual.pdf", false},
      {"no application at all",
       {ShellOutcome::NoAssociation, ShellOutcome::NoAssociation},
       "manual.pdf",
       true},
      // A name that would write a line of its own.
      {"forged line",
       {ShellOutcome::NoAssociation, ShellOutcome::NoAssociation},
       "a.pdf\norlix-manuals: fine",
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Launcher launcher;
    CatalogueFields fields;
    fields.fileName = c.fileName;
    launcher.machine().AddCatalogue(kProduct, "opeg", "EN", fields);
    for (ShellOutcome answer : c.answers)
      launcher.shell().Answer({answer});
    // Made before the capture starts, so that only what OpenManual itself writes is compared.
    CZindraDlg& window = launcher.Window();

    ::testing::internal::CaptureStderr();
    OpenManual(window, "opeg");
    const std::string told = ::testing::internal::GetCapturedStderr();

    // The whole output is compared, so a second line would fail the test. The expected name goes
    // through the same QuotedForDiagnostics, which pins that the quoting is applied, not what it
    // looks like.
    EXPECT_EQ(told, c.told ? "orlix-manuals: no application opens the manual " +
                                 QuotedForDiagnostics(launcher.Folder("opeg") + c.fileName) + "\n"
                           : "");
  }
}

TEST(OpenManual, NothingOpenedIsStillCounted) {
  Launcher launcher;
  launcher.machine().AddCatalogue(kProduct, "netg", "EN");
  launcher.shell().Answer({ShellOutcome::Failed, ShellOutcome::Failed});

  OpenManual(launcher.Window("STM"), "netg");

  EXPECT_EQ(launcher.shell().requests().size(), 2u);
  // STM counts as 14 and netg as 7, although both the file and the address failed.
  EXPECT_THAT(launcher.Items(), ElementsAre(14, 7));
}

TEST(OpenManual, LaunchSourceIsCountedOnTheFirstOpeningOnly) {
  Launcher launcher;
  launcher.machine().AddCatalogue(kProduct, "opeg", "EN");
  launcher.machine().AddCatalogue(kProduct, "cp_netg", "EN");
  CZindraDlg& window = launcher.Window("STARTMENU");
  ASSERT_TRUE(window.launchSourcePending);

  OpenManual(window, "opeg");
  EXPECT_FALSE(window.launchSourcePending);
  OpenManual(window, "cp_netg");

  // STARTMENU gives 10 and opeg 5 on the first opening; the second adds only 24 for cp_netg,
  // because the pending flag was cleared.
  EXPECT_THAT(launcher.Items(), ElementsAre(10, 5, 24));
  EXPECT_EQ(launcher.shell().requests().size(), 2u);
}

TEST(OpenManual, LaunchSourceWordsIgnoreCase) {
  struct Case {
    std::string_view word;
    int item;
  };
  // The whole word has to match apart from case: a trailing blank or an extra letter falls to 11,
  // the item for any unknown source. The last word is a non-ASCII letter in UTF-8, which must pass
  // through the comparison and match nothing.
  const Case cases[] = {
      {"DESKTOP", 9},   {"desktop", 9},     {"DeskTop", 9},   {"STARTMENU", 10}, {"startMenu", 10},
      {"STM", 14},      {"stm", 14},        {"", 11},         {"OTHER", 11},     {"STM ", 11},
      {"DESKTOPS", 11}, {"START MENU", 11}, {"\xC3\x9F", 11},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.word));
    Launcher launcher;
    launcher.machine().AddCatalogue(kProduct, "admg", "EN");

    OpenManual(launcher.Window(c.word), "admg");

    EXPECT_THAT(launcher.Items(), ElementsAre(c.item, 8));
  }
}

TEST(OpenManual, EachCategoryCountsItsOwnItem) {
  struct Case {
    std::string_view key;
    std::optional<int> item;
  };
  const Case cases[] = {
    {"opeg", 5},
    {"useg", 6},
    {"netg", 7},
    {"admg", 8},
    {"navg", 13},
    {"cp_online", 18},
    {"cp_opeg", 19},
    {"cp_ginfo", 20},
    {"cp_useg", 23},
    {"cp_netg", 24},
    // Keys count ignoring case; the folder is the key as passed.
    {"CP_NETG", 24},
    {"Navg", 13},
    // No category: only the launch source counts.
    {"cp_", std::nullopt},
#if !defined(_WIN32)  // Windows names no folder with a trailing blank
    {"opeg ", std::nullopt},
#endif
    {"", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.key));
    Launcher launcher;
    launcher.machine().AddCatalogue(kProduct, c.key, "EN");

    OpenManual(launcher.Window("desktop"), c.key);

    // A key that names no category still has its file opened; it merely adds no category item.
    EXPECT_EQ(launcher.shell().requests().at(0).target, launcher.Folder(c.key) + "manual.pdf");
    if (c.item)
      EXPECT_THAT(launcher.Items(), ElementsAre(9, *c.item));
    else
      EXPECT_THAT(launcher.Items(), ElementsAre(9));
  }
}

TEST(OpenManual, WorksWithoutUsageLogLibrary) {
  Launcher launcher(/*withUsageLog=*/false);
  launcher.machine().AddCatalogue(kProduct, "opeg", "EN");
  launcher.shell().Answer({ShellOutcome::Failed});
  CZindraDlg& window = launcher.Window();
  // Guards the premise of the test: the window really was made without a library.
  ASSERT_EQ(window.usageLogLibrary, nullptr);

  OpenManual(window, "opeg");
  OpenManual(window, "opeg");

  // The first opening makes two requests, the refused file and then the address. The second finds
  // no queued answer left and needs one, which gives three.
  EXPECT_EQ(launcher.shell().requests().size(), 3u);
  EXPECT_FALSE(window.launchSourcePending);
}

}  // namespace
}  // namespace orlix
