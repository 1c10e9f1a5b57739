/*
 * Checks which names a product store over one registry key lists and which it says it contains,
 * with real subkeys made for the test. Only direct subkeys count: values, deeper keys and the key
 * itself don't.
 */
#include "platform/win32/win32_product_store.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "service_test_support.h"

namespace orlix {
namespace {

using ::testing::ElementsAre;

class Win32ProductStoreTest : public ::testing::Test {
 protected:
  // Declared before the store, whose initialiser reads the key's path.
  test::TestRegistryKey key;
  Win32ProductStore store{HKEY_CURRENT_USER, key.path()};
};

TEST_F(Win32ProductStoreTest, ListsEverySubkeyInTheRegistrysOrder) {
  // Added out of order, so the sorted result can't come from the order of creation.
  for (const wchar_t* name :
       {L"XP-100__200 Series", L"b", L"A", L"\u30D7\u30EA\u30F3\u30BF", L"Deeper"}) {
    key.AddSubkey(name);
  }
  key.AddSubkey(L"Deeper\\Below");
  // Values are no products.
  HKEY opened = nullptr;
  ASSERT_EQ(::RegOpenKeyExW(HKEY_CURRENT_USER, key.path().c_str(), 0, KEY_SET_VALUE, &opened),
            ERROR_SUCCESS);
  ::RegSetValueExW(opened, L"NotAProduct", 0, REG_SZ, reinterpret_cast<const BYTE*>(L"x"), 4);
  ::RegCloseKey(opened);

  // Letter case doesn't affect the order: "b" stands between "A" and "Deeper". The last name is
  // the Japanese one as UTF-8, three bytes for each of its five characters.
  EXPECT_THAT(store.KeyNames({}), ElementsAre("A", "b", "Deeper", "XP-100__200 Series",
                                              "\xE3\x83\x97\xE3\x83\xAA\xE3\x83\xB3\xE3\x82\xBF"));
}

TEST_F(Win32ProductStoreTest, ContainsOnlyADirectSubkeyOfThatName) {
  key.AddSubkey(L"XP-100__200 Series");
  key.AddSubkey(L"Deeper\\Below");
  struct Case {
    std::string name;
    bool contained;
  };
  // Only "Deeper\\Below" was added, so finding "Deeper" shows that its parent was made along with
  // it. The length 8 in the last case covers six letters, the NUL and the x.
  const Case cases[] = {
      {"XP-100__200 Series", true},
      {"xp-100__200 series", true},  // registry names ignore letter case
      {"XP-100", false},
      {"Deeper", true},
      {"Deeper\\Below", false},  // a deeper key is no product
      {"", false},               // nor the products key itself
      {std::string("Deeper\0x", 8), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(store.Contains(c.name), c.contained);
  }
}

TEST(Win32ProductStore, AMissingKeyListsNothing) {
  const Win32ProductStore store(HKEY_CURRENT_USER, L"Software\\OrlixTests\\No such key");
  EXPECT_TRUE(store.KeyNames({}).empty());
  EXPECT_FALSE(store.Contains("A"));
}

}  // namespace
}  // namespace orlix
