/*
 * Checks the lookup of manual categories in both directions, key to number and number to key, and
 * the choice of a category when exactly one is available. The tests read the shared kCategories
 * table or fill a new ManualCatalogue, so their order does not matter. A row's code follows from
 * its position: index 4 holds 100 * (4 + 1) = 500.
 */
#include "catalogue/categories.h"

#include <gtest/gtest.h>

namespace orlix {
namespace {

TEST(Categories, KeyAndCodeConversions) {
  struct Case {
    std::string_view key;
    std::int32_t code;
  };
  // Letter case is ignored but the whole key must match, so the bare prefix and the key with a
  // trailing space both give 0.
  const Case keyToCode[] = {
      {"CP_NETG", 1000}, {"Cp_Netg", 1000}, {"opeg", 100},      {"cp_", 0},
      {"opeg ", 0},      {"", 0},           {"cp_online", 600},
  };
  for (const Case& c : keyToCode) {
    SCOPED_TRACE(std::string(c.key));
    EXPECT_EQ(CategoryCodeFromKey(c.key), c.code);
  }
  const Case codeToKey[] = {{"cp_useg", 900}, {"", -1}, {"", 0}, {"", 150}, {"", 1100}};
  for (const Case& c : codeToKey) {
    SCOPED_TRACE(c.code);
    EXPECT_EQ(CategoryKeyFromCode(c.code), c.key);
  }
}

TEST(Categories, EveryRowRoundTripsAndOnlyCpKeysAreOnline) {
  for (std::size_t i = 0; i < kCategories.size(); ++i) {
    const ManualCategory& row = kCategories[i];
    SCOPED_TRACE(std::string(row.key));
    EXPECT_EQ(row.code, static_cast<std::int32_t>(100 * (i + 1)));
    EXPECT_EQ(CategoryCodeFromKey(CategoryKeyFromCode(row.code)), row.code);
    EXPECT_EQ(row.kind == CategoryKind::Online, row.key.starts_with("cp_"));
  }
}

TEST(Categories, SoleAvailableCategory) {
  struct Case {
    std::vector<std::size_t> available;
    std::string expected;
  };
  const Case cases[] = {
      {{4}, "navg"},
      {{0, 5}, ""},
      {{}, ""},
      {{9}, "cp_netg"},
  };
  for (const Case& c : cases) {
    ManualCatalogue catalogue;
    for (std::size_t position : c.available)
      catalogue.available[position] = 1;
    SCOPED_TRACE(c.expected);
    EXPECT_EQ(SoleAvailableCategory(catalogue), c.expected);
  }
  ManualCatalogue notOne;
  // available[2] holds a 2, so the search finds no category at all.
  notOne.available[2] = 2;  // only the value 1 counts
  EXPECT_EQ(SoleAvailableCategory(notOne), "");
}

}  // namespace
}  // namespace orlix
