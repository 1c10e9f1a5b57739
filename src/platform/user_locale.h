#pragma once

#include <cstdint>

namespace orlix {

// The user's locale in the terms the launcher's tables use.
class UserLocale {
 public:
  virtual ~UserLocale() = default;

  // The Windows locale identifier of the user's locale; 0 when the language
  // is unknown.
  [[nodiscard]] virtual std::uint32_t DefaultLcid() const = 0;

  // The Windows geographical nation identifier of the locale's territory; -1
  // when there is none.
  [[nodiscard]] virtual std::int32_t GeoNation() const = 0;
};

}  // namespace orlix
