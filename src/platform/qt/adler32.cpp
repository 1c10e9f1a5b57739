#include "platform/qt/adler32.h"

#include <cstddef>

#if defined(__SSE2__)
#include <emmintrin.h>
#else
#include <zlib.h>
#endif

namespace orlix {

#if defined(__SSE2__)

namespace {

constexpr std::uint32_t kBase = 65521;
// The most bytes before the sums must be reduced to stay within 32 bits.
constexpr std::size_t kMaxRun = 5552;

std::uint32_t Scalar(std::uint32_t s1, std::uint32_t s2, const std::uint8_t* at, std::size_t n) {
  while (n > 0) {
    std::size_t run = n < kMaxRun ? n : kMaxRun;
    n -= run;
    for (; run > 0; --run) {
      s1 += *at++;
      s2 += s1;
    }
    s1 %= kBase;
    s2 %= kBase;
  }
  return s2 << 16 | s1;
}

}  // namespace

// 32 bytes a step: the byte sums with SAD, the weighted sums (32 down to 1)
// with multiply-adds on 16-bit lanes, the sum of earlier steps' byte sums
// counted once a step and weighted by 32 at the end of a run.
std::uint32_t Adler32(std::uint32_t adler, std::span<const std::uint8_t> bytes) {
  constexpr std::size_t kStep = 32;
  // Runs of whole steps short enough that no lane overflows.
  constexpr std::size_t kStepsARun = kMaxRun / kStep;
  std::uint32_t s1 = adler & 0xffff;
  std::uint32_t s2 = adler >> 16;
  const std::uint8_t* at = bytes.data();
  std::size_t steps = bytes.size() / kStep;
  const std::size_t rest = bytes.size() % kStep;
  const __m128i zero = _mm_setzero_si128();
  const __m128i weights1 = _mm_setr_epi16(32, 31, 30, 29, 28, 27, 26, 25);
  const __m128i weights2 = _mm_setr_epi16(24, 23, 22, 21, 20, 19, 18, 17);
  const __m128i weights3 = _mm_setr_epi16(16, 15, 14, 13, 12, 11, 10, 9);
  const __m128i weights4 = _mm_setr_epi16(8, 7, 6, 5, 4, 3, 2, 1);
  while (steps > 0) {
    std::size_t n = steps < kStepsARun ? steps : kStepsARun;
    steps -= n;
    // s1 as it was before this run counts once for each of its bytes.
    __m128i earlier = _mm_cvtsi32_si128(static_cast<int>(s1 * static_cast<std::uint32_t>(n)));
    __m128i sums = zero;
    __m128i weighted = _mm_cvtsi32_si128(static_cast<int>(s2));
    for (; n > 0; --n, at += kStep) {
      const __m128i low = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
      const __m128i high = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at + 16));
      earlier = _mm_add_epi32(earlier, sums);
      sums = _mm_add_epi32(sums, _mm_sad_epu8(low, zero));
      sums = _mm_add_epi32(sums, _mm_sad_epu8(high, zero));
      weighted = _mm_add_epi32(weighted, _mm_madd_epi16(_mm_unpacklo_epi8(low, zero), weights1));
      weighted = _mm_add_epi32(weighted, _mm_madd_epi16(_mm_unpackhi_epi8(low, zero), weights2));
      weighted = _mm_add_epi32(weighted, _mm_madd_epi16(_mm_unpacklo_epi8(high, zero), weights3));
      weighted = _mm_add_epi32(weighted, _mm_madd_epi16(_mm_unpackhi_epi8(high, zero), weights4));
    }
    weighted = _mm_add_epi32(weighted, _mm_slli_epi32(earlier, 5));
    // The SAD sums sit in lanes 0 and 2; the weighted ones in all four.
    sums = _mm_add_epi32(sums, _mm_shuffle_epi32(sums, _MM_SHUFFLE(1, 0, 3, 2)));
    weighted = _mm_add_epi32(weighted, _mm_shuffle_epi32(weighted, _MM_SHUFFLE(2, 3, 0, 1)));
    weighted = _mm_add_epi32(weighted, _mm_shuffle_epi32(weighted, _MM_SHUFFLE(1, 0, 3, 2)));
    s1 = (s1 + static_cast<std::uint32_t>(_mm_cvtsi128_si32(sums))) % kBase;
    s2 = static_cast<std::uint32_t>(_mm_cvtsi128_si32(weighted)) % kBase;
  }
  return Scalar(s1, s2, at, rest);
}

#else

std::uint32_t Adler32(std::uint32_t adler, std::span<const std::uint8_t> bytes) {
  // zlib's own where there is no SSE2; it takes at most 4 GiB at a time.
  const std::uint8_t* at = bytes.data();
  std::size_t left = bytes.size();
  do {
    const uInt run = left < (uInt{1} << 30) ? static_cast<uInt>(left) : uInt{1} << 30;
    adler = static_cast<std::uint32_t>(adler32(adler, at, run));
    at += run;
    left -= run;
  } while (left > 0);
  return adler;
}

#endif

}  // namespace orlix
