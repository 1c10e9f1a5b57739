// The language and nation of the user: GetUserDefaultLCID, whose low 16 bits
// are GetUserDefaultLangID, and GetUserGeoID(GEOCLASS_NATION), looked up in
// kernel32.dll at run time. A locale given instead takes its nation from
// LOCALE_IGEOID.
#include "platform/win32/win32_user_locale.h"

#include <windows.h>

#include "platform/win32/unique_handle.h"

namespace orlix {

namespace {

class Win32UserLocale final : public UserLocale {
 public:
  explicit Win32UserLocale(std::uint32_t lcid) : lcid_(lcid) {}

  [[nodiscard]] std::uint32_t DefaultLcid() const override {
    return lcid_ != 0 ? lcid_ : ::GetUserDefaultLCID();
  }

  [[nodiscard]] std::int32_t GeoNation() const override {
    if (lcid_ != 0)
      return LocaleNation(lcid_);
    using GetUserGeoIdFunction = GEOID WINAPI(GEOCLASS);
    auto* const getUserGeoId =
        ModuleFunction<GetUserGeoIdFunction>(L"kernel32.dll", "GetUserGeoID");
    if (getUserGeoId == nullptr)
      return -1;
    ::SetLastError(0);
    return static_cast<std::int32_t>(getUserGeoId(GEOCLASS_NATION));
  }

 private:
  static std::int32_t LocaleNation(std::uint32_t lcid) {
    DWORD nation = 0;
    // With LOCALE_RETURN_NUMBER the answer is a number in a buffer of two
    // characters.
    if (::GetLocaleInfoW(lcid, LOCALE_IGEOID | LOCALE_RETURN_NUMBER,
                         reinterpret_cast<LPWSTR>(&nation), sizeof nation / sizeof(wchar_t)) == 0 ||
        nation == 0) {
      return -1;
    }
    return static_cast<std::int32_t>(nation);
  }

  std::uint32_t lcid_;
};

}  // namespace

std::unique_ptr<UserLocale> MakeWin32UserLocale(std::uint32_t lcid) {
  return std::make_unique<Win32UserLocale>(lcid);
}

}  // namespace orlix
