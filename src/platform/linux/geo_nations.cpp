/*
 * Turns a two-letter territory code into its number by a binary search in a table fixed at compile
 * time. The lookup folds the code to upper case, finds the first entry not below it and accepts
 * that entry only on an exact match. The search relies on the table's order, which a compile-time
 * check enforces with the same comparison, so a misplaced or repeated row stops the build. Nothing
 * is changed at run time.
 */
#include "platform/linux/geo_nations.h"

#include <algorithm>
#include <array>

#include "common/text.h"

namespace orlix {

namespace {

struct GeoNation {
  // A view, not a copy: the table's rows point at string literals, while the search probe points
  // at a local string that must outlive the search.
  std::string_view territory;
  std::int32_t geoId;
};

// Windows' geographical nation identifiers (GEOCLASS_NATION) by ISO 3166
// alpha-2 code: every territory of the language table's locales and the
// other common ones. Sorted by code for the binary search below.
constexpr std::array kGeoNations = std::to_array<GeoNation>({
    {"AD", 8},   {"AE", 224},   {"AF", 3},   {"AL", 6},   {"AM", 7},   {"AR", 11},  {"AT", 14},
    {"AU", 12},  {"AZ", 5},     {"BA", 25},  {"BD", 23},  {"BE", 21},  {"BG", 35},  {"BH", 17},
    {"BN", 37},  {"BO", 26},    {"BR", 32},  {"BY", 29},  {"BZ", 24},  {"CA", 39},  {"CH", 223},
    {"CL", 46},  {"CN", 45},    {"CO", 51},  {"CR", 54},  {"CS", 269}, {"CY", 59},  {"CZ", 75},
    {"DE", 94},  {"DK", 61},    {"DO", 65},  {"DZ", 4},   {"EC", 66},  {"EE", 70},  {"EG", 67},
    {"ES", 217}, {"ET", 73},    {"FI", 77},  {"FO", 81},  {"FR", 84},  {"GB", 242}, {"GE", 88},
    {"GL", 93},  {"GR", 98},    {"GT", 99},  {"HK", 104}, {"HN", 106}, {"HR", 108}, {"HU", 109},
    {"ID", 111}, {"IE", 68},    {"IL", 117}, {"IN", 113}, {"IQ", 121}, {"IR", 116}, {"IS", 110},
    {"IT", 118}, {"JM", 124},   {"JO", 126}, {"JP", 122}, {"KE", 129}, {"KG", 130}, {"KH", 40},
    {"KR", 134}, {"KW", 136},   {"KZ", 137}, {"LA", 138}, {"LB", 139}, {"LI", 145}, {"LK", 42},
    {"LT", 141}, {"LU", 147},   {"LV", 140}, {"LY", 148}, {"MA", 159}, {"MC", 158}, {"MD", 152},
    {"ME", 270}, {"MK", 19618}, {"MN", 154}, {"MO", 151}, {"MT", 163}, {"MV", 165}, {"MX", 166},
    {"MY", 167}, {"NG", 175},   {"NI", 182}, {"NL", 176}, {"NO", 177}, {"NP", 178}, {"NZ", 183},
    {"OM", 164}, {"PA", 192},   {"PE", 187}, {"PH", 201}, {"PK", 190}, {"PL", 191}, {"PR", 202},
    {"PT", 193}, {"PY", 185},   {"QA", 197}, {"RO", 200}, {"RS", 271}, {"RU", 203}, {"RW", 204},
    {"SA", 205}, {"SE", 221},   {"SG", 215}, {"SI", 212}, {"SK", 143}, {"SN", 210}, {"SV", 72},
    {"SY", 222}, {"TH", 227},   {"TJ", 228}, {"TM", 238}, {"TN", 234}, {"TR", 235}, {"TT", 225},
    {"TW", 237}, {"TZ", 239},   {"UA", 241}, {"UG", 240}, {"US", 244}, {"UY", 246}, {"UZ", 247},
    {"VE", 249}, {"VN", 251},   {"YE", 261}, {"ZA", 209}, {"ZW", 264},
});

// Compares codes only, since the numbers don't follow that order: "AE" has 224 and the next row,
// "AF", has 3.
constexpr bool ByTerritory(const GeoNation& a, const GeoNation& b) {
  return a.territory < b.territory;
}

// Equal neighbours still count as sorted, so the second test is needed to catch a repeated code;
// in a sorted table duplicates are always adjacent.
static_assert(std::is_sorted(kGeoNations.begin(), kGeoNations.end(), ByTerritory) &&
                  std::adjacent_find(kGeoNations.begin(), kGeoNations.end(),
                                     [](const GeoNation& a, const GeoNation& b) {
                                       return a.territory == b.territory;
                                     }) == kGeoNations.end(),
              "the nation table must be sorted by code without duplicates");

}  // namespace

std::int32_t GeoNationForTerritory(std::string_view territory) {
  if (territory.size() != 2) {
    return -1;
  }
  const std::string key = ToUpperAscii(territory);
  // The 0 is a filler that the comparison ignores.
  const auto it =
      std::lower_bound(kGeoNations.begin(), kGeoNations.end(), GeoNation{key, 0}, ByTerritory);
  // A missing code lands on its successor or at the end: "AC" stops at "AD" and gives -1, "ZZ"
  // reaches the end, which must be tested before the entry is read.
  if (it == kGeoNations.end() || it->territory != key) {
    return -1;
  }
  return it->geoId;
}

}  // namespace orlix
