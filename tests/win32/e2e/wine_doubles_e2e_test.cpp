// The suite's own set-up under Wine, checked through a small Windows probe
// that meets the doubles the way the launcher does: the recorder reached
// through ShellExecuteExW for PDF files and web addresses, the test
// UTALLY7.dll through LoadLibraryW, and the products key in the 64-bit view.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "win32/e2e/wine_machine.h"

namespace orlix::e2e::wine {
namespace {

class WineDoubles : public testing::Test {
 protected:
  void SetUp() override {
    const std::string missing = WindowsBuild::MissingDoubles();
    if (!missing.empty())
      GTEST_SKIP() << missing;
    launcher_ = std::make_unique<WineLauncher>();
    ASSERT_TRUE(launcher_->prefix().ok()) << launcher_->prefix().error();
  }

  [[nodiscard]] std::optional<int> Probe(const Arguments& arguments) const {
    return launcher_->prefix().Run(WindowsBuild::Probe(), arguments, launcher_->TestEnvironment());
  }

  std::unique_ptr<WineLauncher> launcher_;
};

TEST_F(WineDoubles, TheRecorderReceivesPdfFilesAndWebAddressesThroughTheShell) {
  launcher_->Manuals("XP 100", {"OG"});
  struct Case {
    std::string target;
    std::string kind;
  };
  const std::vector<Case> cases = {
      {launcher_->ManualPath("XP 100", "OG"), "pdf"},
      {"http://redirector.example/manual?id=XP-100&lang=EN", "web"},
      {"https://download.example/manuals/XP-100.pdf", "web"},
  };
  for (std::size_t i = 0; i < cases.size(); ++i) {
    SCOPED_TRACE(cases[i].target);
    EXPECT_EQ(Probe({"open", cases[i].target}), 0);
    ASSERT_TRUE(launcher_->WaitForLaunches(i + 1));
    EXPECT_EQ(launcher_->Launches()[i], (Arguments{cases[i].kind, cases[i].target}));
  }
}

TEST_F(WineDoubles, TheUsageLibraryJournalsEachEntryPointLikeTheLinuxBuild) {
  launcher_->InstallUsageLibrary();
  const std::string library =
      launcher_->prefix().WindowsPath(launcher_->ProgramFolder() + "/UTALLY7.dll");
  ASSERT_EQ(Probe({"usage", library}), 0);
  // The probe's arguments, with item 2's read value (100 + 2) set back.
  EXPECT_EQ(launcher_->UsageJournal(), (std::vector<std::string>{
                                           "IncrementLogFile|XP-100|ESMANUAL.LOG|5|1252|24|0|1",
                                           "CreateLogFile|XP-100|ESMANUAL.LOG|3|7,8,9|1252|24|0",
                                           "ReadLog|XP-100|ESMANUAL.LOG|24|0|24",
                                           "SetLogValue|XP-100|ESMANUAL.LOG|2|102|\u00e9|24",
                                       }));
}

TEST_F(WineDoubles, ProductsReachTheKeyInThe64BitViewAndAnEarlierTestsAreGone) {
  launcher_->RegisterProduct("Stale");
  launcher_->WriteRegistry();
  WineLauncher fresh;
  fresh.RegisterProduct("XP-100__200 Series");
  fresh.RegisterProduct("Impresora \u00f1");
  fresh.WriteRegistry();

  const std::string log = test::JoinPath({fresh.ProgramFolder(), "..", "query.log"});
  const std::unique_ptr<Process> query = fresh.prefix().Start(
      "reg", {"query", R"(HKLM\SOFTWARE\ORLIX\ORLIX Manual Launcher)", "/reg:64"}, {}, log);
  ASSERT_EQ(query->WaitForExit(), 0) << query->Log();
  const std::string keys = query->Log();
  EXPECT_NE(keys.find(R"(ORLIX Manual Launcher\XP-100__200 Series)"), std::string::npos) << keys;
  EXPECT_EQ(keys.find("Stale"), std::string::npos) << keys;
  // reg writes in the console's code page; the name is there whole either way.
  EXPECT_NE(keys.find(R"(ORLIX Manual Launcher\Impresora )"), std::string::npos) << keys;
}

// Wine keeps no access list of a file's own: it answers with one made from
// the file's Unix mode, whatever the creator asked for. So the product log's
// grant to every user can't be seen under Wine; this tells when it can.
TEST_F(WineDoubles, UnderWineAFilesRightsComeFromItsModeNotFromItsCreator) {
  const std::string granted = test::JoinPath({launcher_->ProgramFolder(), "granted.txt"});
  ASSERT_EQ(Probe({"grant", launcher_->prefix().WindowsPath(granted)}), 0);
  std::filesystem::permissions(granted, std::filesystem::perms(0755));
  // Read and execute (0x1200A9), not full access (0x1F01FF).
  EXPECT_EQ(launcher_->EveryonesRights(granted), "001200a9");
}

TEST_F(WineDoubles, TheTestsLocaleReachesTheProgramAsWindowsLocaleValues) {
  struct Case {
    std::string locale;
    // User locale, language, nation and code page, in hexadecimal.
    std::string reported;
  };
  const Case cases[] = {
      {"en_US.UTF-8", "0409 0409 f4 1252"},
      {"fr_FR.UTF-8", "040c 040c 54 1252"},
      {"ar_EG.UTF-8", "0c01 0c01 43 1256"},
      {"he_IL.UTF-8", "040d 040d 75 1255"},
      {"ja_JP.UTF-8", "0411 0411 7a 932"},
      // None of the launcher's languages.
      {"is_IS.UTF-8", "040f 040f 6e 1252"},
  };
  const std::string file = test::JoinPath({launcher_->ProgramFolder(), "locale.txt"});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.locale);
    ASSERT_EQ(launcher_->prefix().Run(WindowsBuild::Probe(),
                                      {"locale", launcher_->prefix().WindowsPath(file)},
                                      launcher_->TestEnvironment(c.locale)),
              0);
    EXPECT_EQ(test::ReadWholeFile(file), c.reported);
  }
}

TEST_F(WineDoubles, AWindowIsFoundByItsTitleSizedByItsClientAreaAndTakesKeys) {
  XDisplay& display = launcher_->prefix().display();
  for (const bool managed : {false, true}) {
    SCOPED_TRACE(managed ? "with openbox" : "without a window manager");
    if (managed) {
      ASSERT_TRUE(display.StartWindowManager());
    }
    const std::unique_ptr<Process> probe = launcher_->prefix().Start(
        WindowsBuild::Probe(), {"window", std::string(kTitle)}, launcher_->TestEnvironment(),
        test::JoinPath({launcher_->ProgramFolder(), "probe.log"}));
    const std::optional<WindowId> window = display.WaitForWindow(kTitle);
    ASSERT_TRUE(window) << probe->Log();
    // The X window is the Win32 client area, with a manager's frame or none.
    const std::optional<WindowSize> size = display.Size(*window);
    ASSERT_TRUE(size);
    EXPECT_EQ(size->width, kWindowSize.width);
    EXPECT_EQ(size->height, kWindowSize.height);
    ASSERT_TRUE(display.Focus(*window));
    ASSERT_TRUE(display.Keys({"Escape"}));
    EXPECT_EQ(probe->WaitForExit(), 0) << probe->Log();
    display.StopWindowManager();
  }
}

}  // namespace
}  // namespace orlix::e2e::wine
