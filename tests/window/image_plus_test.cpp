/*
 * Checks how one picture is loaded from the host and how it is mirrored. The loading tests put
 * chosen bytes under a resource type and number, then look at the size, the failure text and
 * whether a double-size variant was taken. The mirroring tests build a picture by hand with a
 * recognisable right edge, so that single columns can be followed to their new place. Pictures
 * without usable pixels must pass through both drawing and mirroring without effect.
 */
#include <gtest/gtest.h>

#include <vector>

#include "fixtures/recording_ui.h"
#include "window/image_plus.h"

namespace orlix::test {
namespace {

// The failure text and emptiness are separate answers: bytes that are present but do not decode
// give an empty picture with an empty failure text. A caller that looks at loadFailure() alone
// would take that picture for a loaded one.
TEST(CImagePlusTest, EveryFailureLeavesAnEmptyPicture) {
  struct Case {
    const char* name;
    std::optional<std::vector<std::uint8_t>> bytes;
    std::string_view failure;
  };
  const std::vector<std::uint8_t> notAPicture{'G', 'I', 'F', '8', '9', 'a'};
  const Case cases[] = {
      {"missing", std::nullopt, "Resource Load Error"},
      {"no bytes", std::vector<std::uint8_t>{}, "ResourceSize Error."},
      // Bytes that do not decode raise nothing.
      {"not a picture", notAPicture, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RecordingUiHost host;
    host.resourceBytes.clear();
    if (c.bytes)
      host.resourceBytes[{ResourceType::Png, 700}] = *c.bytes;
    CImagePlus picture;
    picture.LoadPngResource(host, 700);
    EXPECT_TRUE(picture.empty());
    EXPECT_EQ(picture.width(), 0);
    EXPECT_EQ(picture.height(), 0);
    EXPECT_EQ(picture.loadFailure(), c.failure);

    // An empty picture draws nothing.
    std::vector<DrawCall> calls;
    // The surface records into calls, so an empty list afterwards proves that nothing was drawn.
    RecordingSurface surface(host, calls);
    surface.CopyPicture(picture.data(), Point{0, 0});
    EXPECT_TRUE(calls.empty());
  }
}

TEST(CImagePlusTest, LoadsByTypeAndNumber) {
  RecordingUiHost host;
  CImagePlus panel;
  panel.LoadPngResource(host, 129);
  EXPECT_EQ(panel.width(), 334);
  EXPECT_EQ(panel.height(), 354);
  EXPECT_TRUE(panel.loadFailure().empty());
  // A bitmap's number is no PNG's.
  CImagePlus face;
  // Resources are looked up by type and number together, so 159 as a PNG finds nothing. The same
  // object is then loaded again as a bitmap, which must replace the empty result.
  face.LoadPngResource(host, 159);
  EXPECT_TRUE(face.empty());
  face.LoadBitmapResource(host, 159);
  EXPECT_EQ(face.width(), 157);
}

// For the 334 by 354 picture the variant must be exactly 668 by 708 and of equal depth. A height
// of 700, a depth of 32 or undecodable bytes drop the variant but leave the normal picture intact.
TEST(CImagePlusTest, TakesTheDoubleSizeVariantOnlyWhenItIsTwiceTheSize) {
  struct Case {
    const char* name;
    std::optional<std::vector<std::uint8_t>> doubleSize;
    bool taken;
  };
  const Case cases[] = {
      {"none", std::nullopt, false},
      {"twice the size", RecordingUiHost::PlaceholderBytes(668, 708, 24), true},
      {"another size", RecordingUiHost::PlaceholderBytes(668, 700, 24), false},
      {"another depth", RecordingUiHost::PlaceholderBytes(668, 708, 32), false},
      {"not a picture", std::vector<std::uint8_t>{'x'}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RecordingUiHost host;
    if (c.doubleSize)
      host.doubleSizeBytes[{ResourceType::Png, 129}] = *c.doubleSize;
    CImagePlus panel;
    panel.LoadPngResource(host, 129);
    EXPECT_EQ(panel.width(), 334);
    // Asserted rather than expected, because front() on an empty list below would be undefined.
    ASSERT_EQ(panel.data().doubleSize.size(), c.taken ? 1u : 0u);
    if (c.taken) {
      EXPECT_EQ(panel.data().doubleSize.front().width, 668);
    }
  }
}

// A panel-sized picture whose last columns are the dark shadow.
CImagePlus ShadowedPanel(std::int32_t bitsPerPixel) {
  CImagePlus picture;
  PictureData& data = picture.data();
  data.width = 334;
  data.height = 354;
  data.bitsPerPixel = bitsPerPixel;
  data.hasAlpha = bitsPerPixel == 32;
  const std::int32_t bytes = bitsPerPixel / 8;
  // Rows follow each other without padding: 334 * 3 = 1002 bytes at 24 bits, which is not a
  // multiple of four, and 1336 at 32 bits.
  data.stride = data.width * bytes;
  data.bits.assign(static_cast<std::size_t>(data.stride * data.height), 0xFF);
  for (std::int32_t y = 0; y < data.height; ++y) {
    // The last four columns, 330 to 333, get the markers 0 to 3 in their second byte; everything
    // else stays 0xFF.
    for (std::int32_t x = data.width - 4; x < data.width; ++x) {
      std::uint8_t* pixel = &data.bits[static_cast<std::size_t>(y * data.stride + x * bytes)];
      pixel[0] = 40;
      pixel[1] = static_cast<std::uint8_t>(x - (data.width - 4));  // tells columns apart
      pixel[2] = 40;
    }
  }
  return picture;
}

TEST(MirrorPictureTest, DarkRightEdgeMovesToTheLeft) {
  for (const std::int32_t bitsPerPixel : {24, 32}) {
    SCOPED_TRACE(bitsPerPixel);
    CImagePlus picture = ShadowedPanel(bitsPerPixel);
    const std::vector<std::uint8_t> before = picture.data().bits;
    MirrorPicture(picture);
    const PictureData& data = picture.data();
    EXPECT_EQ(data.width, 334);
    EXPECT_EQ(data.height, 354);
    EXPECT_EQ(data.bitsPerPixel, bitsPerPixel);
    const std::int32_t bytes = bitsPerPixel / 8;
    // The first, a middle and the last row, so that a slip in the row offset shows as well.
    for (const std::int32_t y : {0, 177, 353}) {
      const std::uint8_t* row = &data.bits[static_cast<std::size_t>(y * data.stride)];
      // Column x is the former column width - 1 - x.
      EXPECT_EQ(row[0], 40);
      // New column 0 was column 333 with marker 3, and new column 3 was column 330 with marker 0.
      // Column 4 was 329, left of the shadow, and is white.
      EXPECT_EQ(row[1], 3);
      EXPECT_EQ(row[3 * bytes + 1], 0);
      EXPECT_EQ(row[4 * bytes], 0xFF);
      EXPECT_EQ(row[(data.width - 1) * bytes], 0xFF);
    }
    // Mirroring twice must restore each byte, the fourth byte of 32-bit pixels included.
    MirrorPicture(picture);
    EXPECT_EQ(picture.data().bits, before);
  }
}

TEST(MirrorPictureTest, MirrorsTheDoubleSizeVariantToo) {
  CImagePlus picture = ShadowedPanel(24);
  CImagePlus dense = ShadowedPanel(24);
  // Added directly, past the size check made on loading, so a variant of equal size will do. Both
  // start with the same bytes and must therefore end with the same bytes.
  picture.data().doubleSize.push_back(dense.data());
  MirrorPicture(picture);
  EXPECT_EQ(picture.data().doubleSize.front().bits[0], 40);
  EXPECT_EQ(picture.data().doubleSize.front().bits, picture.data().bits);
}

TEST(MirrorPictureTest, EmptyOrInconsistentPicturesAreLeftAlone) {
  CImagePlus empty;
  MirrorPicture(empty);
  EXPECT_TRUE(empty.empty());

  CImagePlus truncated = ShadowedPanel(24);
  // The recorded size calls for 1002 * 354 bytes. With 100 left, mirroring by width and height
  // would run past the end, so the picture must stay untouched.
  truncated.data().bits.resize(100);
  const std::vector<std::uint8_t> before = truncated.data().bits;
  MirrorPicture(truncated);
  EXPECT_EQ(truncated.data().bits, before);
}

}  // namespace
}  // namespace orlix::test
