// The odd entries only a store that is a folder holds: names that are no
// UTF-8, the longest names a folder can have, links.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "fixtures/fake_machine.h"
#include "startup/product_listing_check.h"

namespace orlix {
namespace {

using test::AddProduct;
using test::ExpectListing;
using test::FakeMachine;
using test::Repeated;
using test::StoreCase;

TEST(ProductListing, OddFolderStoresListWhatEachRootHolds) {
  namespace fs = std::filesystem;
  // Each sign is three bytes but one UTF-16 unit, so the name counts as 85 units, far below the
  // 260 that end a listing.
  const std::string euros = Repeated("\xE2\x82\xAC", 85);  // 255 bytes
  const StoreCase cases[] = {
      {"names that are no UTF-8",
       [](const FakeMachine& machine) {
         AddProduct(machine, "\xFF\xFE");
         // Store and base spell the ASCII letters in different cases around the same lone byte
         // 0xE9. The root must still be found, and the listing gives the store's spelling.
         machine.RegisterProduct("caf\xE9");
         machine.AddCatalogue("CAF\xE9", "opeg", "EN");
         // A folder in the base without a catalogue is not enough to be listed.
         machine.RegisterProduct("\xC3");
         test::MakeFolders(machine.ManualBase() + "\xC3");
       },
       {"caf\xE9", "\xFF\xFE"}},
      {"the longest name has manuals",
       [&euros](const FakeMachine& machine) {
         AddProduct(machine, euros);
         AddProduct(machine, "B");
       },
       {"B", euros}},
      {"links in the store and in the base",
       [](const FakeMachine& machine) {
         const std::string store = machine.StoreFolder() + "/";
         const std::string base = machine.ManualBase();
         AddProduct(machine, "Real");
         machine.AddCatalogue("Target", "opeg", "EN");
         // Linked is a link on both sides, to a store folder and to a root with a catalogue, so it
         // is listed. Target is not registered and stays out.
         fs::create_directory_symlink(store + "Real", store + "Linked");
         fs::create_directory_symlink(base + "Target", base + "Linked");
         // File and ToFile both have a catalogue, so only their store entry, a plain file or a
         // link to one, keeps them out.
         test::WriteFile(store + "File", "");
         test::MakeFolders(base + "File");
         machine.AddCatalogue("File", "opeg", "EN");
         fs::create_symlink(store + "File", store + "ToFile");
         machine.AddCatalogue("ToFile", "opeg", "EN");
         fs::create_directory_symlink(store + "Missing", store + "Dangling");
         machine.AddCatalogue("Dangling", "opeg", "EN");
         // The reverse of Dangling: the store entry is a real folder and the root leads nowhere.
         machine.RegisterProduct("BaseDangles");
         fs::create_directory_symlink(base + "Missing", base + "BaseDangles");
       },
       {"Linked", "Real"}},
  };
  for (const StoreCase& c : cases)
    ExpectListing(c);
}

}  // namespace
}  // namespace orlix
