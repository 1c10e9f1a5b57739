#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "catalogue/categories.h"
#include "platform/services.h"

// Reads the MANUINFO.XML catalogues of a product. Nothing is cached: every
// call loads its file again, so a change on disk shows on the next call. A
// missing or broken catalogue makes its category absent; no error is raised.
namespace orlix {

// The file loads and holds DeviceID, DriverName, ManualType, Language and
// FileName (an empty element counts).
[[nodiscard]] bool IsCompleteCatalogue(const Services& services, std::string_view path);

// The text of the first element of that name below the root, or empty.
[[nodiscard]] std::string ReadCatalogueValue(const Services& services, std::string_view element,
                                             std::string_view path);

// Rewrites every flag and the key list for the catalogue's product and language.
void ReadCatalogue(const Services& services, ManualCatalogue& catalogue);

// Some category of the product has a complete catalogue in that language.
[[nodiscard]] bool ProductHasManuals(const Services& services, std::string_view productFolder,
                                     std::string_view languageCode);
// The same, below a manual base from GetManualBase.
[[nodiscard]] bool ProductHasManualsBelow(const Services& services, std::string_view manualBase,
                                          std::string_view productFolder,
                                          std::string_view languageCode);

// The catalogue's ManualExp of the category whose description `textNumber`
// is, else the localised text of that number.
[[nodiscard]] std::string GetCategoryDescription(const Services& services,
                                                 std::string_view productFolder,
                                                 std::string_view languageCode, int textNumber,
                                                 const std::vector<std::string>& localizedTexts);

}  // namespace orlix
