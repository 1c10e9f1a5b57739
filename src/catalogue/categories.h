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
};

inline constexpr std::size_t kCategoryCount = 10;

// Table order is the order of every loop over categories.
inline constexpr std::array<ManualCategory, kCategoryCount> kCategories = {{
    {"opeg", 100, CategoryKind::Standard, 5, 9, 13},
    {"useg", 200, CategoryKind::Standard, 6, 10, 13},
    {"netg", 300, CategoryKind::Standard, 7, 11, 13},
    {"admg", 400, CategoryKind::Standard, 8, 12, 13},
    {"navg", 500, CategoryKind::Standard, 15, 16, 13},
    {"cp_online", 600, CategoryKind::Online, 17, 20, 23},
    {"cp_opeg", 700, CategoryKind::Online, 18, 21, 13},
    {"cp_ginfo", 800, CategoryKind::Online, 19, 22, 13},
    {"cp_useg", 900, CategoryKind::Online, 6, 10, 13},
    {"cp_netg", 1000, CategoryKind::Online, 7, 24, 13},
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
