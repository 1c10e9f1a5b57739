#pragma once

#include <string>

#include "platform/product_store.h"

namespace orlix {

// One folder per product below the store folder, named by its key name; a
// symbolic link to a folder counts, files do not.
class LinuxProductStore final : public ProductStore {
 public:
  explicit LinuxProductStore(std::string storeFolder);

  // Ascending by name with every letter folded to upper case, compared in
  // UTF-16 units, ties in byte order, as the registry lists its subkeys.
  [[nodiscard]] std::vector<std::string> KeyNames(const KeyNameFilter& keep) const override;
  [[nodiscard]] bool Contains(std::string_view keyName) const override;

 private:
  std::string storeFolder_;
};

}  // namespace orlix
