/*
 * These tests check the assembled platform: parsing of the kernel version, host names taken from
 * the environment, and the choice of text language from the locale variables. The last test covers
 * the test fixtures' own translation of identifiers into those variables. The host test edits the
 * process environment and clears its two variables again at the end.
 */
#include "platform/linux/linux_platform.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <string>
#include <vector>

#include "catalogue/localized_texts.h"
#include "catalogue/pe_test_image.h"
#include "fixtures/fake_machine.h"
#include "fixtures/linux_machine.h"
#include "platform/linux/linux_system_info.h"

namespace orlix {
namespace {

TEST(KernelVersionNumbers, TakesTheFirstTwoNumbers) {
  // Text after the second number is ignored. A missing minor number counts as 0, so "4" gives 4
  // and 0, and text without a leading number gives 0 and 0.
  EXPECT_EQ(KernelVersionNumbers("6.1.0-13-amd64"), std::make_pair(6, 1));
  EXPECT_EQ(KernelVersionNumbers("5.15"), std::make_pair(5, 15));
  EXPECT_EQ(KernelVersionNumbers("4"), std::make_pair(4, 0));
  EXPECT_EQ(KernelVersionNumbers("x"), std::make_pair(0, 0));
}

TEST(OnlineHosts, BuildDefaultsAreOverriddenFromTheEnvironment) {
  ::unsetenv("ORLIX_REDIRECTOR_HOST");
  ::unsetenv("ORLIX_DOWNLOAD_HOST");
  {
    const LinuxPlatform platform(OptionsFromEnvironment());
    EXPECT_TRUE(platform.services().system.RedirectorHost().ends_with(".example"));
    EXPECT_TRUE(platform.services().system.DownloadHost().ends_with(".example"));
  }
  ::setenv("ORLIX_REDIRECTOR_HOST", "r.test", 1);
  ::setenv("ORLIX_DOWNLOAD_HOST", "d.test", 1);
  // The options are read again here, after the variables were set; the platform above was built
  // while they were unset.
  const LinuxPlatform platform(OptionsFromEnvironment());
  EXPECT_EQ(platform.services().system.RedirectorHost(), "r.test");
  EXPECT_EQ(platform.services().system.DownloadHost(), "d.test");
  ::unsetenv("ORLIX_REDIRECTOR_HOST");
  ::unsetenv("ORLIX_DOWNLOAD_HOST");
}

class LinuxLocaleTextsTest : public test::PeFixtureTest {};

// LC_MESSAGES names the language of the texts before LANG does.
TEST_F(LinuxLocaleTextsTest, LibraryBlocksFollowLcMessagesBeforeLang) {
  test::FakeMachine machine;
  // The values are LC_ALL, LC_MESSAGES and LANG in that order. They are set before any texts are
  // loaded, and the Japanese LANG must not show in a result.
  machine.platform().options.locale = {"", "de_AT.UTF-8", "ja_JP.UTF-8"};
  machine.AddProgramFile("LOCALIZE.DLL", Fixture("languages"));
  EXPECT_EQ(LoadLocalizedTexts(machine.services(), "EN")[0], "German");
  EXPECT_EQ(LoadLocalizedTexts(machine.services(), "FR")[0], "Neutral");
  // The region of de_AT counts when German itself is requested and picks the Austrian block. EN
  // and NL get plain German, and FR gets the neutral block.
  EXPECT_EQ(LoadLocalizedTexts(machine.services(), "DE")[0], "German (Austria)");
  EXPECT_EQ(LoadLocalizedTexts(machine.services(), "NL")[0], "German");
}

// The locales that the fixtures' identifiers stand for.
TEST(FakeMachineLocale, IdentifiersBecomeTheLocaleVariables) {
  struct Case {
    test::MachineLocale locale;
    std::string lang;
  };
  // The second value, where given, becomes the codeset after the period. A default locale leaves
  // LANG empty, and the custom one has no codeset.
  const Case cases[] = {
      {{}, ""},
      {{test::kGermanGermany}, "de_DE.UTF-8"},
      {{test::kGermanGermany, test::kLatin1}, "de_DE.ISO-8859-1"},
      {{test::kJapanese, test::kEucJp}, "ja_JP.eucJP"},
      {{test::kEnglishUnitedStates, test::kUtf8}, "en_US.UTF-8"},
      {{test::kCustomLocale}, "xx_YY"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.lang);
    const LocaleVariables variables = test::LocaleVariablesFor(c.locale);
    EXPECT_EQ(variables.lang, c.lang);
    // The variables that would override LANG must stay empty, or they would hide the value under
    // test.
    EXPECT_EQ(variables.lcAll, "");
    EXPECT_EQ(variables.lcMessages, "");
    EXPECT_EQ(variables.lcCtype, "");
  }
}

}  // namespace
}  // namespace orlix
