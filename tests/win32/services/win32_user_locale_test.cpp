#include "platform/win32/win32_user_locale.h"

#include <windows.h>

#include <gtest/gtest.h>

namespace orlix {
namespace {

TEST(Win32UserLocale, AGivenLocaleBringsItsTerritorysNation) {
  struct Case {
    std::uint32_t lcid;
    std::int32_t nation;
  };
  const Case cases[] = {
      {0x0411, 122},  // Japanese (Japan)
      {0x0409, 244},  // English (United States)
      {0x0C07, 14},   // German (Austria)
      {0x0C01, 67},   // Arabic (Egypt)
      {0x0416, 32},   // Portuguese (Brazil)
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.lcid);
    const auto locale = MakeWin32UserLocale(c.lcid);
    EXPECT_EQ(locale->DefaultLcid(), c.lcid);
    EXPECT_EQ(locale->GeoNation(), c.nation);
  }
}

TEST(Win32UserLocale, ALocaleTheSystemDoesNotKnowHasNoNation) {
  EXPECT_EQ(MakeWin32UserLocale(0x7777)->GeoNation(), -1);
}

TEST(Win32UserLocale, TheUsersOwnLocaleAndNation) {
  const auto locale = MakeWin32UserLocale(0);
  EXPECT_EQ(locale->DefaultLcid(), ::GetUserDefaultLCID());
  // What the client information reports as the language.
  EXPECT_EQ(locale->DefaultLcid() & 0xFFFFu, ::GetUserDefaultLangID());
  EXPECT_EQ(locale->GeoNation(), ::GetUserGeoID(GEOCLASS_NATION));
}

}  // namespace
}  // namespace orlix
