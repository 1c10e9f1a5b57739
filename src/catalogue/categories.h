#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// The ten manual categories, the conversions between their keys and codes,
// and the catalogue state of the current product. The catalogue reader is the
// only writer of that state; everything else reads it.
namespace orlix {

enum class CategoryKind { Standard, Online };

struct ManualCategory {
  std::string_view key;
  std::int32_t code;
  CategoryKind kind;
  int titleText;
  int descriptionText;
  int noteText;
  // Usage-log items: the category's state, and the count of its openings.
  std::int32_t stateItem;
  std::int32_t countItem;
};

inline constexpr std::size_t kCategoryCount = 10;

// Table order is the order of every loop over categories.
inline constexpr std::array<ManualCategory, kCategoryCount> kCategories = {{
    {"opeg", 100, CategoryKind::Standard, 5, 9, 13, 1, 5},
    {"useg", 200, CategoryKind::Standard, 6, 10, 13, 2, 6},
    {"netg", 300, CategoryKind::Standard, 7, 11, 13, 3, 7},
    {"admg", 400, CategoryKind::Standard, 8, 12, 13, 4, 8},
    {"navg", 500, CategoryKind::Standard, 15, 16, 13, 12, 13},
    {"cp_online", 600, CategoryKind::Online, 17, 20, 23, 15, 18},
    {"cp_opeg", 700, CategoryKind::Online, 18, 21, 13, 16, 19},
    {"cp_ginfo", 800, CategoryKind::Online, 19, 22, 13, 17, 20},
    {"cp_useg", 900, CategoryKind::Online, 6, 10, 13, 21, 23},
    {"cp_netg", 1000, CategoryKind::Online, 7, 24, 13, 22, 24},
}};

// The code that stands for no category at all.
inline constexpr std::int32_t kNoCategory = -1;

struct ManualCatalogue {
  std::string productFolder;
  std::string languageCode;
  std::array<std::uint8_t, kCategoryCount> available{};
  std::array<std::uint8_t, kCategoryCount> pdfNamed{};
  std::array<std::uint8_t, kCategoryCount> fileFound{};
  std::vector<std::string> availableKeys;
};

// The key of the row with that code; empty for any other value.
[[nodiscard]] std::string CategoryKeyFromCode(std::int32_t code);

// The code of the first key equal to `key` ignoring ASCII case; 0 for none.
[[nodiscard]] std::int32_t CategoryCodeFromKey(std::string_view key);

// The table position of a key (ignoring ASCII case), or -1.
[[nodiscard]] int CategoryPosition(std::string_view key);

// The key of the only available category; empty for none or several.
[[nodiscard]] std::string SoleAvailableCategory(const ManualCatalogue& catalogue);

}  // namespace orlix
