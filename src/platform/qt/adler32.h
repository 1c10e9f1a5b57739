#pragma once

#include <cstdint>
#include <span>

namespace orlix {

// zlib's Adler-32 of `bytes`, continuing from `adler` (1 for a new stream).
// zlib's own runs at about two instructions a byte; over the pictures of a
// first paint that was a tenth of the start.
[[nodiscard]] std::uint32_t Adler32(std::uint32_t adler, std::span<const std::uint8_t> bytes);

}  // namespace orlix
