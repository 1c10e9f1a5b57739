/*
 * Checks the product functions on a fake machine that each test builds for itself: the written
 * forms of a name, the listing by language, registration, folder creation and the product log. A
 * test first registers names and adds catalogues as separate steps, since a product may have one
 * without the other, and then passes machine.services() to the function under test. The log and
 * folder tests also look at the files left behind, because a refused write must leave what stood
 * there before.
 */
#include "startup/products.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>

#include "catalogue/catalogue_reader.h"
#include "catalogue/product_names.h"
#include "fixtures/fake_machine.h"

namespace orlix {
namespace {

using test::FakeMachine;
using ::testing::ElementsAre;

// One catalogue in one category is enough for a product to be listed in that language. With "FR"
// the product is registered and yet absent from the English listing.
void AddProductWithManuals(const FakeMachine& machine, const std::string& name,
                           const std::string& language = "EN") {
  machine.RegisterProduct(name);
  machine.AddCatalogue(name, "opeg", language);
}

TEST(Products, NameForms) {
  struct Case {
    std::string_view input, display, keyName, url;
  };
  // Underscore pairs are taken from the left: "A___B" is one pair and a single underscore, so
  // "A/_B", while "A____B" is two pairs, so "A//B". The key name turns each slash back into a
  // pair, and the URL form also turns blanks into single underscores.
  const Case cases[] = {
      {"A__B", "A/B", "A__B", "a__b"},
      {"A___B", "A/_B", "A___B", "a___b"},
      {"A____B", "A//B", "A____B", "a____b"},
      {"A/_B", "A/_B", "A___B", "a___b"},
      {"XP-100__200 Series", "XP-100/200 Series", "XP-100__200 Series", "xp-100__200_series"},
      {"Ab C/D", "Ab C/D", "Ab C__D", "ab_c__d"},
      {"\xC3\x84rger", "\xC3\x84rger", "\xC3\x84rger", "\xC3\x84rger"},  // only ASCII is lowered
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.input));
    EXPECT_EQ(DisplayForm(c.input), c.display);
    EXPECT_EQ(KeyNameForm(c.input), c.keyName);
    EXPECT_EQ(UrlForm(c.input), c.url);
  }
  // The selection dialog lists the display form and gives back the key name.
  EXPECT_EQ(KeyNameForm(DisplayForm("XP-100__200 Series")), "XP-100__200 Series");
}

TEST(Products, EnumerationListsProductsWithManualsInTheStoresOrder) {
  FakeMachine machine;
  // Registered out of order on purpose. The expected order ignores letter case: comparing bytes
  // would put "Zeta" before "b-series", since capitals come first in ASCII.
  for (const char* name : {"b-series", "Zeta", "AB"})
    AddProductWithManuals(machine, name);
  machine.RegisterProduct("Middle");  // no catalogue in EN
  machine.AddCatalogue("Middle", "opeg", "FR");
  EXPECT_EQ(EnumerateProducts(machine.services(), "EN"),
            (std::vector<std::string>{"AB", "b-series", "Zeta"}));
  EXPECT_EQ(EnumerateProducts(machine.services(), "FR"), std::vector<std::string>{"Middle"});
}

TEST(Products, ThreeProductsWhoseMiddleOneLacksTheLanguage) {
  FakeMachine machine;
  AddProductWithManuals(machine, "XP-100");
  // The product without English manuals sits between two that have them, so skipping it must
  // neither end the listing nor drop XP-300.
  AddProductWithManuals(machine, "XP-200", "FR");
  AddProductWithManuals(machine, "XP-300");
  EXPECT_EQ(EnumerateProducts(machine.services(), "EN"),
            (std::vector<std::string>{"XP-100", "XP-300"}));
}

// Every catalogue lies below the product's root: a root that is missing or
// no folder holds none, and a root that lacks some category folders still
// has the others. The listing answers as each product's own lookup does,
// among many entries that have no root.
TEST(Products, ProductsAreListedByWhatTheirRootHolds) {
  FakeMachine machine;
  // In the store's order these forty names fall between "FrenchOnly" and "LastCategory", so the
  // listing has to get past a long run of products without a root to reach the ones it should
  // report.
  for (int i = 0; i < 40; ++i)
    machine.RegisterProduct("Gone " + std::to_string(i));
  machine.RegisterProduct("FileRoot");
  test::WriteFile(machine.ManualBase() + "FileRoot", "");
  machine.RegisterProduct("EmptyRoot");
  test::MakeFolders(machine.ManualBase() + "EmptyRoot");
  machine.RegisterProduct("FrenchOnly");
  machine.AddCatalogue("FrenchOnly", "opeg", "FR");
  machine.RegisterProduct("LastCategory");  // the nine folders before it missing
  machine.AddCatalogue("LastCategory", "cp_netg", "EN");
  machine.RegisterProduct("OtherCase");  // its folder written in another letter case
  // The listing must give back "OtherCase", the registered spelling, and not the spelling of the
  // folder.
  machine.AddCatalogue("OTHERcase", "useg", "EN");
  machine.RegisterProduct("SomeMissing");
  machine.AddCatalogue("SomeMissing", "navg", "EN");
  // A category folder that exists but has nothing in English must not hide the English catalogue
  // under "navg".
  test::MakeFolders(machine.CategoryFolder("SomeMissing", "opeg", "FR"));
  EXPECT_EQ(EnumerateProducts(machine.services(), "EN"),
            (std::vector<std::string>{"LastCategory", "OtherCase", "SomeMissing"}));
  struct Case {
    std::string name;
    bool hasManuals;
  };
  // The same products asked for one by one. "Unregistered" is false because it has no folder
  // either; the startup tests cover a product that has manuals but no registration.
  const Case cases[] = {
      {"Gone 7", false},      {"FileRoot", false}, {"EmptyRoot", false},  {"FrenchOnly", false},
      {"LastCategory", true}, {"OtherCase", true}, {"SomeMissing", true}, {"Unregistered", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(ProductHasManuals(machine.services(), c.name, "EN"), c.hasManuals);
  }
}

TEST(Products, NoStoreListsNothing) {
  FakeMachine machine;
  // A store that is missing altogether must read like an empty one: no products, and no name
  // registered.
  machine.RemoveProductStore();
  EXPECT_TRUE(EnumerateProducts(machine.services(), "EN").empty());
  EXPECT_FALSE(IsProductRegistered(machine.services(), "XP-100"));
}

TEST(Products, RegistrationAcceptsOnlyKeyNames) {
  FakeMachine machine;
  machine.RegisterProduct("XP-100");
  // Creates a real folder with the name used in the "../elsewhere" row, which must be refused all
  // the same.
  test::MakeFolders(machine.Path({"etc", "opt", "ORLIX", "elsewhere"}));
  struct Case {
    std::string name;
    bool registered;
  };
  // The explicit length 8 keeps the NUL and the "x" after it in the name. Without it the string
  // would end at "XP-100" and count as registered.
  const Case cases[] = {
      {"XP-100", true},
      {"xp-100", true},  // the store, like the registry, ignores letter case
      {"", false},
      {".", false},
      {"..", false},
      {"../elsewhere", false},
      {std::string("XP-100") + kPathSeparator, false},
      {std::string("XP-100\0x", 8), false},
      {"XP-200", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(IsProductRegistered(machine.services(), c.name), c.registered);
  }
}

TEST(Products, EnsureFolder) {
  FakeMachine machine;
  const Services& services = machine.services();
  const std::string base = machine.Path({"data"});
  test::MakeFolders(base);
  // The file serves two refusals below: as the very path asked for, and as a link in the middle of
  // a chain. Success means that a folder stands there, not just that the name is taken.
  test::WriteFile(test::JoinPath({base, "a-file"}), "");
  EXPECT_TRUE(EnsureFolder(services, test::JoinPath({base, "new"}), FolderAccess::EveryoneReads));
  EXPECT_TRUE(std::filesystem::is_directory(test::JoinPath({base, "new"})));
  EXPECT_TRUE(EnsureFolder(services, test::JoinPath({base, "new", ""}),
                           FolderAccess::EveryoneReads));  // exists already
  EXPECT_TRUE(EnsureFolder(services, test::JoinPath({base, "x", "y", "z", ""}),
                           FolderAccess::EveryoneReads));  // the whole chain
  EXPECT_TRUE(std::filesystem::is_directory(test::JoinPath({base, "x", "y", "z"})));
  EXPECT_FALSE(
      EnsureFolder(services, test::JoinPath({base, "a-file"}), FolderAccess::EveryoneReads));
  EXPECT_FALSE(EnsureFolder(services, test::JoinPath({base, "a-file", "below"}),
                            FolderAccess::EveryoneReads));
  EXPECT_FALSE(EnsureFolder(services, "", FolderAccess::EveryoneReads));
}

TEST(ProductLog, Reading) {
  struct Case {
    const char* name;
    std::optional<std::string> content;  // no file when unset
    std::optional<std::string> expected;
  };
  // A missing log gives no value and an empty one gives an empty string, so callers can tell them
  // apart. Otherwise the first line counts, and a CR is dropped only directly before the LF.
  const Case cases[] = {
      {"missing", std::nullopt, std::nullopt},
      {"empty", "", ""},
      {"CR LF and a second line", "XP-100\r\nXP-200\n", "XP-100"},
      {"LF only", "XP-100\nXP-200", "XP-100"},
      {"no line end", "XP-100", "XP-100"},
      {"lone CR stays", "XP\r100", "XP\r100"},
      {"bytes as they are", "\xC3\x84rger\n", "\xC3\x84rger"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new machine for each row, so the "missing" row can't find a log written by another.
    FakeMachine machine;
    if (c.content)
      test::WriteFile(machine.ProductLogPath(), *c.content);
    EXPECT_EQ(ReadProductLog(machine.services()), c.expected);
  }
}

TEST(ProductLog, RoundTripsAKeyName) {
  FakeMachine machine;
  WriteProductLog(machine.services(), "XP-100__200 Series");
  EXPECT_EQ(ReadProductLog(machine.services()), "XP-100__200 Series");
}

TEST(ProductLog, LogThatIsAFolderIsLeftAlone) {
  FakeMachine machine;
  test::MakeFolders(machine.ProductLogPath());  // a folder in its place
  WriteProductLog(machine.services(), "XP-100");
  EXPECT_TRUE(std::filesystem::is_directory(machine.ProductLogPath()));
  EXPECT_EQ(ReadProductLog(machine.services()), std::nullopt);
}

TEST(ProductLog, FolderThatCantBeCreatedLeavesNothing) {
  FakeMachine machine;
  // The log's folder can't be made while a file has its name. The test judges by that file, whose
  // bytes must be unchanged.
  test::WriteFile(machine.Path({"var", "opt", "ORLIX"}), "a file where the folder belongs");
  WriteProductLog(machine.services(), "XP-100");
  EXPECT_EQ(test::ReadWholeFile(machine.Path({"var", "opt", "ORLIX"})),
            "a file where the folder belongs");
}

}  // namespace
}  // namespace orlix
