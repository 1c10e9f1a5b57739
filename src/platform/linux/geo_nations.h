#pragma once

#include <cstdint>
#include <string_view>

namespace orlix {

// The Windows geographical nation identifier of an ISO 3166 territory code
// (upper case, two letters); -1 for a code the table lacks. No library
// carries these numbers, so the table is ours.
[[nodiscard]] std::int32_t GeoNationForTerritory(std::string_view territory);

}  // namespace orlix
