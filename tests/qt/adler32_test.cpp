// The pictures' checksum against zlib's own.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <random>
#include <span>
#include <vector>

#include <zlib.h>

#include "platform/qt/adler32.h"

namespace orlix::qt_test {
namespace {

std::uint32_t Zlib(std::uint32_t adler, std::span<const std::uint8_t> bytes) {
  return static_cast<std::uint32_t>(adler32(adler, bytes.data(), static_cast<uInt>(bytes.size())));
}

// Lengths around the step of 32 bytes and the run of 5,552 after which the
// sums are reduced; all 0xFF bytes are the largest sums there can be.
TEST(Adler32, AgreesWithZlib) {
  const std::size_t lengths[] = {0,    1,    15,   31,    32,    33,    64,      5535,         5536,
                                 5537, 5552, 5553, 11104, 11105, 65536, 1 << 20, (1 << 20) + 7};
  std::mt19937 random(7);
  std::vector<std::uint8_t> noise((1 << 20) + 64);
  for (std::uint8_t& byte : noise)
    byte = static_cast<std::uint8_t>(random());
  const std::vector<std::uint8_t> full(noise.size(), 0xFF);
  for (const std::vector<std::uint8_t>* bytes :
       std::initializer_list<const std::vector<std::uint8_t>*>{&noise, &full}) {
    for (std::size_t length : lengths) {
      SCOPED_TRACE(testing::Message() << length << (bytes == &full ? " of 0xFF" : " random"));
      // Unaligned too, and continuing from a sum other than a new stream's.
      for (std::size_t offset : {std::size_t{0}, std::size_t{3}}) {
        const std::span<const std::uint8_t> part(bytes->data() + offset, length);
        EXPECT_EQ(Adler32(1, part), Zlib(1, part));
        EXPECT_EQ(Adler32(0xFFF0FFF0, part), Zlib(0xFFF0FFF0, part));
      }
    }
  }
}

TEST(Adler32, ContinuesAStream) {
  std::vector<std::uint8_t> bytes(20000);
  for (std::size_t i = 0; i < bytes.size(); ++i)
    bytes[i] = static_cast<std::uint8_t>(i * 37 + i / 251);
  const std::span<const std::uint8_t> all(bytes);
  for (std::size_t cut : {std::size_t{0}, std::size_t{1}, std::size_t{31}, std::size_t{5552},
                          std::size_t{19999}, bytes.size()})
    EXPECT_EQ(Adler32(Adler32(1, all.first(cut)), all.subspan(cut)), Zlib(1, all)) << cut;
}

}  // namespace
}  // namespace orlix::qt_test
