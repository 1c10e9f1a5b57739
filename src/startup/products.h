#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/file_system.h"
#include "platform/product_store.h"
#include "platform/services.h"

// The installed products and the product log that remembers the last
// product chosen on this machine.
namespace orlix {

// Key names of the registered products that have manuals in that language,
// in the store's order. A name of 260 characters or more ends the listing.
// `secondListed`, when given, is called once, as the second name enters the
// list.
[[nodiscard]] std::vector<std::string> EnumerateProducts(
    const Services& services, std::string_view languageCode,
    const std::function<void()>& secondListed = nullptr);

// The store entries that EnumerateProducts lists or stops at, given the
// manual base's listing: those the base may hold, and those too long to be
// listed, which end the listing where they stand. No listing: every entry.
[[nodiscard]] KeyNameFilter EntriesWorthListing(const FolderListing* baseListing);

[[nodiscard]] bool IsProductRegistered(const Services& services, std::string_view keyName);

// The all-users data folder with a trailing separator, or empty.
[[nodiscard]] std::string GetCommonDataFolder(const Services& services);

// The folder exists afterwards because it already did or because its last
// level was just created. The last level gets `access`, the levels above it
// that are created on the way are for everyone to read.
[[nodiscard]] bool EnsureFolder(const Services& services, std::string_view path,
                                FolderAccess access);

// Best effort; failures leave the log as it was. A name of characters up to
// U+00FF is written one byte per character, as earlier launchers wrote it;
// any other as UTF-8.
void WriteProductLog(const Services& services, std::string_view keyName);

// The first line of the log (possibly empty) as UTF-8, or nothing when it
// can't be opened. A line that is no valid UTF-8 is single-byte text.
[[nodiscard]] std::optional<std::string> ReadProductLog(const Services& services);

}  // namespace orlix
