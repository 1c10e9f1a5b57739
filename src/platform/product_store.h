#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace orlix {

// The machine's list of installed products, one entry per product under its
// key name. Read only.
class ProductStore {
 public:
  virtual ~ProductStore() = default;

  // Every entry, in the store's enumeration order.
  [[nodiscard]] virtual std::vector<std::string> KeyNames() const = 0;

  // The store has an entry of exactly this key name.
  [[nodiscard]] virtual bool Contains(std::string_view keyName) const = 0;
};

}  // namespace orlix
