// The store leaves out the entries the manual base can't hold before it
// orders the rest; what is listed must be what a lookup of every entry's own
// root lists.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "fixtures/fake_machine.h"
#include "platform/file_system.h"
#include "platform/product_store.h"
#include "startup/product_listing_check.h"
#include "startup/products.h"

namespace orlix {
namespace {

using test::AddProduct;
using test::ExpectListing;
using test::FakeMachine;
using test::Repeated;
using test::StoreCase;

TEST(ProductListing, OddStoresListWhatEachRootHolds) {
  const StoreCase cases[] = {
      {"products among many empty entries",
       [](const FakeMachine& machine) {
         // None of these has a folder in the base, so the filter can drop them all before the
         // store sorts what is left.
         for (int i = 0; i < 300; ++i)
           machine.RegisterProduct("Empty " + std::to_string(i));
         for (const char* name : {"A", "Middle", "Zeta"})
           AddProduct(machine, name);
         // French has a root, so the base can hold it; only the lookup of an EN catalogue leaves
         // it out.
         machine.RegisterProduct("French");
         machine.AddCatalogue("French", "opeg", "FR");
       },
       {"A", "Middle", "Zeta"}},
      {"roots written in another letter case",
       [](const FakeMachine& machine) {
         // The letter case differs between store and base in each pair. The listing must match
         // them and still return the store's spelling, in the store's order.
         for (const char* name : {"OtherCase", "lower", "\xC3\x89lan"})
           machine.RegisterProduct(name);
         machine.AddCatalogue("OTHERcase", "opeg", "EN");
         machine.AddCatalogue("LOWER", "navg", "EN");
         machine.AddCatalogue("\xC3\x89LAN", "opeg", "EN");
       },
       {"lower", "OtherCase", "\xC3\x89lan"}},
      {"the longest names first, between and last",
       [](const FakeMachine& machine) {
         // At 255 units these stay below the 260 that end a listing, so the products after them
         // must still appear. They have no root, and sort before A, between A and N, and after N.
         for (const char c : {'0', 'M', 'z'})
           machine.RegisterProduct(std::string(255, c));
         AddProduct(machine, "A");
         AddProduct(machine, "N");
       },
       {"A", "N"}},
      {"names like . and .. and patterns",
       [](const FakeMachine& machine) {
         AddProduct(machine, ".a");
         AddProduct(machine, "..b");
         // None of these has a root of its own, so none may be listed, even where a file system
         // would trim a trailing dot or expand a wildcard.
         for (const char* name : {"...", "a.", " .", "X*", "X?"})
           machine.RegisterProduct(name);
         // X* and X? would both match this folder if a name were taken as a pattern.
         test::MakeFolders(machine.ManualBase() + "XA");
       },
       {"..b", ".a"}},
  };
  for (const StoreCase& c : cases)
    ExpectListing(c);
}

// Passes the filter straight to the store, without the catalogue lookup that follows in a full
// listing, so a wrong filter can't be hidden by that lookup.
TEST(ProductListing, StoreLeavesOutWhatTheBaseCantHold) {
  FakeMachine machine;
  for (const char* name : {"A", "Empty 1", "b", "Empty 2"})
    machine.RegisterProduct(name);
  // The roots are empty and in the opposite letter case: the filter asks only whether the base has
  // such an entry, not whether it holds manuals.
  test::MakeFolders(machine.ManualBase() + "a");
  test::MakeFolders(machine.ManualBase() + "B");
  const Services& services = machine.services();
  // The filter is made from a raw pointer, so the listing stays owned here for as long as the
  // filter is used.
  const std::unique_ptr<FolderListing> listing = services.files.ListFolder(machine.ManualBase());
  if (!listing) {
    // Without a listing every entry is looked up by its own root.
    EXPECT_FALSE(EntriesWorthListing(nullptr));
    GTEST_SKIP() << "the platform lists no folder";
  }
  EXPECT_EQ(services.products.KeyNames(EntriesWorthListing(listing.get())),
            (std::vector<std::string>{"A", "b"}));
}

// A name of 260 UTF-16 units or more ends the listing, so it is kept
// wherever it stands, even where the base can't hold it.
TEST(ProductListing, NamesTooLongToListAreKept) {
  FakeMachine machine;
  const Services& services = machine.services();
  const std::unique_ptr<FolderListing> listing = services.files.ListFolder(machine.ManualBase());
  if (!listing)
    GTEST_SKIP() << "the platform lists no folder";
  // No name below has a folder in the base, so length alone decides what is kept.
  const KeyNameFilter worthListing = EntriesWorthListing(listing.get());
  struct Case {
    const char* name;
    std::string keyName;
    bool kept;
  };
  // Length is counted in UTF-16 units, not bytes: 259 letters of three bytes are 777 bytes but 259
  // units and are dropped. A surrogate pair counts as two, so 130 pairs reach 260, while 129 pairs
  // and a letter make 259.
  const Case cases[] = {
      {"259 ASCII letters", std::string(259, 'a'), false},
      {"260 ASCII letters", std::string(260, 'a'), true},
      {"259 letters of three bytes", Repeated("\xE2\x82\xAC", 259), false},
      {"260 letters of three bytes", Repeated("\xE2\x82\xAC", 260), true},
      {"130 surrogate pairs", Repeated("\xF0\x9D\x84\x9E", 130), true},
      {"129 pairs and one letter", Repeated("\xF0\x9D\x84\x9E", 129) + "a", false},
      {"300 bytes that are no UTF-8", std::string(300, '\xFF'), true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The filter is called directly because names this long may not fit in a store that is a
    // folder, where a name commonly ends at 255 bytes.
    EXPECT_EQ(worthListing(c.keyName), c.kept);
  }
}

}  // namespace
}  // namespace orlix
