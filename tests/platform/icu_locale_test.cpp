/*
 * These tests follow a POSIX locale name on its way to Windows numbers. ParsePosixLocale splits a
 * name into language, script and territory, and WindowsLcidFor turns those parts into a language
 * identifier. MakeIcuUserLocale starts one step earlier, with a set of locale variables, and
 * answers with both an identifier and a geographic number. GeoNationForTerritory is the plain
 * table lookup for the latter. The tests walk tables of cases and share no state, so rows can be
 * added in any order.
 */
#include "platform/linux/icu_locale.h"

#include <gtest/gtest.h>

#include <sstream>

#include "platform/linux/geo_nations.h"

namespace orlix {
namespace {

// Both sides of a comparison go through this, so a failure prints identifiers in the base the
// tables use. There is no padding: 0x0411 prints as 0x411.
std::string Hex(std::uint32_t value) {
  std::ostringstream out;
  out << "0x" << std::hex << value;
  return out.str();
}

TEST(IcuLocale, ParsesPosixNames) {
  struct Case {
    std::string_view name;
    std::string language, script, territory;
  };
  // The language comes back in lower case, so "EN_us" gives en and US. A modifier fills the script
  // when it names one, as latin gives Latn, while euro and valencia leave it empty. C and POSIX
  // stand for en_US, with or without a codeset.
  const Case cases[] = {
      {"ja_JP.UTF-8", "ja", "", "JP"},
      {"en_US", "en", "", "US"},
      {"en", "en", "", ""},
      {"EN_us", "en", "", "US"},
      {"fil_PH.utf8", "fil", "", "PH"},
      {"es_419", "es", "", "419"},
      {"sr_RS@latin", "sr", "Latn", "RS"},
      {"sr_RS.UTF-8@latin", "sr", "Latn", "RS"},
      {"sr@Latin", "sr", "Latn", ""},
      {"uz_UZ@cyrillic", "uz", "Cyrl", "UZ"},
      {"ca_ES.UTF-8@valencia", "ca", "", "ES"},
      {"de_DE@euro", "de", "", "DE"},
      {"zh_TW.BIG5-HKSCS", "zh", "", "TW"},
      {"C", "en", "", "US"},
      {"POSIX", "en", "", "US"},
      {"C.UTF-8", "en", "", "US"},
      {"C.utf8", "en", "", "US"},
      {"POSIX.UTF-8", "en", "", "US"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("name=[" + std::string(c.name) + "]");
    const std::optional<PosixLocale> locale = ParsePosixLocale(c.name);
    // An empty result must stop the test here, because the next lines dereference it.
    ASSERT_TRUE(locale.has_value());
    EXPECT_EQ(locale->language, c.language);
    EXPECT_EQ(locale->script, c.script);
    EXPECT_EQ(locale->territory, c.territory);
  }
}

TEST(IcuLocale, RejectsMalformedNames) {
  // With 33 characters, this codeset and the modifier below are one over the longest accepted
  // length of 32.
  const std::string longCodeset = "en_US." + std::string(33, 'u');
  const std::string longModifier = "de_DE@" + std::string(33, 'e');
  const std::string huge(100000, 'a');
  // The views point into the three strings above, which must outlive this array. The row with the
  // embedded NUL needs its explicit length of 5; without it the view would end after "en", which
  // is a valid name.
  const std::string_view cases[] = {
      "",
      "c",
      "e",
      "C_US",
      "engl_US",
      "12_US",
      "e\xC3\xA9_FR",
      "en_USA",
      "en_U",
      "en_U1",
      "en_12",
      "en_4190",
      "en_",
      "_US",
      "en.",
      "en@",
      "en_US.",
      "en_US@",
      "C.",
      "POSIX@",
      "en-US",
      "en US",
      "en_US.UTF-8 ",
      " en_US",
      "en_US.UTF 8",
      "en_US_POSIX",
      "ja_JP.UTF-8:en_US",
      "sr_RS@latin@cyrillic",
      "/usr/share/locale/en",
      std::string_view("en\0US", 5),
      longCodeset,
      longModifier,
      huge,
  };
  for (const std::string_view name : cases) {
    // Cutting the name to 40 bytes keeps the 100000-byte case from flooding the failure message.
    SCOPED_TRACE("name=[" + std::string(name.substr(0, 40)) + "]");
    EXPECT_FALSE(ParsePosixLocale(name).has_value());
  }
  // The bounds themselves are accepted.
  EXPECT_TRUE(ParsePosixLocale("en_US." + std::string(32, 'u')).has_value());
  EXPECT_TRUE(ParsePosixLocale("de_DE@" + std::string(32, 'e')).has_value());
}

TEST(IcuLocale, WindowsIdentifiersThroughIcu) {
  struct Case {
    std::string_view name;
    std::uint32_t lcid;
  };
  // The low ten bits of an identifier hold the language and the bits above them the sublanguage.
  // So 0x0C07 is language 0x07 with sublanguage 3, and the 0x0007 expected for "de_XX" is the same
  // language with sublanguage 0. A result of 0 means that no identifier was found, although the
  // name itself was well formed.
  const Case cases[] = {
      {"ja_JP.UTF-8", 0x0411},
      {"en_US", 0x0409},
      {"zh_SG", 0x1004},
      {"zh_TW", 0x0404},
      {"sr_RS", 0x281A},  // script-neutral in ICU, completed to Cyrillic
      {"sr_RS@latin", 0x241A},
      {"nb_NO", 0x0414},
      {"nn_NO", 0x0814},
      {"pt_BR", 0x0416},
      {"de_AT", 0x0C07},
      {"ga_IE", 0x083C},
      {"kk_KZ", 0x043F},
      // Without a script the locale's likely script decides, as for glibc:
      // ICU's own table names Cyrillic Uzbek for "uz_UZ".
      {"uz_UZ", 0x0443},
      {"uz_UZ.UTF-8@cyrillic", 0x0843},
      {"uz_UZ@latin", 0x0443},
      {"uz", 0x0443},
      // Other languages written in several scripts keep their identifiers.
      {"zh_CN", 0x0804},
      {"zh_HK", 0x0C04},
      {"zh_MO", 0x1404},
      {"sr_BA", 0x1C1A},
      {"sr_ME", 0x2C1A},
      {"sr_RS@cyrillic", 0x281A},
      {"az_AZ", 0x042C},
      {"bs_BA", 0x141A},
      {"pa_IN", 0x0446},
      {"pa_PK", 0x0846},
      {"mn_MN", 0x0450},
      {"mn_CN", 0x0850},
      {"sd_PK", 0x0859},
      {"ms_MY", 0x043E},
      {"tg_TJ", 0x0428},
      {"de_XX", 0x0007},           // unknown territory: the bare language stays
      {"de_DE@cyrillic", 0x0407},  // a script ICU does not pair with German is dropped
      {"en", 0x0409},              // bare in ICU, completed to en_US
      {"mn", 0x0450},              // bare, then script-neutral, then complete
      {"C", 0x0409},
      {"POSIX", 0x0409},
      {"C.UTF-8", 0x0409},
      {"xx_YY", 0},
      {"qqq", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("name=[" + std::string(c.name) + "]");
    const std::optional<PosixLocale> locale = ParsePosixLocale(c.name);
    ASSERT_TRUE(locale.has_value());
    EXPECT_EQ(Hex(WindowsLcidFor(*locale)), Hex(c.lcid));
  }
}

TEST(IcuLocale, HandBuiltLocaleCannotCarryIcuKeywords) {
  // These values skip the parser, so WindowsLcidFor has to check the parts itself. In an ICU
  // locale name "@" starts keywords and "_" separates parts; a territory such as
  // "DE@collation=phonebook" could otherwise select a different German identifier. A missing or
  // one-letter language is refused in the same way.
  const PosixLocale cases[] = {
      {"de", "", "DE@collation=phonebook"},
      {"de@collation=phonebook", "", ""},
      {"de", "Latn_DE", ""},
      {"", "", "US"},
      {"e", "", ""},
  };
  for (const PosixLocale& locale : cases) {
    SCOPED_TRACE(locale.language + "|" + locale.script + "|" + locale.territory);
    EXPECT_EQ(WindowsLcidFor(locale), 0u);
  }
}

TEST(IcuLocale, UserLocaleFromVariables) {
  struct Case {
    LocaleVariables variables;
    std::uint32_t lcid;
    std::int32_t geoNation;
  };
  // The three strings are LC_ALL, LC_MESSAGES and LANG, in falling priority, and an empty one
  // counts as unset. "not a locale" therefore ends in the en_US answer and never reaches the
  // Japanese LANG. The two numbers are independent: "es_419" has an identifier but no nation, and
  // "xx_YY" parses yet has neither.
  const Case cases[] = {
      {{"", "", ""}, 0x0409, 244},
      {{"", "", "ja_JP.UTF-8"}, 0x0411, 122},
      {{"", "de_AT.UTF-8", "ja_JP.UTF-8"}, 0x0C07, 14},
      {{"fr_FR.UTF-8", "de_AT.UTF-8", "ja_JP.UTF-8"}, 0x040C, 84},
      {{"C.UTF-8", "", "ja_JP.UTF-8"}, 0x0409, 244},
      // The first set variable decides, even when it names no locale.
      {{"", "not a locale", "ja_JP.UTF-8"}, 0x0409, 244},
      {{"", "", "sr_RS@latin"}, 0x241A, 271},
      {{"", "", "zh_TW.UTF-8"}, 0x0404, 237},
      {{"", "", "uz_UZ.UTF-8"}, 0x0443, 247},
      // The territory as written: none, or one the table lacks, gives -1.
      {{"", "", "en"}, 0x0409, -1},
      {{"", "", "de_XX"}, 0x0007, -1},
      {{"", "", "es_419"}, 0x580A, -1},
      {{"", "", "xx_YY"}, 0, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("LC_ALL=[" + c.variables.lcAll + "] LC_MESSAGES=[" + c.variables.lcMessages +
                 "] LANG=[" + c.variables.lang + "]");
    const std::unique_ptr<UserLocale> locale = MakeIcuUserLocale(c.variables);
    ASSERT_NE(locale, nullptr);
    EXPECT_EQ(Hex(locale->DefaultLcid()), Hex(c.lcid));
    EXPECT_EQ(locale->GeoNation(), c.geoNation);
  }
}

TEST(GeoNations, KnownTerritories) {
  struct Case {
    std::string_view territory;
    std::int32_t geoNation;
  };
  // Lookup ignores case, so "us" finds 244 as "US" does. Anything but two letters gives -1; the
  // last row has the right length of two, but its second byte is NUL.
  const Case cases[] = {
      {"US", 244}, {"GB", 242}, {"JP", 122}, {"DE", 94},    {"FR", 84},
      {"AT", 14},  {"CH", 223}, {"CA", 39},  {"AU", 12},    {"BR", 32},
      {"IE", 68},  {"SG", 215}, {"EG", 67},  {"MX", 166},   {"BE", 21},
      {"CS", 269}, {"RS", 271}, {"ME", 270}, {"MK", 19618}, {"TW", 237},
      {"HK", 104}, {"MO", 151}, {"SA", 205}, {"KE", 129},   {"AD", 8},
      {"ZW", 264}, {"us", 244}, {"", -1},    {"U", -1},     {"USA", -1},
      {"419", -1}, {"XX", -1},  {"AA", -1},  {"ZZ", -1},    {std::string_view("U\0", 2), -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("territory=[" + std::string(c.territory) + "]");
    EXPECT_EQ(GeoNationForTerritory(c.territory), c.geoNation);
  }
}

TEST(GeoNations, CoversEveryTerritoryOfTheLanguageTable) {
  const std::string_view territories[] = {
      "SA", "BG", "ES", "CN", "TW", "HK", "MO", "CZ", "DK", "DE", "GR", "GB", "FI",
      "FR", "IL", "HU", "IT", "JP", "KR", "NL", "NO", "PL", "PT", "RO", "RU", "HR",
      "BA", "RS", "ME", "CS", "SK", "SE", "TH", "TR", "UA", "SI", "EE", "LV", "LT",
      "IR", "MK", "KZ", "KE", "BY", "AZ", "TM", "UZ", "ID", "MY", "VN", "IN", "MN",
  };
  for (const std::string_view territory : territories) {
    // This asks only for an entry, since a missing territory gives -1. Exact numbers are checked
    // in the test above.
    EXPECT_GT(GeoNationForTerritory(territory), 0) << territory;
  }
}

}  // namespace
}  // namespace orlix
