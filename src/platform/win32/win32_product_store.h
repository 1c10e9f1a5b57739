#pragma once

#include <windows.h>

#include <string>

#include "platform/product_store.h"

namespace orlix {

// The products key of the registry, read only: one product per direct
// subkey, in the registry's enumeration order. Below HKEY_LOCAL_MACHINE the
// 64-bit view is asked for when a 32-bit process runs on a 64-bit system.
class Win32ProductStore final : public ProductStore {
 public:
  Win32ProductStore(HKEY root, std::wstring keyPath);

  [[nodiscard]] std::vector<std::string> KeyNames(const KeyNameFilter& keep) const override;
  [[nodiscard]] bool Contains(std::string_view keyName) const override;

 private:
  HKEY root_;
  std::wstring keyPath_;
};

}  // namespace orlix
