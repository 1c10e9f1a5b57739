/*
 * Checks how a language code is settled from a request and the user's locale identifier, and which
 * font and reading direction a code gets. Resolution tries the requested code, then the exact
 * identifier, then the primary language, and returns nothing when all three fail. The later tests
 * guard the two tables behind this, because the order of rows decides which code wins and the
 * order of the list numbers the string resources.
 */
#include "catalogue/language.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <sstream>

namespace orlix {
namespace {

std::string Hex(std::uint32_t value) {
  std::ostringstream out;
  out << "0x" << std::hex << value;
  return out.str();
}

TEST(Language, ResolvePasses) {
  struct Case {
    std::string_view requested;
    std::uint32_t userLcid;
    std::optional<std::string> expected;
  };
  const Case cases[] = {
      // A request that names a row wins and keeps its letter case.
      {"fr", 0x0411, "fr"},
      {"ja", 0x0409, "ja"},
      {"sc", 0, "sc"},
      // No row is XX, none is German (Austria): the primary language gives DE.
      {"XX", 0x0C07, "DE"},
      {"UR", 0x0409, "EN"},
      {"EN ", 0x0411, "JA"},  // not trimmed, so it names no row
      // Exact rows come before the primary-language pass.
      {"", 0x0404, "TC"},
      {"", 0x0C04, "TC"},
      {"", 0x1404, "TC"},
      {"", 0x281A, "SR"},
      {"", 0x241A, "SR"},
      {"", 0x0402, "BG"},
      // The first row of a primary language decides the rest.
      {"", 0x1004, "SC"},
      {"", 0x141A, "HR"},
      {"", 0x7C1A, "HR"},
      {"", 0x0C01, "AR"},
      {"", 0x043F, "KK"},
      {"", 0x0409, "EN"},
      {"", 0x0416, "PT"},
      {"", 0x0814, "NO"},
      // Irish and an unknown language settle nothing.
      {"", 0x083C, std::nullopt},
      {"UR", 0x083C, std::nullopt},
      {"", 0, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("requested=[" + std::string(c.requested) + "] lcid=" + Hex(c.userLcid));
    EXPECT_EQ(ResolveLanguage(c.requested, c.userLcid), c.expected);
  }
}

TEST(Language, FontFaceAndDirection) {
  struct Case {
    std::string_view code;
    std::string_view fontFace;
    bool rightToLeft;
  };
  // Codes compare whole and without regard to case: "JAP" does not get the Japanese font, nor does
  // "ARA" read from right to left.
  const Case cases[] = {
      {"ja", "Meiryo UI", false}, {"JA", "Meiryo UI", false}, {"jA", "Meiryo UI", false},
      {"SC", "Arial", false},     {"TC", "Arial", false},     {"KO", "Arial", false},
      {"JAP", "Arial", false},    {"", "Arial", false},       {"EN", "Arial", false},
      {"AR", "Arial", true},      {"he", "Arial", true},      {"Fa", "Arial", true},
      {"UR", "Arial", false},     {"ARA", "Arial", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("code=[" + std::string(c.code) + "]");
    EXPECT_EQ(FontFaceFor(c.code), c.fontFace);
    EXPECT_EQ(IsRightToLeft(c.code), c.rightToLeft);
  }
}

TEST(Language, TableIsConsistent) {
  std::set<std::string_view> tableCodes;
  std::set<std::uint32_t> lcids;
  for (std::size_t i = 0; i < kLanguageTable.size(); ++i) {
    const LanguageRow& row = kLanguageTable[i];
    SCOPED_TRACE("row " + std::to_string(i) + " " + std::string(row.code));
    // The last pass compares this low byte: 0x0C07 has no row of its own, but its 0x07 leads to
    // DE.
    EXPECT_EQ(row.primaryLanguage, row.lcid & 0xFFu);
    EXPECT_LE(row.lcid, 0xFFFFu);
    ASSERT_EQ(row.code.size(), 2u);
    EXPECT_TRUE(std::all_of(row.code.begin(), row.code.end(),
                            [](char ch) { return ch >= 'A' && ch <= 'Z'; }));
    EXPECT_TRUE(lcids.insert(row.lcid).second) << "locale identifier twice";
    tableCodes.insert(row.code);
  }
  // There are more rows than codes, since several locales may share one code. Codes are therefore
  // gathered in a set, while each identifier must be unique.
  EXPECT_EQ(tableCodes.size(), 48u);

  const std::set<std::string_view> listCodes(kLanguageList.begin(), kLanguageList.end());
  EXPECT_EQ(listCodes.size(), kLanguageList.size()) << "a code stands twice in the list";
  // A table code absent from the list would have no number of its own for its string resources.
  EXPECT_EQ(listCodes, tableCodes);
}

TEST(Language, RowsThatTheOrderDependsOn) {
  // Only these three rows hold a bare language number.
  for (std::size_t i = 0; i < kLanguageTable.size(); ++i) {
    // An identifier holds its language in the low ten bits and the sublanguage above them, so a
    // value below 0x0400 names no sublanguage.
    const bool bare = kLanguageTable[i].lcid < 0x0400;
    EXPECT_EQ(bare, i == 0 || i == 1 || i == 47) << "row " << i;
  }
  EXPECT_EQ(kLanguageTable[3].code, "SC");
  // This row answers for 0x1A. With an SR row ahead of it, 0x141A would resolve to SR instead of
  // HR.
  EXPECT_EQ(kLanguageTable[26].code, "HR");
  EXPECT_EQ(kLanguageTable[47].code, "KK");
  EXPECT_EQ(kLanguageTable[57].lcid, 0x0450u);

  // Positions number the string resources.
  const auto position = [](std::string_view code) {
    // Counting starts at 1. A code that is not found gives the list's size plus 1, which is 49 and
    // matches none of the positions below.
    return std::find(kLanguageList.begin(), kLanguageList.end(), code) - kLanguageList.begin() + 1;
  };
  EXPECT_EQ(position("JA"), 1);
  EXPECT_EQ(position("EN"), 2);
  EXPECT_EQ(position("SR"), 14);
  EXPECT_EQ(position("KK"), 31);
  EXPECT_EQ(position("SC"), 35);
  EXPECT_EQ(position("TC"), 36);
  EXPECT_EQ(position("VI"), 48);
}

}  // namespace
}  // namespace orlix
