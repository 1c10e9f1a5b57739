#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "catalogue/categories.h"
#include "platform/file_system.h"
#include "platform/services.h"

// Reads the MANUINFO.XML catalogues of a product. Nothing is cached: every
// call loads its file again, so a change on disk shows on the next call. A
// missing or broken catalogue makes its category absent; no error is raised.
namespace orlix {

// A MANUINFO.XML larger than this is broken on every platform, and no more
// than one byte past it is read. libxml2 refuses a text, CDATA section,
// comment or attribute value of more than 10,000,000 bytes of UTF-8 (without
// XML_PARSE_HUGE, never used), while Windows' DOM reads it; a byte of a
// single-byte code page can decode to three, so a third of that keeps every
// catalogue below the limit readable on both.
inline constexpr std::size_t kMaxCatalogueBytes = 3'333'333;

// A document, catalogue or LOCALIZE.XML, holding a run of character data
// longer than this many bytes of UTF-8 is broken on every platform, the
// content of its own entities counted where they are referred to: libxml2's
// limit on one text, which Windows' DOM does not have.
inline constexpr std::size_t kMaxXmlTextBytes = 10'000'000;

// The file loads and holds DeviceID, DriverName, ManualType, Language and
// FileName (an empty element counts).
[[nodiscard]] bool IsCompleteCatalogue(const Services& services, std::string_view path);

// The text of the first element of that name below the root, or empty.
[[nodiscard]] std::string ReadCatalogueValue(const Services& services, std::string_view element,
                                             std::string_view path);

// What one ReadCatalogue found of the descriptions: the manual root it
// looked below, and the ManualExp of each category whose catalogue it loaded
// (empty where that load failed), read from the same parse.
struct CatalogueDescriptions {
  std::string manualRoot;
  std::array<std::optional<std::string>, kCategoryCount> manualExp;
};

// Rewrites every flag and the key list for the catalogue's product and
// language; fills `descriptions` too when it is given.
void ReadCatalogue(const Services& services, ManualCatalogue& catalogue,
                   CatalogueDescriptions* descriptions = nullptr);

// Some category of the product has a complete catalogue in that language.
[[nodiscard]] bool ProductHasManuals(const Services& services, std::string_view productFolder,
                                     std::string_view languageCode);
// The same, below a manual base from GetManualBase whose entries
// `baseListing` holds when it is given: a product whose root is missing
// there, or not a folder, has no category to look at.
[[nodiscard]] bool ProductHasManualsBelow(const Services& services, std::string_view manualBase,
                                          const FolderListing* baseListing,
                                          std::string_view productFolder,
                                          std::string_view languageCode);

// The catalogue's ManualExp of the category whose description `textNumber`
// is, else the localised text of that number.
[[nodiscard]] std::string GetCategoryDescription(const Services& services,
                                                 std::string_view productFolder,
                                                 std::string_view languageCode, int textNumber,
                                                 const std::vector<std::string>& localizedTexts);

// GetCategoryDescription for the product and language that `read` was
// filled for, at that moment: a ManualExp it holds is moved out (so each is
// taken once); a catalogue it did not load is read now.
[[nodiscard]] std::string TakeCategoryDescription(const Services& services,
                                                  const ManualCatalogue& catalogue, int textNumber,
                                                  CatalogueDescriptions& read,
                                                  const std::vector<std::string>& localizedTexts);

}  // namespace orlix
