// The language a block of LOCALIZE.DLL is taken in when it has none of the
// user's own: the resource loader's fallback, English (United States) before
// whatever language the block happens to list first.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <utility>

#include "catalogue/localized_texts.h"
#include "catalogue/pe_test_image.h"
#include "fixtures/fake_machine.h"

namespace orlix {
namespace {

// The locale of this process's variables, without its codeset.
std::string ProcessLocale() {
  for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    const char* value = std::getenv(name);
    if (value == nullptr || *value == '\0')
      continue;
    const std::string_view locale(value);
    if (locale == "C" || locale.starts_with("C.") || locale == "POSIX")
      break;
    return std::string(locale.substr(0, locale.find_first_of(".@")));
  }
  return "en_US";
}

class LocalizedLibraryFallbackTest : public test::PeFixtureTest {
 protected:
  // Text 0 for "EN" (string 2000) and for "JA" (string 1000), for a user of
  // that locale, from a library whose blocks are English and German only.
  static std::pair<std::string, std::string> FirstTexts(std::uint32_t lcid) {
    test::FakeMachine machine;
    machine.options().locale.lcid = lcid;
    machine.AddProgramFile("LOCALIZE.DLL", Fixture("english_german"));
    return {LoadLocalizedTexts(machine.services(), "EN")[0],
            LoadLocalizedTexts(machine.services(), "JA")[0]};
  }
};

TEST_F(LocalizedLibraryFallbackTest, ABlockWithoutTheUsersLanguageComesInEnglish) {
  struct Row {
    const char* locale;
    std::uint32_t lcid;
    std::string text;
  };
  const Row rows[] = {
      {"fr_FR", test::kFrenchFrance, "English"},
      {"ja_JP", test::kJapanese, "English"},
      {"de_DE", test::kGermanGermany, "German"},
      {"en_US", test::kEnglishUnitedStates, "English"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.locale);
    // Wine's loader takes the interface language from the process's locale
    // variables alone, not from the thread's, which the fixture sets; the
    // build runs this test under each of these locales.
    if (test::UnderWine() && ProcessLocale() != row.locale)
      continue;
    EXPECT_EQ(FirstTexts(row.lcid), std::make_pair(row.text, row.text));
  }
}

// Windows has no interface language of its own for Austria: such a user's is
// German (Germany), and the loader tries it.
TEST_F(LocalizedLibraryFallbackTest, AnotherCountrysUserOfTheLanguageGetsItsMainSublanguage) {
  if (test::UnderWine()) {
    GTEST_SKIP() << "Wine takes the locale's own sublanguage as the interface language and "
                    "tries no other one of it, so it gives English";
  }
  EXPECT_EQ(FirstTexts(test::kGermanAustria),
            std::make_pair(std::string("German"), std::string("German")));
}

}  // namespace
}  // namespace orlix
