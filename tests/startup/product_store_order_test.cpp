// The order of product names beyond ASCII, on the platform's own store.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fixtures/fake_machine.h"
#include "platform/product_store.h"

namespace orlix {
namespace {

using test::FakeMachine;

// The registry orders its subkeys by names folded to upper case letter by
// letter with Windows' table, in UTF-16 units; the store of every platform
// lists them so.
struct OrderCase {
  const char* name;
  std::vector<std::string> registered;
  std::vector<std::string> listed;
};

void ExpectOrder(const OrderCase& c) {
  SCOPED_TRACE(c.name);
  FakeMachine machine;
  for (const std::string& name : c.registered)
    machine.RegisterProduct(name);
  EXPECT_EQ(machine.services().products.KeyNames({}), c.listed);
}

TEST(ProductStoreOrder, LettersBeyondAsciiAreFoldedToo) {
  const OrderCase cases[] = {
      {"e acute in both cases", {"\u00C9zz", "\u00E9a", "eb"}, {"eb", "\u00E9a", "\u00C9zz"}},
      {"Greek omega and Cyrillic ya",
       {"\u03A9b", "\u03C9a", "\u042Fb", "\u0430z"},
       {"\u03C9a", "\u03A9b", "\u0430z", "\u042Fb"}},
      {"the dotless i stays", {"\u0131a", "Ib"}, {"Ib", "\u0131a"}},
      {"Georgian stays: the table predates its capitals",
       {"\u1100", "\u10D0"},
       {"\u10D0", "\u1100"}},
      {"UTF-16 units: a pair sorts below U+FF21",
       {"\uFF21", "\U0001F600"},
       {"\U0001F600", "\uFF21"}},
  };
  for (const OrderCase& c : cases)
    ExpectOrder(c);
}

TEST(ProductStoreOrder, LettersThatWineFoldsOtherwise) {
  if (test::UnderWine()) {
    GTEST_SKIP() << "Wine 8 leaves U+00FF as it is and folds the final sigma; Windows' table "
                    "does the reverse";
  }
  const OrderCase cases[] = {
      {"y diaeresis folds to U+0178, above a macron A",
       {"\u00FF", "\u0101", "Z"},
       {"Z", "\u0101", "\u00FF"}},
      {"the final sigma stays", {"\u03C2a", "\u03C3b"}, {"\u03C3b", "\u03C2a"}},
  };
  for (const OrderCase& c : cases)
    ExpectOrder(c);
}

}  // namespace
}  // namespace orlix
