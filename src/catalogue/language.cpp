#include "catalogue/language.h"

#include "common/text.h"

namespace orlix {

// Rows 0, 1 and 47 hold a bare language number, so only the primary-language
// pass ever reaches them.
const std::array<LanguageRow, 58> kLanguageTable = {{
    {0x0001, 0x01, "AR"},  // Arabic (language only)
    {0x0002, 0x02, "BG"},  // Bulgarian (language only)
    {0x0403, 0x03, "CA"},  // Catalan
    {0x0804, 0x04, "SC"},  // Chinese (PRC)
    {0x0404, 0x04, "TC"},  // Chinese (Taiwan)
    {0x0C04, 0x04, "TC"},  // Chinese (Hong Kong SAR)
    {0x1404, 0x04, "TC"},  // Chinese (Macao SAR)
    {0x0405, 0x05, "CS"},  // Czech
    {0x0406, 0x06, "DA"},  // Danish
    {0x0407, 0x07, "DE"},  // German (Germany)
    {0x0408, 0x08, "EL"},  // Greek
    {0x0809, 0x09, "EN"},  // English (United Kingdom)
    {0x040A, 0x0A, "ES"},  // Spanish (Spain, traditional sort)
    {0x040B, 0x0B, "FI"},  // Finnish
    {0x040C, 0x0C, "FR"},  // French (France)
    {0x040D, 0x0D, "HE"},  // Hebrew
    {0x040E, 0x0E, "HU"},  // Hungarian
    {0x0410, 0x10, "IT"},  // Italian (Italy)
    {0x0411, 0x11, "JA"},  // Japanese
    {0x0412, 0x12, "KO"},  // Korean
    {0x0413, 0x13, "NL"},  // Dutch (Netherlands)
    {0x0414, 0x14, "NO"},  // Norwegian (Bokmal)
    {0x0415, 0x15, "PL"},  // Polish
    {0x0816, 0x16, "PT"},  // Portuguese (Portugal)
    {0x0418, 0x18, "RO"},  // Romanian
    {0x0419, 0x19, "RU"},  // Russian
    {0x041A, 0x1A, "HR"},  // Croatian (Croatia)
    {0x101A, 0x1A, "HR"},  // Croatian (Bosnia and Herzegovina)
    {0x081A, 0x1A, "SR"},  // Serbian (Latin, Serbia and Montenegro)
    {0x281A, 0x1A, "SR"},  // Serbian (Cyrillic, Serbia)
    {0x0C1A, 0x1A, "SR"},  // Serbian (Cyrillic, Serbia and Montenegro)
    {0x1C1A, 0x1A, "SR"},  // Serbian (Cyrillic, Bosnia and Herzegovina)
    {0x301A, 0x1A, "SR"},  // Serbian (Cyrillic, Montenegro)
    {0x241A, 0x1A, "SR"},  // Serbian (Latin, Serbia)
    {0x181A, 0x1A, "SR"},  // Serbian (Latin, Bosnia and Herzegovina)
    {0x2C1A, 0x1A, "SR"},  // Serbian (Latin, Montenegro)
    {0x041B, 0x1B, "SK"},  // Slovak
    {0x041D, 0x1D, "SV"},  // Swedish (Sweden)
    {0x041E, 0x1E, "TH"},  // Thai
    {0x041F, 0x1F, "TR"},  // Turkish
    {0x0422, 0x22, "UK"},  // Ukrainian
    {0x0424, 0x24, "SL"},  // Slovenian
    {0x0425, 0x25, "ET"},  // Estonian
    {0x0426, 0x26, "LV"},  // Latvian
    {0x0427, 0x27, "LT"},  // Lithuanian
    {0x0429, 0x29, "FA"},  // Persian
    {0x042F, 0x2F, "MK"},  // Macedonian
    {0x003F, 0x3F, "KK"},  // Kazakh (language only)
    {0x0441, 0x41, "SW"},  // Swahili (Kenya)
    {0x0423, 0x23, "BE"},  // Belarusian
    {0x042C, 0x2C, "AZ"},  // Azerbaijani (Latin)
    {0x0442, 0x42, "TK"},  // Turkmen
    {0x0443, 0x43, "UZ"},  // Uzbek (Latin)
    {0x0421, 0x21, "ID"},  // Indonesian
    {0x043E, 0x3E, "MS"},  // Malay (Malaysia)
    {0x042A, 0x2A, "VI"},  // Vietnamese
    {0x0439, 0x39, "HI"},  // Hindi
    {0x0450, 0x50, "MN"},  // Mongolian (Cyrillic)
}};

const std::array<std::string_view, 48> kLanguageList = {
    "JA", "EN", "FR", "DE", "NL", "IT", "ES", "PT", "TR", "EL", "SL", "HR", "MK", "SR", "DA", "FI",
    "NO", "SV", "PL", "CS", "HU", "SK", "RO", "BG", "LV", "LT", "ET", "CA", "RU", "UK", "KK", "AR",
    "FA", "KO", "SC", "TC", "AZ", "BE", "HE", "HI", "ID", "MN", "MS", "SW", "TH", "TK", "UZ", "VI",
};

std::optional<std::string> ResolveLanguage(std::string_view requested, std::uint32_t userLcid) {
  if (!requested.empty()) {
    for (const LanguageRow& row : kLanguageTable) {
      if (EqualsIgnoringAsciiCase(requested, row.code)) {
        // The request keeps the letter case it was written in.
        return std::string(requested);
      }
    }
  }
  for (const LanguageRow& row : kLanguageTable) {
    if (row.lcid == userLcid) {
      return std::string(row.code);
    }
  }
  const auto primary = static_cast<std::uint8_t>(userLcid & 0xFFu);
  for (const LanguageRow& row : kLanguageTable) {
    if (row.primaryLanguage == primary) {
      return std::string(row.code);
    }
  }
  return std::nullopt;
}

std::string FontFaceFor(std::string_view code) {
  return EqualsIgnoringAsciiCase(code, "JA") ? "Meiryo UI" : "Arial";
}

bool IsRightToLeft(std::string_view code) {
  return EqualsIgnoringAsciiCase(code, "AR") || EqualsIgnoringAsciiCase(code, "FA") ||
         EqualsIgnoringAsciiCase(code, "HE");
}

}  // namespace orlix
