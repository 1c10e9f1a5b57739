/*
 * Translates between category codes, keys and table positions with linear scans of the fixed
 * table. The lookup of a code by key goes through the position, so both ignore case alike.
 */
#include "catalogue/categories.h"

#include "common/text.h"

namespace orlix {

std::string CategoryKeyFromCode(std::int32_t code) {
  for (const ManualCategory& category : kCategories) {
    if (category.code == code)
      return std::string(category.key);
  }
  return {};
}

int CategoryPosition(std::string_view key) {
  for (std::size_t i = 0; i < kCategories.size(); ++i) {
    if (EqualsIgnoringAsciiCase(kCategories[i].key, key))
      return static_cast<int>(i);
  }
  return -1;
}

std::int32_t CategoryCodeFromKey(std::string_view key) {
  const int position = CategoryPosition(key);
  return position < 0 ? 0 : kCategories[static_cast<std::size_t>(position)].code;
}

std::string SoleAvailableCategory(const ManualCatalogue& catalogue) {
  int count = 0;
  std::size_t found = 0;
  for (std::size_t i = 0; i < kCategoryCount; ++i) {
    if (catalogue.available[i] == 1) {
      ++count;
      found = i;
    }
  }
  // The index is that of the last available category, so it identifies the sole one just when the
  // count is 1.
  return count == 1 ? std::string(kCategories[found].key) : std::string();
}

}  // namespace orlix
