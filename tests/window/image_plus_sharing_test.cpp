/*
 * Checks that pictures loaded from one resource through one loader share a single decoded pixel
 * buffer until one of them is changed. The tests fill three slots from a recording host, two under
 * chosen numbers and one under a fixed number, then compare bytes, storage identity and the host's
 * decode count. Decoding waits for the first query on a picture, so the order of loading,
 * mirroring and reading matters here. The last test covers the copy-on-write byte container on its
 * own.
 */
#include <gtest/gtest.h>

#include <vector>

#include "fixtures/recording_ui.h"
#include "window/image_plus.h"

namespace orlix::test {
namespace {

// Pictures filled by one loader, as the window fills its slots.
struct SharedSlots {
  // Declared before the pictures, so it is destroyed after them; a picture may still be decoded
  // through the host after Load has returned.
  RecordingUiHost host;
  CImagePlus first;
  CImagePlus second;
  CImagePlus other;

  void Load(std::uint16_t firstId, std::uint16_t secondId) {
    // The loader lives only for this call, so a picture decoded later must not depend on it.
    SharedPictureLoader loader(host);
    loader.LoadPngResource(first, firstId);
    loader.LoadPngResource(second, secondId);
    loader.LoadPngResource(other, 131);
  }
};

TEST(SharedPictureLoaderTest, SlotsOfOneResourceShareTheirPixels) {
  SharedSlots slots;
  // Twice 334 by 354, the size of picture 129, at the same depth, so that it is accepted as the
  // double-size variant.
  slots.host.doubleSizeBytes[{ResourceType::Png, 129}] =
      RecordingUiHost::PlaceholderBytes(668, 708, 24);
  slots.Load(129, 129);

  // Loaded without the sharing loader, as the reference for what both slots must contain.
  CImagePlus alone;
  alone.LoadPngResource(slots.host, 129);
  for (const CImagePlus* picture : {&slots.first, &slots.second}) {
    EXPECT_EQ(picture->width(), alone.width());
    EXPECT_EQ(picture->height(), alone.height());
    EXPECT_EQ(picture->data().bits, alone.data().bits);
    ASSERT_EQ(picture->data().doubleSize.size(), 1u);
    EXPECT_EQ(picture->data().doubleSize.front().width, 668);
  }
  // Equal bytes would also pass with two separate copies; SharedWith tells whether the storage is
  // one.
  EXPECT_TRUE(slots.first.data().bits.SharedWith(slots.second.data().bits));
  EXPECT_TRUE(slots.first.data().doubleSize.front().bits.SharedWith(
      slots.second.data().doubleSize.front().bits));
  EXPECT_FALSE(slots.first.data().bits.SharedWith(slots.other.data().bits));
  EXPECT_NE(&slots.first.data(), &slots.second.data());
}

TEST(SharedPictureLoaderTest, MirroringOneSlotLeavesTheOther) {
  SharedSlots slots;
  slots.Load(129, 129);
  PictureData& data = slots.first.data();
  // A left half unlike the right, so that the mirror image differs.
  for (std::int32_t y = 0; y < data.height; ++y)
    data.bits[static_cast<std::size_t>(y * data.stride)] = 7;
  // Taken after the write above: had the write reached shared storage, this copy would hold the
  // sevens too and the next check would fail.
  const std::vector<std::uint8_t> before = slots.second.data().bits;
  ASSERT_NE(slots.first.data().bits, before);

  MirrorPicture(slots.first);
  EXPECT_EQ(slots.second.data().bits, before);
  EXPECT_FALSE(slots.first.data().bits.SharedWith(slots.second.data().bits));
  // Byte offset of the last pixel in the top row. At 334 pixels and 24 bits it is 333 * 24 / 8 =
  // 999, where the 7 from byte 0 must land.
  const std::size_t last = static_cast<std::size_t>((data.width - 1) * data.bitsPerPixel / 8);
  EXPECT_EQ(slots.first.data().bits[last], 7);
}

TEST(SharedPictureLoaderTest, AFailureIsEveryOneOfItsSlotsFailure) {
  struct Case {
    const char* name;
    std::optional<std::vector<std::uint8_t>> bytes;
    std::string_view failure;
  };
  const Case cases[] = {
      {"missing", std::nullopt, "Resource Load Error"},
      {"no bytes", std::vector<std::uint8_t>{}, "ResourceSize Error."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SharedSlots slots;
    // Removed first, so that the case without a resource fails whatever the host starts with.
    slots.host.resourceBytes.erase({ResourceType::Png, 700});
    if (c.bytes)
      slots.host.resourceBytes[{ResourceType::Png, 700}] = *c.bytes;
    slots.Load(700, 700);
    for (const CImagePlus* picture : {&slots.first, &slots.second}) {
      EXPECT_TRUE(picture->empty());
      EXPECT_EQ(picture->loadFailure(), c.failure);
    }
    // A failure stays with its own resource: number 131 still loads through the same loader.
    EXPECT_FALSE(slots.other.empty());
  }
}

TEST(SharedPictureLoaderTest, EachResourceIsDecodedOnceAndOnlyWhenFirstUsed) {
  SharedSlots slots;
  slots.Load(129, 129);
  EXPECT_EQ(slots.host.decodeCount, 0);
  // Even asking whether the picture is empty needs the decoded result, so this call raises the
  // count from 0 to 1.
  EXPECT_FALSE(slots.first.empty());
  EXPECT_EQ(slots.host.decodeCount, 1);
  EXPECT_EQ(slots.second.width(), slots.first.width());
  EXPECT_EQ(slots.host.decodeCount, 1) << "the second slot of one resource decoded it again";
  EXPECT_FALSE(slots.other.empty());
  EXPECT_EQ(slots.host.decodeCount, 2);
}

TEST(SharedPictureLoaderTest, MirroringBeforeTheFirstUseGivesTheMirrorImage) {
  // Mirrored once, twice, and not at all, before and after the decoding.
  for (const int times : {1, 2, 0}) {
    SCOPED_TRACE(times);
    SharedSlots slots;
    slots.host.resourceBytes[{ResourceType::Png, 700}] =
        RecordingUiHost::PlaceholderBytes(6, 2, 24, true);
    slots.Load(700, 700);
    // No query has touched the slot yet, so the mirroring is requested while the picture is still
    // undecoded.
    for (int i = 0; i < times; ++i)
      MirrorPicture(slots.first);

    CImagePlus alone;
    alone.LoadPngResource(slots.host, 700);
    // Copied before the mirroring, which changes the picture in place.
    const std::vector<std::uint8_t> original = alone.data().bits;
    for (int i = 0; i < times; ++i)
      MirrorPicture(alone);
    EXPECT_EQ(slots.first.data().bits, alone.data().bits);
    EXPECT_EQ(slots.second.data().bits, original);
    // Zero and two mirrorings both give the original back. One must differ, or a symmetric picture
    // would let the comparisons above pass without any mirroring.
    if (times == 1) {
      EXPECT_NE(slots.first.data().bits, original);
    }
  }
}

TEST(PixelBytesTest, AWriteTakesAPrivateCopy) {
  PixelBytes original(std::vector<std::uint8_t>{1, 2, 3});
  PixelBytes copy = original;
  EXPECT_TRUE(copy.SharedWith(original));
  // Indexing a non-const object counts as a write and detaches the copy before the byte changes.
  copy[0] = 9;
  EXPECT_FALSE(copy.SharedWith(original));
  EXPECT_EQ(original, (std::vector<std::uint8_t>{1, 2, 3}));
  EXPECT_EQ(copy, (std::vector<std::uint8_t>{9, 2, 3}));
  // The last holder writes in place.
  const std::uint8_t* before = copy.data();
  copy[1] = 8;
  // Read through a const reference, so that asking for the address cannot itself detach the bytes.
  EXPECT_EQ(static_cast<const PixelBytes&>(copy).data(), before);

  PixelBytes moved = std::move(copy);
  EXPECT_TRUE(copy.empty());  // NOLINT(bugprone-use-after-move): moved-from is empty
  EXPECT_EQ(moved.size(), 3u);

  // Borrowed bytes are copied before the first write, never written.
  const auto owner = std::make_shared<const std::vector<std::uint8_t>>(2, 5);
  PixelBytes borrowed(owner, owner->data(), owner->size());
  // The two fives stay in the owner's vector; growing to three bytes copies them and fills the new
  // place with 6.
  borrowed.resize(3, 6);
  EXPECT_EQ(*owner, (std::vector<std::uint8_t>{5, 5}));
  EXPECT_EQ(borrowed, (std::vector<std::uint8_t>{5, 5, 6}));
}

}  // namespace
}  // namespace orlix::test
