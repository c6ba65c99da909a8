// The line reader's kernels in SSE2, which every x86-64 processor has: a
// run of one-digit lines checked as byte ranges, 16 bytes in two vector
// compares, and its 16-bit values shuffled out of the vector in place.
#pragma once

#include <emmintrin.h>

#include <cstdint>
#include <cstring>
#include <type_traits>

#include "textio/line_kernels_word.h"
#include "textio/text_bytes.h"

namespace textio::kernels {

// The bytes of a run of `lines` lines "d CR LF" as ranges: each byte less
// its base must be at most its limit (a digit: '0' and 9; CR and LF: the
// byte itself and 0; behind the run: anything).
struct RunRanges {
  alignas(16) uint8_t base[32] = {};
  alignas(16) uint8_t limit[32] = {};
};

constexpr RunRanges MakeRunRanges(int lines) {
  RunRanges r;
  for (int b = 0; b < 32; ++b) {
    const bool inRun = b < 3 * lines;
    r.base[b] = !inRun ? 0 : b % 3 == 0 ? '0' : b % 3 == 1 ? kCr : kLf;
    r.limit[b] = !inRun ? 0xFF : b % 3 == 0 ? 9 : 0;
  }
  return r;
}

template <int lines>
constexpr RunRanges kRunRanges = MakeRunRanges(lines);

// The 16 bytes at p within their ranges, two vector compares.
inline bool InRanges(__m128i v, const uint8_t* base, const uint8_t* limit) {
  const __m128i t = _mm_sub_epi8(v, _mm_load_si128(reinterpret_cast<const __m128i*>(base)));
  const __m128i fits =
      _mm_cmpeq_epi8(_mm_min_epu8(t, _mm_load_si128(reinterpret_cast<const __m128i*>(limit))), t);
  return _mm_movemask_epi8(fits) == 0xFFFF;
}

// A run at p, whose 16 bytes (24 for 8 lines) lie before the end.
template <int lines>
inline bool IsOneDigitRunSse2(const uint8_t* p) {
  const RunRanges& r = kRunRanges<lines>;
  bool ok = InRanges(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p)), r.base, r.limit);
  if (lines > 5) {
    ok &= InRanges(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(p + 16)), r.base + 16,
                   r.limit + 16);
  }
  return ok;
}

// Each byte of the run less its base: a digit's value at the digit's
// place, 0 at CR and LF. Or-ing each 16-bit lane with its high byte puts
// the lane's digit (there is at most one) in its low byte.
inline __m128i DigitInLowByte(__m128i t) {
  return _mm_and_si128(_mm_or_si128(t, _mm_srli_epi16(t, 8)), _mm_set1_epi16(0xFF));
}

// A run taken as 16-bit values, in vectors. The digits of lines 0..5
// lie in 16-bit lanes 0, 1, 3, 4, 6 and 7 of the first 16 bytes, those of
// lines 6 and 7 in lanes 1 and 2 of the next 8; each half of the first is
// shuffled to three digits in front and stored, the halves overlapping by
// one value, and the last two behind them.
template <int lines>
inline bool TakeOneDigitRun16(const uint8_t* p, int16_t* values) {
  const RunRanges& r = kRunRanges<lines>;
  const __m128i t = _mm_sub_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p)),
                                 _mm_load_si128(reinterpret_cast<const __m128i*>(r.base)));
  const __m128i limit = _mm_load_si128(reinterpret_cast<const __m128i*>(r.limit));
  int fits = _mm_movemask_epi8(_mm_cmpeq_epi8(_mm_min_epu8(t, limit), t));
  __m128i next = _mm_setzero_si128();
  if (lines > 5) {
    next = _mm_sub_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(p + 16)),
                        _mm_load_si128(reinterpret_cast<const __m128i*>(r.base + 16)));
    const __m128i nextLimit = _mm_load_si128(reinterpret_cast<const __m128i*>(r.limit + 16));
    fits &= _mm_movemask_epi8(_mm_cmpeq_epi8(_mm_min_epu8(next, nextLimit), next));
  }
  if (fits != 0xFFFF) return false;
  const __m128i d = DigitInLowByte(t);
  if (lines == 2) {
    const int32_t two = _mm_cvtsi128_si32(d);
    std::memcpy(values, &two, 4);
    return true;
  }
  const __m128i front = _mm_shufflehi_epi16(_mm_shufflelo_epi16(d, 0xF4), 0xF8);  // 0 1 3, 4 6 7
  _mm_storel_epi64(reinterpret_cast<__m128i*>(values), front);
  if (lines == 4) {
    values[3] = static_cast<int16_t>(_mm_extract_epi16(d, 4));
    return true;
  }
  _mm_storel_epi64(reinterpret_cast<__m128i*>(values + 3), _mm_unpackhi_epi64(front, front));
  const int32_t last = _mm_cvtsi128_si32(_mm_srli_si128(DigitInLowByte(next), 2));
  std::memcpy(values + 6, &last, 4);
  return true;
}

// Runs of `lines` (2, 4 or 8) lines of one digit and CR LF at p, as
// WordRuns takes them: 16-bit values in vectors, 32-bit ones gathered from
// words once the vectors have checked the run.
struct Sse2Runs {
  template <int lines, typename T>
  static bool Take(const uint8_t* p, T* values) {
    if constexpr (std::is_same_v<T, int16_t>) {
      return TakeOneDigitRun16<lines>(p, values);
    } else {
      if (!IsOneDigitRunSse2<lines>(p)) return false;
      WordRuns::Gather<lines>(p, values);
      return true;
    }
  }
};

}  // namespace textio::kernels
