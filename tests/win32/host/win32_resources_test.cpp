/*
 * Checks the resources built into the running test program along two paths: through the Resources
 * object from MakeWin32Resources, and through the Win32 calls that read the same module. Pictures
 * are found by type and number, compared with the artwork files on disk, then decoded so that
 * size, depth and pixels can be checked. Icons are parsed from their group entry, created image by
 * image and drawn on a Canvas to sample pixels. The version tests read the program's own version
 * block and compare its strings with the build's version and the version dialog's text.
 * ORLIX_TEST_ARTWORK_DIR and ORLIX_TEST_VERSION have to be defined by the build.
 */
#include "platform/win32/host/win32_resources.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "version/about_dlg.h"
#include "win32/host/canvas.h"

namespace orlix {
namespace {

// A file that can't be opened gives an empty vector, not an error. Callers therefore assert that
// the bytes are not empty, or that they decode, before they trust a comparison.
std::vector<std::uint8_t> ArtworkFile(const std::string& name) {
  std::ifstream in(std::string(ORLIX_TEST_ARTWORK_DIR) + "\\" + name, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

// GoogleTest constructs the fixture anew for each test, so no test sees a Resources object that
// another one used.
class Win32ResourcesTest : public testing::Test {
 protected:
  std::unique_ptr<Resources> resources_ = MakeWin32Resources();
};

// The expected form of one picture at its normal size. A depth of 32 also means that the decoded
// picture must report alpha, and 24 that it must not.
struct PictureCase {
  std::uint16_t id;
  std::int32_t width;
  std::int32_t height;
  std::int32_t bitsPerPixel;
};

// Two tests walk this table: one takes the sizes as they stand, the other expects exactly twice
// each. A picture added here therefore needs both PNG_<id>.png and PNG_<id>_2x.png among the
// artwork, and both resources in the program.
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
    // The resource has to be the file byte for byte, so a picture encoded again with the same
    // pixels would fail here.
    EXPECT_EQ(std::vector<std::uint8_t>(bytes->begin(), bytes->end()), file);

    const std::optional<PictureData> picture = resources_->Decode(*bytes);
    ASSERT_TRUE(picture.has_value());
    EXPECT_EQ(picture->width, c.width);
    EXPECT_EQ(picture->height, c.height);
    EXPECT_EQ(picture->bitsPerPixel, c.bitsPerPixel);
    EXPECT_EQ(picture->hasAlpha, c.bitsPerPixel == 32);
    // Rows are packed with no padding to four bytes: 326 pixels of 24 bits give 326 * 24 / 8 = 978
    // bytes, where a Windows bitmap row would take 980.
    EXPECT_EQ(picture->stride, c.width * c.bitsPerPixel / 8);
    EXPECT_EQ(picture->bits.size(),
              static_cast<std::size_t>(picture->stride) * static_cast<std::size_t>(c.height));
    // Decode sees only the bytes it is handed, so it can't fill in the dense variant; that one is
    // looked up separately through FindDoubleSize.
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
  // The two button faces are bitmap resources while their artwork is PNG, so the files can't be
  // compared byte for byte. Both sides are decoded and their pixels compared instead.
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
  // Row 500, column 600, three bytes a pixel: with a stride of 2160 that is 500 * 2160 + 600 * 3 =
  // 1081800. The three bytes from there must read red, green, blue; a decoder that left Windows'
  // blue-first order would give 156 first.
  const std::size_t at = static_cast<std::size_t>(500 * background->stride + 600 * 3);
  EXPECT_EQ(background->bits[at], 11);
  EXPECT_EQ(background->bits[at + 1], 71);
  EXPECT_EQ(background->bits[at + 2], 156);

  // The header band is opaque throughout; its colours are the background's.
  const std::optional<PictureData> band =
      resources_->Decode(*resources_->Find(ResourceType::Png, 142));
  ASSERT_TRUE(band.has_value());
  // Alpha is the fourth byte of each pixel, hence the start at 3 and the step of 4.
  for (std::size_t pixel = 3; pixel < band->bits.size(); pixel += 4)
    ASSERT_EQ(band->bits[pixel], 255) << pixel;
  // Row 40 lies within the band's 43 rows, and the same row and column are read in both pictures,
  // so the band must match the background's top left part. Only the byte offsets differ: four
  // bytes a pixel in the band, three in the background.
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
    // LoadImageW was called without LR_SHARED, so the bitmap belongs to the caller and has to be
    // deleted here.
    DeleteObject(loaded);
  }
}

TEST_F(Win32ResourcesTest, WhatIsNoPictureGivesNothing) {
  EXPECT_FALSE(resources_->Find(ResourceType::Png, 999).has_value());
  // Picture 136 exists, but as a PNG: the type is part of the key, and a number alone must not
  // match.
  EXPECT_FALSE(resources_->Find(ResourceType::Bitmap, 136).has_value());
  EXPECT_FALSE(resources_->FindDoubleSize(ResourceType::Png, 999).has_value());
  // Icon 128 exists too, but its group already carries the larger sizes, and no double-size
  // variant is expected for it.
  EXPECT_FALSE(resources_->FindDoubleSize(ResourceType::Icon, 128).has_value());

  const std::vector<std::uint8_t> png = ArtworkFile("PNG_140.png");
  // Keeps the cuts at 8 and 40 bytes below inside the file; a missing file would otherwise make
  // the iterators run past the end.
  ASSERT_GT(png.size(), 100U);
  // Input that Decode must refuse by returning nothing. The 8-byte cut leaves only the PNG
  // signature, and the 40-byte cut ends just after the image header chunk, so the size is known
  // but the pixels are missing. The BMP claims a file size of 0x7FFFFFFF. The lone DIB header
  // claims 65535 by 65535 pixels of 24 bits, nearly 12.9 billion bytes, which no longer fits a
  // 32-bit size.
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
  // The ampersand marks the menu's access key and must come through unchanged, for the menu to
  // interpret.
  EXPECT_EQ(resources_->LoadString(101), "&Version Information");
  EXPECT_EQ(resources_->LoadString(999), "");
}

// One image of the group: its width in pixels, its colour depth, and the number of the separate
// RT_ICON resource that holds its bits.
struct IconImage {
  int size;
  int bits;
  std::uint16_t id;
};

// The entries of an icon group resource (GRPICONDIR), in their order.
std::vector<IconImage> IconGroupEntries(std::span<const std::uint8_t> group) {
  // Reads a 16-bit little-endian value: the bytes 0x20 0x00 give 32. It checks no bounds, so
  // callers must know that at + 1 lies inside the group.
  const auto word = [&](std::size_t at) {
    return static_cast<std::uint16_t>(group[at] | (group[at + 1] << 8));
  };
  std::vector<IconImage> entries;
  // The header takes 6 bytes, with the image count at offset 4, and each entry 14: 15 images make
  // 6 + 14 * 15 = 216 bytes. The size test comes first so that word(4) is read only when it
  // exists. A group of another length gives an empty list.
  if (group.size() < 6 || group.size() != 6U + 14U * word(4))
    return entries;
  // The width is a single byte, so 256 doesn't fit and is stored as 0. The depth sits at offset 6
  // of the entry and the resource number at offset 12.
  for (std::size_t at = 6; at < group.size(); at += 14)
    entries.push_back({group[at] == 0 ? 256 : group[at], word(at + 6), word(at + 12)});
  return entries;
}

// Draws the icon over the canvas, as large as the canvas is wide.
bool DrawIcon(const Canvas& canvas, HICON icon, UINT flags) {
  return DrawIconEx(canvas.dc(), 0, 0, icon, canvas.width(), canvas.width(), 0, nullptr, flags) !=
         FALSE;
}

TEST_F(Win32ResourcesTest, IconGroupHoldsEverySizeAndDepth) {
  const auto group = resources_->Find(ResourceType::Icon, 128);
  ASSERT_TRUE(group.has_value());
  const std::vector<IconImage> entries = IconGroupEntries(*group);
  std::vector<std::pair<int, int>> images;
  // Size and depth are compared as an ordered list, so a reordered group fails as well as an
  // incomplete one.
  for (const IconImage& entry : entries)
    images.emplace_back(entry.size, entry.bits);
  const std::vector<std::pair<int, int>> expected = {
      {16, 32},  {20, 32}, {24, 32}, {32, 32}, {40, 32}, {48, 32}, {64, 32}, {128, 32},
      {256, 32}, {16, 8},  {32, 8},  {48, 8},  {16, 4},  {32, 4},  {48, 4}};
  EXPECT_EQ(images, expected);

  // The blue of the icon's ground, as each depth has it: the artwork's own,
  // then its nearest colour in the 256- and the 16-colour palette.
  const std::map<int, Rgb> blue = {{32, {11, 71, 156}}, {8, {0, 102, 204}}, {4, {0, 0, 128}}};
  const Rgb magenta{255, 0, 255};
  const Rgb white{255, 255, 255};
  const Rgb black{0, 0, 0};
  for (const IconImage& entry : entries) {
    SCOPED_TRACE(std::to_string(entry.size) + " pixels, " + std::to_string(entry.bits) + " bits");
    const HMODULE module = GetModuleHandleW(nullptr);
    // The group holds only descriptions; the bits of each image are a resource of their own, found
    // by the number in the entry.
    const HRSRC found = FindResourceW(module, ResourceNumber(entry.id), RT_ICON);
    ASSERT_NE(found, nullptr);
    // The pointer leads into the loaded module, so it needs no release and must not be written
    // through.
    const auto* bytes = static_cast<BYTE*>(LockResource(LoadResource(module, found)));
    const DWORD length = SizeofResource(module, found);
    ASSERT_GT(length, 8U);
    EXPECT_EQ(std::memcmp(bytes, "\x89PNG", 4) == 0, entry.size == 256) << "only 256 is a PNG";
    // The call takes a non-const pointer, hence the cast. TRUE asks for an icon instead of a
    // cursor, 0x00030000 is the icon format version the function expects, and passing the entry's
    // own size avoids scaling before pixels are sampled.
    const HICON icon = CreateIconFromResourceEx(const_cast<BYTE*>(bytes), length, TRUE, 0x00030000,
                                                entry.size, entry.size, 0);
    ASSERT_NE(icon, nullptr);

    // Outside the rounded square the mask (and the alpha) keeps the ground;
    // inside it the icon's blue covers it.
    const int x = entry.size / 2;
    // Multiplying before dividing keeps small sizes from falling to row 0: 16 pixels give 80 / 32
    // = 2, 32 give 5 and 256 give 40.
    const int y = entry.size * 5 / 32;
    Canvas drawn(entry.size, entry.size, magenta);
    // DI_NORMAL combines image and mask, so magenta that survives shows a transparent pixel.
    ASSERT_TRUE(DrawIcon(drawn, icon, DI_NORMAL));
    EXPECT_EQ(drawn.At(0, 0), magenta);
    EXPECT_EQ(drawn.At(entry.size - 1, entry.size - 1), magenta);
    EXPECT_EQ(drawn.At(x, y), blue.at(entry.bits));
    // Drawn alone, the mask is white where the icon is transparent and black where it is opaque.
    // This checks the mask itself, which the normal drawing of a 32-bit icon with alpha would not
    // reveal.
    Canvas mask(entry.size, entry.size, white);
    ASSERT_TRUE(DrawIcon(mask, icon, DI_MASK));
    EXPECT_EQ(mask.At(0, 0), white);
    EXPECT_EQ(mask.At(x, y), black);
    DestroyIcon(icon);
  }

  // And as the window and the version dialog load it.
  for (const int size : {16, 20, 24, 32, 40, 48, 64, 128, 256}) {
    SCOPED_TRACE(size);
    const HANDLE icon =
        LoadImageW(GetModuleHandleW(nullptr), ResourceNumber(128), IMAGE_ICON, size, size, 0);
    ASSERT_NE(icon, nullptr);
    ICONINFO info{};
    // GetIconInfo creates new copies of both bitmaps for the caller, so they are deleted one by
    // one, apart from the icon itself.
    ASSERT_TRUE(GetIconInfo(static_cast<HICON>(icon), &info));
    BITMAP colour{};
    ASSERT_NE(GetObjectW(info.hbmColor, sizeof colour, &colour), 0);
    EXPECT_EQ(colour.bmWidth, size);
    DeleteObject(info.hbmColor);
    DeleteObject(info.hbmMask);
    DestroyIcon(static_cast<HICON>(icon));
  }
}

// The running program's version resource, as Windows reads it.
std::vector<std::uint8_t> VersionBlock() {
  wchar_t path[MAX_PATH];
  if (GetModuleFileNameW(nullptr, path, MAX_PATH) == 0)
    return {};
  const DWORD size = GetFileVersionInfoSizeW(path, nullptr);
  std::vector<std::uint8_t> block(size);
  // A size of 0 means there is no version resource, and it is tested first so that the second call
  // never gets an empty buffer. Either failure gives an empty block, which the tests assert
  // against.
  if (size == 0 || !GetFileVersionInfoW(path, 0, size, block.data()))
    return {};
  return block;
}

TEST(Win32VersionResourceTest, FileVersionIsTheProjects) {
  // VerQueryValueW hands out pointers into this block instead of copies, so it has to outlive each
  // value read from it.
  std::vector<std::uint8_t> block = VersionBlock();
  ASSERT_FALSE(block.empty());
  void* value = nullptr;
  UINT length = 0;
  ASSERT_TRUE(
      VerQueryValueW(block.data(), L"\\StringFileInfo\\040904b0\\FileVersion", &value, &length));
  const std::wstring version(static_cast<const wchar_t*>(value));
  // Narrows one character at a time, which is enough for the plain ASCII expected here; it is no
  // general conversion from UTF-16.
  EXPECT_EQ(std::string(version.begin(), version.end()), ORLIX_TEST_VERSION);
  ASSERT_TRUE(VerQueryValueW(block.data(), L"\\VarFileInfo\\Translation", &value, &length));
  // Each translation is a pair of 16-bit values, language and code page, so 4 bytes mean exactly
  // one pair.
  ASSERT_EQ(length, 4U);

  // The fixed part carries the same version.
  ASSERT_TRUE(VerQueryValueW(block.data(), L"\\", &value, &length));
  ASSERT_EQ(length, sizeof(VS_FIXEDFILEINFO));
  const auto* fixed = static_cast<const VS_FIXEDFILEINFO*>(value);
  const std::string numbers = std::to_string(HIWORD(fixed->dwFileVersionMS)) + "." +
                              std::to_string(LOWORD(fixed->dwFileVersionMS)) + "." +
                              std::to_string(HIWORD(fixed->dwFileVersionLS)) + "." +
                              std::to_string(LOWORD(fixed->dwFileVersionLS));
  EXPECT_EQ(numbers, ORLIX_TEST_VERSION);
}

// The maker named as the version dialog names it, and that dialog's
// copyright notice on one line.
TEST(Win32VersionResourceTest, StringsNameTheProgramAndItsMaker) {
  std::vector<std::uint8_t> block = VersionBlock();
  ASSERT_FALSE(block.empty());
  std::string notice = BuildVersionText("1", "", std::nullopt, "");
  // If the word is not found, find returns npos and the erase empties the whole string, so the
  // assertion below fails instead of comparing some other text.
  notice.erase(0, notice.find("Copyright"));
  std::replace(notice.begin(), notice.end(), '\n', ' ');
  // Pins the dialog's wording before the notice serves as the expected LegalCopyright, so the two
  // can't drift together unnoticed.
  ASSERT_EQ(notice, "Copyright (C) ORLIX Corporation. All rights reserved.");
  struct Case {
    const wchar_t* name;
    std::string expected;
  };
  const Case cases[] = {
      {L"CompanyName", "ORLIX Corporation"},
      {L"LegalCopyright", notice},
      {L"FileDescription", "ORLIX Manual Launcher"},
      {L"ProductName", "ORLIX Manuals"},
      {L"ProductVersion", ORLIX_TEST_VERSION},
      {L"OriginalFilename", "orlix-manuals.exe"},
      {L"InternalName", "orlix-manuals"},
  };
  for (const Case& c : cases) {
    // 040904b0 names the string table by language 0409 (US English) and code page 04b0 (1200,
    // Unicode); a resource compiled with another pair would not be found under this path.
    const std::wstring name = std::wstring(L"\\StringFileInfo\\040904b0\\") + c.name;
    SCOPED_TRACE(std::string(name.begin(), name.end()));
    void* value = nullptr;
    UINT length = 0;
    ASSERT_TRUE(VerQueryValueW(block.data(), name.c_str(), &value, &length));
    const std::wstring text(static_cast<const wchar_t*>(value));
    EXPECT_EQ(std::string(text.begin(), text.end()), c.expected);
  }
}

}  // namespace
}  // namespace orlix
