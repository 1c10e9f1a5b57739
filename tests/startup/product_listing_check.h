#pragma once

// Checks a listing of an odd store against a lookup of every entry's own
// root, for the tests of every platform's store.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "catalogue/catalogue_reader.h"
#include "common/text.h"
#include "fixtures/fake_machine.h"
#include "platform/file_system.h"
#include "platform/product_store.h"
#include "startup/products.h"

namespace orlix::test {

// Every entry in the store's order, up to the first too long to be listed,
// each looked up below its own root.
inline std::vector<std::string> ListedByOwnLookups(const Services& services) {
  std::vector<std::string> listed;
  for (const std::string& name : services.products.KeyNames({})) {
    if (Utf16Length(name) >= 260)
      break;
    if (ProductHasManuals(services, name, "EN"))
      listed.push_back(name);
  }
  return listed;
}

inline void AddProduct(const FakeMachine& machine, const std::string& name) {
  machine.RegisterProduct(name);
  machine.AddCatalogue(name, "opeg", "EN");
}

inline std::string Repeated(std::string_view unit, int times) {
  std::string text;
  for (int i = 0; i < times; ++i)
    text += unit;
  return text;
}

struct StoreCase {
  const char* name;
  std::function<void(const FakeMachine&)> setUp;
  std::vector<std::string> listed;
};

inline void ExpectListing(const StoreCase& c) {
  SCOPED_TRACE(c.name);
  FakeMachine machine;
  c.setUp(machine);
  const Services& services = machine.services();
  EXPECT_EQ(EnumerateProducts(services, "EN"), c.listed);
  EXPECT_EQ(ListedByOwnLookups(services), c.listed);
  for (const std::string& name : c.listed)
    EXPECT_TRUE(IsProductRegistered(services, name)) << name;

  // Filtering keeps the store's order of what is kept.
  const std::unique_ptr<FolderListing> listing = services.files.ListFolder(machine.ManualBase());
  const KeyNameFilter worthListing = EntriesWorthListing(listing.get());
  std::vector<std::string> kept = services.products.KeyNames({});
  if (worthListing)
    std::erase_if(kept, [&](const std::string& name) { return !worthListing(name); });
  EXPECT_EQ(services.products.KeyNames(worthListing), kept);
}

}  // namespace orlix::test
