#pragma once

#include <cstdint>
#include <memory>

#include "platform/user_locale.h"

namespace orlix {

// The user's own locale (GetUserDefaultLCID) and nation (GetUserGeoID), or,
// for a locale identifier given, that locale and its territory's nation.
[[nodiscard]] std::unique_ptr<UserLocale> MakeWin32UserLocale(std::uint32_t lcid);

}  // namespace orlix
