#include "platform/linux/icu_locale.h"

#include <unicode/uloc.h>

#include <array>

#include "common/text.h"
#include "platform/linux/geo_nations.h"

namespace orlix {

namespace {

constexpr std::size_t kMaxCodesetLength = 32;
constexpr std::size_t kMaxModifierLength = 32;

bool IsAsciiLetter(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}
bool IsAsciiDigit(char c) {
  return c >= '0' && c <= '9';
}

bool AllOf(std::string_view text, bool (*accept)(char)) {
  for (const char c : text) {
    if (!accept(c)) {
      return false;
    }
  }
  return true;
}

bool IsLanguage(std::string_view text) {
  return text.size() >= 2 && text.size() <= 3 && AllOf(text, IsAsciiLetter);
}

// Two letters, or three digits for a UN M.49 region such as 419.
bool IsTerritory(std::string_view text) {
  return (text.size() == 2 && AllOf(text, IsAsciiLetter)) ||
         (text.size() == 3 && AllOf(text, IsAsciiDigit));
}

bool IsScript(std::string_view text) {
  return text.size() == 4 && AllOf(text, IsAsciiLetter);
}

bool IsNameCharacter(char c) {
  return IsAsciiLetter(c) || IsAsciiDigit(c) || c == '-' || c == '_' || c == '.';
}

// A codeset or modifier part: present parts must be non-empty and bounded.
bool IsOptionalPart(std::optional<std::string_view> part, std::size_t maxLength) {
  return !part || (!part->empty() && part->size() <= maxLength && AllOf(*part, IsNameCharacter));
}

PosixLocale EnglishUnitedStates() {
  return PosixLocale{"en", "", "US"};
}

// Windows numbers its bare languages with sublanguage 0 and its
// script-neutral ones (0x7C1A, 0x7804, 0x641A, ...) from sublanguage 0x19 up.
bool IsSpecificLcid(std::uint32_t lcid) {
  const std::uint32_t sublanguage = (lcid & 0xFFFFu) >> 10;
  return sublanguage != 0 && sublanguage < 0x19;
}

std::uint32_t IcuLcid(const std::string& icuId) {
  return static_cast<std::uint32_t>(uloc_getLCID(icuId.c_str()));
}

std::string IcuLikelySubtags(const std::string& icuId) {
  std::array<char, ULOC_FULLNAME_CAPACITY> buffer{};
  UErrorCode status = U_ZERO_ERROR;
  const std::int32_t length = uloc_addLikelySubtags(
      icuId.c_str(), buffer.data(), static_cast<std::int32_t>(buffer.size()), &status);
  if (U_FAILURE(status) || status == U_STRING_NOT_TERMINATED_WARNING || length <= 0 ||
      static_cast<std::size_t>(length) >= buffer.size()) {
    return {};
  }
  return std::string(buffer.data(), static_cast<std::size_t>(length));
}

// The same identifier with its script left out ("en_Latn_US" gives "en_US").
std::string IcuWithoutScript(const std::string& icuId) {
  std::array<char, ULOC_LANG_CAPACITY> language{};
  std::array<char, ULOC_COUNTRY_CAPACITY> country{};
  UErrorCode status = U_ZERO_ERROR;
  const std::int32_t languageLength = uloc_getLanguage(
      icuId.c_str(), language.data(), static_cast<std::int32_t>(language.size()), &status);
  const std::int32_t countryLength = uloc_getCountry(
      icuId.c_str(), country.data(), static_cast<std::int32_t>(country.size()), &status);
  if (U_FAILURE(status) || status == U_STRING_NOT_TERMINATED_WARNING || languageLength <= 0 ||
      countryLength < 0) {
    return {};
  }
  std::string result(language.data(), static_cast<std::size_t>(languageLength));
  if (countryLength > 0) {
    result += '_';
    result.append(country.data(), static_cast<std::size_t>(countryLength));
  }
  return result;
}

class IcuUserLocale final : public UserLocale {
 public:
  IcuUserLocale(std::uint32_t lcid, std::int32_t geoNation) : lcid_(lcid), geoNation_(geoNation) {}

  [[nodiscard]] std::uint32_t DefaultLcid() const override { return lcid_; }
  [[nodiscard]] std::int32_t GeoNation() const override { return geoNation_; }

 private:
  std::uint32_t lcid_;
  std::int32_t geoNation_;
};

}  // namespace

std::optional<PosixLocale> ParsePosixLocale(std::string_view name) {
  std::optional<std::string_view> modifier;
  if (const std::size_t at = name.find('@'); at != std::string_view::npos) {
    modifier = name.substr(at + 1);
    name = name.substr(0, at);
  }
  std::optional<std::string_view> codeset;
  if (const std::size_t dot = name.find('.'); dot != std::string_view::npos) {
    codeset = name.substr(dot + 1);
    name = name.substr(0, dot);
  }
  if (!IsOptionalPart(codeset, kMaxCodesetLength) ||
      !IsOptionalPart(modifier, kMaxModifierLength)) {
    return std::nullopt;
  }
  if (name == "C" || name == "POSIX") {
    return EnglishUnitedStates();
  }

  std::string_view language = name;
  std::string_view territory;
  if (const std::size_t underscore = name.find('_'); underscore != std::string_view::npos) {
    language = name.substr(0, underscore);
    territory = name.substr(underscore + 1);
    if (!IsTerritory(territory)) {
      return std::nullopt;
    }
  }
  if (!IsLanguage(language)) {
    return std::nullopt;
  }

  PosixLocale locale{ToLowerAscii(language), "", ToUpperAscii(territory)};
  if (modifier && EqualsIgnoringAsciiCase(*modifier, "latin")) {
    locale.script = "Latn";
  } else if (modifier && EqualsIgnoringAsciiCase(*modifier, "cyrillic")) {
    locale.script = "Cyrl";
  }
  return locale;
}

std::uint32_t WindowsLcidFor(const PosixLocale& locale) {
  // The parts reach ICU as one identifier; anything else could smuggle in
  // keywords or variants.
  if (!IsLanguage(locale.language) || (!locale.script.empty() && !IsScript(locale.script)) ||
      (!locale.territory.empty() && !IsTerritory(locale.territory))) {
    return 0;
  }
  std::string icuId = locale.language;
  if (!locale.script.empty()) {
    icuId += '_' + locale.script;
  }
  if (!locale.territory.empty()) {
    icuId += '_' + locale.territory;
  }

  const std::string likely = IcuLikelySubtags(icuId);
  // A locale without a script is written in its likely one, as the C library
  // reads it: ICU's identifier table alone gives Cyrillic for "uz_UZ", whose
  // likely script is Latin.
  if (locale.script.empty() && !likely.empty() && likely != IcuWithoutScript(likely)) {
    const std::uint32_t withScript = IcuLcid(likely);
    if (IsSpecificLcid(withScript)) {
      return withScript;
    }
  }
  const std::uint32_t lcid = IcuLcid(icuId);
  if (IsSpecificLcid(lcid)) {
    return lcid;
  }
  // ICU's table knows "en_US" but not "en_Latn_US", and "sr_Cyrl_RS" but not
  // the script-neutral "sr_RS", so the completed form is tried both ways.
  if (likely.empty()) {
    return lcid;
  }
  for (const std::string& candidate : {likely, IcuWithoutScript(likely)}) {
    if (candidate.empty()) {
      continue;
    }
    const std::uint32_t completed = IcuLcid(candidate);
    if (IsSpecificLcid(completed)) {
      return completed;
    }
  }
  return lcid;
}

std::unique_ptr<UserLocale> MakeIcuUserLocale(const LocaleVariables& variables) {
  std::string_view name;
  for (const std::string* variable : {&variables.lcAll, &variables.lcMessages, &variables.lang}) {
    if (!variable->empty()) {
      name = *variable;
      break;
    }
  }
  // As with the C library, the first set variable decides even when it names
  // no valid locale; the program then runs in the C locale.
  const PosixLocale locale = ParsePosixLocale(name).value_or(EnglishUnitedStates());
  return std::make_unique<IcuUserLocale>(WindowsLcidFor(locale),
                                         GeoNationForTerritory(locale.territory));
}

}  // namespace orlix
