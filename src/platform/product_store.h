#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace orlix {

// Which entries a caller wants; an empty filter wants every one.
using KeyNameFilter = std::function<bool(std::string_view keyName)>;

// The machine's list of installed products, one entry per product under its
// key name. Read only.
class ProductStore {
 public:
  virtual ~ProductStore() = default;

  // The entries that `keep` wants, in the store's enumeration order. Those it
  // doesn't want are left out before they are ordered, which spares a large
  // store the ordering of entries nobody looks at.
  [[nodiscard]] virtual std::vector<std::string> KeyNames(const KeyNameFilter& keep) const = 0;

  // The store has an entry of exactly this key name.
  [[nodiscard]] virtual bool Contains(std::string_view keyName) const = 0;
};

}  // namespace orlix
