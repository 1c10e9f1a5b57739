#include "platform/win32/host/win32_resources.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace orlix {
namespace {

std::vector<std::uint8_t> ArtworkFile(const std::string& name) {
  std::ifstream in(std::string(ORLIX_TEST_ARTWORK_DIR) + "\\" + name, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

class Win32ResourcesTest : public testing::Test {
 protected:
  std::unique_ptr<Resources> resources_ = MakeWin32Resources();
};

struct PictureCase {
  std::uint16_t id;
  std::int32_t width;
  std::int32_t height;
  std::int32_t bitsPerPixel;
};

constexpr PictureCase kPictures[] = {
    {136, 720, 530, 24}, {142, 720, 43, 32},  {129, 334, 354, 24}, {132, 334, 354, 24},
    {139, 334, 354, 24}, {135, 334, 354, 24}, {153, 334, 354, 24}, {160, 334, 354, 24},
    {140, 326, 49, 24},  {141, 326, 49, 24},  {130, 326, 49, 24},  {131, 326, 49, 24},
    {137, 326, 49, 24},  {138, 326, 49, 24},  {133, 326, 49, 24},  {134, 326, 49, 24},
    {154, 326, 49, 24},  {155, 326, 49, 24},
};

TEST_F(Win32ResourcesTest, EveryPictureIsTheRenderedArtworkAndDecodesToItsFormat) {
  for (const PictureCase& c : kPictures) {
    SCOPED_TRACE(c.id);
    const auto bytes = resources_->Find(ResourceType::Png, c.id);
    ASSERT_TRUE(bytes.has_value());
    const std::vector<std::uint8_t> file = ArtworkFile("PNG_" + std::to_string(c.id) + ".png");
    ASSERT_FALSE(file.empty());
    EXPECT_EQ(std::vector<std::uint8_t>(bytes->begin(), bytes->end()), file);

    const std::optional<PictureData> picture = resources_->Decode(*bytes);
    ASSERT_TRUE(picture.has_value());
    EXPECT_EQ(picture->width, c.width);
    EXPECT_EQ(picture->height, c.height);
    EXPECT_EQ(picture->bitsPerPixel, c.bitsPerPixel);
    EXPECT_EQ(picture->hasAlpha, c.bitsPerPixel == 32);
    EXPECT_EQ(picture->stride, c.width * c.bitsPerPixel / 8);
    EXPECT_EQ(picture->bits.size(),
              static_cast<std::size_t>(picture->stride) * static_cast<std::size_t>(c.height));
    EXPECT_TRUE(picture->doubleSize.empty());
  }
}

// Dense screens draw from these; the core takes a variant only when it is
// exactly twice the size in the same format.
TEST_F(Win32ResourcesTest, EveryPictureAndFaceHasTheDoubleSizeArtwork) {
  for (const PictureCase& c : kPictures) {
    SCOPED_TRACE(c.id);
    const auto bytes = resources_->FindDoubleSize(ResourceType::Png, c.id);
    ASSERT_TRUE(bytes.has_value());
    const std::vector<std::uint8_t> file = ArtworkFile("PNG_" + std::to_string(c.id) + "_2x.png");
    ASSERT_FALSE(file.empty());
    EXPECT_EQ(std::vector<std::uint8_t>(bytes->begin(), bytes->end()), file);
    const std::optional<PictureData> dense = resources_->Decode(*bytes);
    ASSERT_TRUE(dense.has_value());
    EXPECT_EQ(dense->width, 2 * c.width);
    EXPECT_EQ(dense->height, 2 * c.height);
    EXPECT_EQ(dense->bitsPerPixel, c.bitsPerPixel);
  }
  for (const std::uint16_t id : {std::uint16_t{158}, std::uint16_t{159}}) {
    SCOPED_TRACE(id);
    const auto bytes = resources_->FindDoubleSize(ResourceType::Bitmap, id);
    ASSERT_TRUE(bytes.has_value());
    const std::optional<PictureData> face = resources_->Decode(*bytes);
    ASSERT_TRUE(face.has_value());
    EXPECT_EQ(face->width, 314);
    EXPECT_EQ(face->height, 70);
    EXPECT_EQ(face->bitsPerPixel, 24);
    const std::optional<PictureData> artwork =
        resources_->Decode(ArtworkFile("BITMAP_" + std::to_string(id) + "_2x.png"));
    ASSERT_TRUE(artwork.has_value());
    EXPECT_TRUE(face->bits == artwork->bits);
  }
}

TEST_F(Win32ResourcesTest, DecodesStraightColoursInRgbOrder) {
  // The background's solid blue, well below the arcs and the logo.
  const std::optional<PictureData> background =
      resources_->Decode(*resources_->Find(ResourceType::Png, 136));
  ASSERT_TRUE(background.has_value());
  const std::size_t at = static_cast<std::size_t>(500 * background->stride + 600 * 3);
  EXPECT_EQ(background->bits[at], 11);
  EXPECT_EQ(background->bits[at + 1], 71);
  EXPECT_EQ(background->bits[at + 2], 156);

  // The header band is opaque throughout; its colours are the background's.
  const std::optional<PictureData> band =
      resources_->Decode(*resources_->Find(ResourceType::Png, 142));
  ASSERT_TRUE(band.has_value());
  for (std::size_t pixel = 3; pixel < band->bits.size(); pixel += 4)
    ASSERT_EQ(band->bits[pixel], 255) << pixel;
  const std::size_t row = static_cast<std::size_t>(40);
  for (std::size_t x = 0; x < 300; ++x) {
    for (std::size_t channel = 0; channel < 3; ++channel)
      ASSERT_EQ(band->bits[row * 720 * 4 + x * 4 + channel],
                background->bits[row * 720 * 3 + x * 3 + channel])
          << x;
  }
}

TEST_F(Win32ResourcesTest, ButtonFacesAreBitmapsWithTheArtworksPixels) {
  for (const std::uint16_t id : {std::uint16_t{158}, std::uint16_t{159}}) {
    SCOPED_TRACE(id);
    const auto bytes = resources_->Find(ResourceType::Bitmap, id);
    ASSERT_TRUE(bytes.has_value());
    const std::optional<PictureData> face = resources_->Decode(*bytes);
    ASSERT_TRUE(face.has_value());
    EXPECT_EQ(face->width, 157);
    EXPECT_EQ(face->height, 35);
    EXPECT_EQ(face->bitsPerPixel, 24);
    const std::optional<PictureData> artwork =
        resources_->Decode(ArtworkFile("BITMAP_" + std::to_string(id) + ".png"));
    ASSERT_TRUE(artwork.has_value());
    EXPECT_TRUE(face->bits == artwork->bits);

    // The same resource as the window system loads it.
    const HANDLE loaded = LoadImageW(GetModuleHandleW(nullptr), ResourceNumber(id), IMAGE_BITMAP, 0,
                                     0, LR_CREATEDIBSECTION);
    ASSERT_NE(loaded, nullptr);
    BITMAP bitmap{};
    ASSERT_NE(GetObjectW(loaded, sizeof bitmap, &bitmap), 0);
    EXPECT_EQ(bitmap.bmWidth, 157);
    EXPECT_EQ(bitmap.bmHeight, 35);
    DeleteObject(loaded);
  }
}

TEST_F(Win32ResourcesTest, WhatIsNoPictureGivesNothing) {
  EXPECT_FALSE(resources_->Find(ResourceType::Png, 999).has_value());
  EXPECT_FALSE(resources_->Find(ResourceType::Bitmap, 136).has_value());
  EXPECT_FALSE(resources_->FindDoubleSize(ResourceType::Png, 999).has_value());
  EXPECT_FALSE(resources_->FindDoubleSize(ResourceType::Icon, 128).has_value());

  const std::vector<std::uint8_t> png = ArtworkFile("PNG_140.png");
  ASSERT_GT(png.size(), 100U);
  const std::vector<std::vector<std::uint8_t>> cases = {
      {},
      {'n', 'o', 't', ' ', 'a', ' ', 'p', 'i', 'c', 't', 'u', 'r', 'e'},
      std::vector<std::uint8_t>(png.begin(), png.begin() + 40),
      std::vector<std::uint8_t>(png.begin(), png.begin() + 8),
      // A BMP header that claims more than it holds.
      {'B', 'M', 0xFF, 0xFF, 0xFF, 0x7F, 0, 0, 0, 0, 54, 0, 0, 0, 40, 0, 0, 0, 0xFF, 0xFF, 0, 0},
      // A packed DIB header alone, of a huge picture.
      {40, 0, 0, 0, 0xFF, 0xFF, 0, 0, 0xFF, 0xFF, 0, 0, 1, 0, 24, 0, 0, 0, 0, 0,
       0,  0, 0, 0, 0,    0,    0, 0, 0,    0,    0, 0, 0, 0, 0,  0, 0, 0, 0, 0},
  };
  for (std::size_t i = 0; i < cases.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_FALSE(resources_->Decode(cases[i]).has_value());
  }
}

TEST_F(Win32ResourcesTest, StringTableHoldsTheWindowMenusItem) {
  EXPECT_EQ(resources_->LoadString(101), "&Version Information");
  EXPECT_EQ(resources_->LoadString(999), "");
}

TEST_F(Win32ResourcesTest, IconGroupHoldsEachSize) {
  const auto group = resources_->Find(ResourceType::Icon, 128);
  ASSERT_TRUE(group.has_value());
  ASSERT_GE(group->size(), 6U);
  const std::uint16_t count = static_cast<std::uint16_t>((*group)[4] | ((*group)[5] << 8));
  ASSERT_EQ(group->size(), 6U + 14U * count);
  std::vector<int> sizes;
  for (std::size_t entry = 0; entry < count; ++entry)
    sizes.push_back((*group)[6 + 14 * entry] == 0 ? 256 : (*group)[6 + 14 * entry]);
  EXPECT_EQ(sizes, (std::vector<int>{16, 32, 48, 128}));
  for (const int size : {16, 32, 48}) {
    SCOPED_TRACE(size);
    const HANDLE icon =
        LoadImageW(GetModuleHandleW(nullptr), ResourceNumber(128), IMAGE_ICON, size, size, 0);
    ASSERT_NE(icon, nullptr);
    DestroyIcon(static_cast<HICON>(icon));
  }
}

TEST(Win32VersionResourceTest, FileVersionIsTheProjects) {
  wchar_t path[MAX_PATH];
  ASSERT_GT(GetModuleFileNameW(nullptr, path, MAX_PATH), 0U);
  const DWORD size = GetFileVersionInfoSizeW(path, nullptr);
  ASSERT_GT(size, 0U);
  std::vector<std::uint8_t> block(size);
  ASSERT_TRUE(GetFileVersionInfoW(path, 0, size, block.data()));
  void* value = nullptr;
  UINT length = 0;
  ASSERT_TRUE(
      VerQueryValueW(block.data(), L"\\StringFileInfo\\040904b0\\FileVersion", &value, &length));
  const std::wstring version(static_cast<const wchar_t*>(value));
  EXPECT_EQ(std::string(version.begin(), version.end()), ORLIX_TEST_VERSION);
  ASSERT_TRUE(VerQueryValueW(block.data(), L"\\VarFileInfo\\Translation", &value, &length));
  ASSERT_EQ(length, 4U);
}

}  // namespace
}  // namespace orlix
