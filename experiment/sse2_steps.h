// The steps of the baseline forms in SSE2, which every x86-64 processor
// has: eight 16-bit values compared at a time. Included by the two SSE2
// forms (with and without the popcount instruction), file-local to each.
#pragma once

#include <emmintrin.h>

#include <cstdint>

#include "experiment/baseline_form.h"

namespace experiment {
namespace {

struct Sse2Steps {
  // With kCount, the compares are also summed lane by lane (each element
  // against every vector), and the equal ordered pairs below n returned,
  // as EqualOrderedPairs gives them; lanes from n on are dropped at the end
  // (only the last vector has them).
  template <int kVectors, bool kCount>
  static int FindEqualMasksIn(const Values& x, int n, uint32_t* equal) {
    __m128i w[3], sum[3];
    for (int k = 0; k < kVectors; ++k) {
      w[k] = _mm_load_si128(reinterpret_cast<const __m128i*>(x.v + 8 * k));
      sum[k] = _mm_setzero_si128();
    }
    const __m128i zero = _mm_setzero_si128();
    for (int i = 0; i < n; ++i) {
      __m128i e = _mm_set1_epi16(x.v[i]);
      __m128i low = _mm_cmpeq_epi16(e, w[0]);
      __m128i high = kVectors > 1 ? _mm_cmpeq_epi16(e, w[1]) : zero;
      // Packing turns the 16-bit lanes of -1 and 0 into bytes, one mask bit each.
      uint32_t m = static_cast<uint32_t>(_mm_movemask_epi8(_mm_packs_epi16(low, high)));
      if constexpr (kCount) {
        sum[0] = _mm_sub_epi16(sum[0], low);
        if (kVectors > 1) sum[1] = _mm_sub_epi16(sum[1], high);
      }
      if (kVectors > 2) {
        __m128i third = _mm_cmpeq_epi16(e, w[2]);
        if constexpr (kCount) sum[2] = _mm_sub_epi16(sum[2], third);
        __m128i top = _mm_packs_epi16(third, zero);
        m |= static_cast<uint32_t>(_mm_movemask_epi8(top)) << 16;
      }
      equal[i] = m & ~(uint32_t{1} << i);
    }
    if constexpr (!kCount) {
      return 0;
    } else {
      return SumInCase<kVectors>(sum, n);
    }
  }

  // The 16-bit lanes of sum[0..kVectors) below n, added.
  template <int kVectors>
  static int SumInCase(const __m128i* sum, int n) {
    const __m128i lane = _mm_setr_epi16(0, 1, 2, 3, 4, 5, 6, 7);
    const __m128i inCase =
        _mm_cmpgt_epi16(_mm_set1_epi16(static_cast<int16_t>(n - 8 * (kVectors - 1))), lane);
    __m128i total = _mm_and_si128(sum[kVectors - 1], inCase);
    for (int k = 0; k < kVectors - 1; ++k) total = _mm_add_epi16(total, sum[k]);
    total = _mm_madd_epi16(total, _mm_set1_epi16(1));  // four 32-bit sums
    total = _mm_add_epi32(total, _mm_shuffle_epi32(total, 0x4E));
    total = _mm_add_epi32(total, _mm_shuffle_epi32(total, 0xB1));
    return _mm_cvtsi128_si32(total);
  }

  template <bool kCount>
  static int FindEqualMasksWith(const Values& x, int n, uint32_t* equal) {
    if (n <= 8) return FindEqualMasksIn<1, kCount>(x, n, equal);
    if (n <= 16) return FindEqualMasksIn<2, kCount>(x, n, equal);
    return FindEqualMasksIn<3, kCount>(x, n, equal);
  }

  static void FindEqualMasks(const Values& x, int n, uint32_t* equal) {
    FindEqualMasksWith<false>(x, n, equal);
  }

  static int FindEqualMasksCounting(const Values& x, int n, uint32_t* equal) {
    return FindEqualMasksWith<true>(x, n, equal);
  }

  // Counted in 16-bit lanes: each element against the vectors up to its
  // own, a pair between two vectors counting twice; lanes from n on are
  // dropped at the end (only the last vector has them).
  template <int kVectors>
  static int EqualOrderedPairsIn(const Values& x, int n) {
    __m128i w[3], within[3];
    __m128i across = _mm_setzero_si128();
    for (int k = 0; k < kVectors; ++k) {
      w[k] = _mm_load_si128(reinterpret_cast<const __m128i*>(x.v + 8 * k));
      within[k] = _mm_setzero_si128();
    }
    for (int p = 0; p < kVectors; ++p) {
      const int last = p == kVectors - 1 ? n : 8 * p + 8;
      for (int i = 8 * p; i < last; ++i) {
        __m128i e = _mm_set1_epi16(x.v[i]);
        within[p] = _mm_sub_epi16(within[p], _mm_cmpeq_epi16(e, w[p]));
        for (int q = 0; q < p; ++q) across = _mm_sub_epi16(across, _mm_cmpeq_epi16(e, w[q]));
      }
    }
    const __m128i lane = _mm_setr_epi16(0, 1, 2, 3, 4, 5, 6, 7);
    const __m128i inCase =
        _mm_cmpgt_epi16(_mm_set1_epi16(static_cast<int16_t>(n - 8 * (kVectors - 1))), lane);
    __m128i sum = _mm_add_epi16(across, across);
    for (int k = 0; k < kVectors; ++k) {
      sum = _mm_add_epi16(sum, k == kVectors - 1 ? _mm_and_si128(within[k], inCase) : within[k]);
    }
    sum = _mm_madd_epi16(sum, _mm_set1_epi16(1));  // four 32-bit sums
    sum = _mm_add_epi32(sum, _mm_shuffle_epi32(sum, 0x4E));
    sum = _mm_add_epi32(sum, _mm_shuffle_epi32(sum, 0xB1));
    return _mm_cvtsi128_si32(sum);
  }

  static int EqualOrderedPairs(const Values& x, int n) {
    if (n <= 8) return EqualOrderedPairsIn<1>(x, n);
    if (n <= 16) return EqualOrderedPairsIn<2>(x, n);
    return EqualOrderedPairsIn<3>(x, n);
  }

  // One bit a byte of each lane above 0; lanes from n on are cut off.
  static bool AllPositive(const Values& x, int n) {
    uint64_t positive = 0;
    const __m128i zero = _mm_setzero_si128();
    for (int k = 0; k < 3; ++k) {
      __m128i w = _mm_load_si128(reinterpret_cast<const __m128i*>(x.v + 8 * k));
      positive |= uint64_t{static_cast<uint16_t>(_mm_movemask_epi8(_mm_cmpgt_epi16(w, zero)))}
                  << (16 * k);
    }
    const uint64_t inCase = (uint64_t{1} << (2 * n)) - 1;
    return (positive & inCase) == inCase;
  }
};

using Sse2 = BaselineForm<Sse2Steps>;

}  // namespace
}  // namespace experiment
