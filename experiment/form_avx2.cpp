// The measures' AVX2 form: all 24 values of a case compared at once (as
// bytes, 32 lanes, when the values fit), each step of the bounded scan the
// popcount of one mask cut at the bound by BZHI. Built with AVX2, BMI1,
// BMI2 and popcount, its own flags, by the rules of forms.h for what a form
// file may hold and include. Only elements 1..n are read: sizes of the
// test files load exactly their bytes, any other size from a copy; lanes
// from n on are masked out of every result.
#include <immintrin.h>

#include <cstdint>
#include <cstring>
#include <utility>

#include "experiment/forms.h"
#include "experiment/sized_batch.h"

namespace experiment {
namespace {

// Elements 1..n in v[0..n), the rest 0.
struct Values {
  alignas(16) int16_t v[kMaxSize];
};

inline Values CopyValues(const CaseArray& a, int n) {
  Values x = {};
  std::memcpy(x.v, a.element + 1, sizeof(int16_t) * static_cast<size_t>(n));
  return x;
}

constexpr int Clamp(int v, int low, int high) { return v < low ? low : v > high ? high : v; }

// Elements 0..7 and 16..23 in one vector and 8..15 in the other, so that
// packing the two compares within their 128-bit halves gives the 24 bytes
// in order.
struct Avx2Values {
  __m256i outer, middle;
};

// Elements 1..24 of the case array through a pointer the compiler knows
// nothing of, so that it cannot merge the loads of elements 1..n into wider
// ones on the grounds that the whole array is there (a caller may hand in
// fewer elements: the measures fuzz target gives exactly n + 1).
inline const int16_t* OpaqueElements(const CaseArray& a) {
  const int16_t* e = a.element + 1;
  asm("" : "+r"(e));
  return e;
}

// Elements 1..n of the case array in 16-bit lanes, 1..16 and 17..24, the
// lanes from n on 0. Only elements 1..n are read (e[0..n)): for a size
// known when compiled (kSize, even) by loads of exactly their bytes, for
// any other from a copy.
struct CaseLanes {
  __m256i first;
  __m128i last;
};

// The first `bytes` (0, 4, 8, 12 or 16) bytes at p, the rest 0.
template <int bytes>
inline __attribute__((always_inline)) __m128i LoadFirstBytes(const int16_t* p) {
  if constexpr (bytes >= 16) {
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
  } else if constexpr (bytes <= 0) {
    return _mm_setzero_si128();
  } else {
    int32_t word[3] = {};
    std::memcpy(word, p, bytes);
    if constexpr (bytes == 4) return _mm_cvtsi32_si128(word[0]);
    int64_t low;
    std::memcpy(&low, word, 8);
    const __m128i v = _mm_cvtsi64_si128(low);
    if constexpr (bytes == 8) return v;
    return _mm_insert_epi32(v, word[2], 2);
  }
}

template <int kSize>
inline __attribute__((always_inline)) CaseLanes LoadCaseLanes(const CaseArray& a, const int16_t* e,
                                                              int n) {
  if constexpr (kSize == 0 || kSize % 2 != 0) {
    const Values x = CopyValues(a, n);
    return {_mm256_loadu_si256(reinterpret_cast<const __m256i*>(x.v)),
            _mm_load_si128(reinterpret_cast<const __m128i*>(x.v + 16))};
  } else {
    constexpr int kBytes = 2 * kSize;
    const __m128i low = LoadFirstBytes<Clamp(kBytes, 0, 16)>(e);
    const __m128i high = LoadFirstBytes<Clamp(kBytes - 16, 0, 16)>(e + 8);
    return {_mm256_inserti128_si256(_mm256_castsi128_si256(low), high, 1),
            LoadFirstBytes<Clamp(kBytes - 32, 0, 16)>(e + 16)};
  }
}

template <int kSize>
inline __attribute__((always_inline)) Avx2Values LoadAvx2(const CaseArray& a, const int16_t* e,
                                                          int n) {
  const CaseLanes c = LoadCaseLanes<kSize>(a, e, n);
  return {_mm256_inserti128_si256(c.first, c.last, 1),
          _mm256_inserti128_si256(_mm256_setzero_si256(), _mm256_extracti128_si256(c.first, 1), 0)};
}

// Bit j set when v[j] equals e, for j from 0 to 31; lanes from n on are
// not part of the case, and every use cuts them off.
inline __attribute__((always_inline)) uint32_t EqualTo(const Avx2Values& w, int16_t e) {
  __m256i broadcast = _mm256_set1_epi16(e);
  __m256i packed = _mm256_packs_epi16(_mm256_cmpeq_epi16(broadcast, w.outer),
                                      _mm256_cmpeq_epi16(broadcast, w.middle));
  return static_cast<uint32_t>(_mm256_movemask_epi8(packed));
}

// The bounded scan in one loop with the masks. c less the equal elements
// among the first c is the count of the others there, element i itself
// included: the popcount of the mask of the unequal ones and i, cut at c
// by one instruction (BZHI). So each step waits on c through two quick
// instructions only; the compares, off that path, run ahead.
template <int kSize>
inline __attribute__((always_inline)) unsigned ScanWords(const int16_t* e, const Avx2Values& w,
                                                         int n) {
  const int size = kSize > 0 ? kSize : n;
  unsigned c = static_cast<unsigned>(size);
#pragma GCC unroll 24
  for (int i = 0; i < size; ++i) {
    // The compare sets bit i (v[i] equals itself): the xor clears it and
    // flips the rest.
    uint32_t kept = EqualTo(w, e[i]) ^ ~(uint32_t{1} << i);
    c = static_cast<unsigned>(__builtin_popcount(_bzhi_u32(kept, c)));
  }
  return c;
}

// True when elements 1..n all lie in -128..127, where packing them to bytes
// keeps them apart.
inline __attribute__((always_inline)) bool FitInBytes(const Avx2Values& w, int n) {
  const __m256i offset = _mm256_set1_epi16(128);
  const __m256i high = _mm256_set1_epi16(static_cast<int16_t>(0xFF00));
  const __m256i zero = _mm256_setzero_si256();
  const __m256i outer =
      _mm256_cmpeq_epi16(_mm256_and_si256(_mm256_add_epi16(w.outer, offset), high), zero);
  const __m256i middle =
      _mm256_cmpeq_epi16(_mm256_and_si256(_mm256_add_epi16(w.middle, offset), high), zero);
  const uint32_t fit =
      static_cast<uint32_t>(_mm256_movemask_epi8(_mm256_packs_epi16(outer, middle)));
  return _bzhi_u32(~fit, static_cast<unsigned>(n)) == 0;
}

// True when elements 1..n are all above 0 (one bit a lane in each compare;
// the middle one's high half is 0).
inline __attribute__((always_inline)) bool AllPositive(const Avx2Values& w, int n) {
  const uint32_t positive = static_cast<uint32_t>(_mm256_movemask_epi8(
      _mm256_packs_epi16(_mm256_cmpgt_epi16(w.outer, _mm256_setzero_si256()),
                         _mm256_cmpgt_epi16(w.middle, _mm256_setzero_si256()))));
  return _bzhi_u32(~positive, static_cast<unsigned>(n)) == 0;
}

// The case's values as bytes, in order (lanes 24..31: 0, cut off like the
// others).
inline __attribute__((always_inline)) __m256i PackedBytes(const Avx2Values& w) {
  return _mm256_packs_epi16(w.outer, w.middle);
}

// The scan of ScanWords with the values compared as bytes, all 32 lanes in
// one compare.
template <int kSize>
inline __attribute__((always_inline)) unsigned ScanBytes(const int16_t* e, __m256i bytes, int n) {
  const int size = kSize > 0 ? kSize : n;
  unsigned c = static_cast<unsigned>(size);
#pragma GCC unroll 24
  for (int i = 0; i < size; ++i) {
    const __m256i each = _mm256_set1_epi8(static_cast<char>(e[i]));
    uint32_t kept = static_cast<uint32_t>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(each, bytes))) ^
                    ~(uint32_t{1} << i);
    c = static_cast<unsigned>(__builtin_popcount(_bzhi_u32(kept, c)));
  }
  return c;
}

template <int kSize>
struct BoundedScanCase {
  static inline __attribute__((always_inline)) int Run(const CaseArray& a, int n) {
    const int16_t* e = OpaqueElements(a);
    const Avx2Values w = LoadAvx2<kSize>(a, e, n);
    if (FitInBytes(w, n)) return static_cast<int>(ScanBytes<kSize>(e, PackedBytes(w), n));
    return static_cast<int>(ScanWords<kSize>(e, w, n));
  }
};

// The equal pairs j < i: for each i the popcount of its mask below i, the
// steps independent of one another.
template <int kSize>
inline __attribute__((always_inline)) int PairsBelow(const int16_t* e, const Avx2Values& w, int n) {
  const int size = kSize > 0 ? kSize : n;
  int pairs = 0;
#pragma GCC unroll 24
  for (int i = 1; i < size; ++i) {
    pairs += __builtin_popcount(_bzhi_u32(EqualTo(w, e[i]), static_cast<unsigned>(i)));
  }
  return pairs;
}

// For values 0..126 as bytes plus 1 (so never 0): the bytes moved up by d
// lanes, zeros coming in, and the equal pairs at each distance d counted in
// the lanes, every compare independent of the others. lowInHigh is the
// vector with the low half of b in its high half and zeros below.
template <int d>
inline __attribute__((always_inline)) __m256i ShiftedUp(__m256i b, __m256i lowInHigh) {
  if constexpr (d < 16) {
    return _mm256_alignr_epi8(b, lowInHigh, 16 - d);
  } else {
    return _mm256_slli_si256(lowInHigh, d - 16);
  }
}

template <int... d>
inline __attribute__((always_inline)) __m256i PairsAtDistances(__m256i b, __m256i lowInHigh,
                                                               std::integer_sequence<int, d...>) {
  __m256i count = _mm256_setzero_si256();
  ((count = _mm256_sub_epi8(count, _mm256_cmpeq_epi8(b, ShiftedUp<d + 1>(b, lowInHigh)))), ...);
  return count;
}

// The index of each byte lane, 0 to 31.
inline __attribute__((always_inline)) __m256i ByteLanes() {
  return _mm256_setr_epi8(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20,
                          21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31);
}

// The sum of the 32 unsigned bytes.
inline __attribute__((always_inline)) int SumOfBytes(__m256i x) {
  const __m256i sums = _mm256_sad_epu8(x, _mm256_setzero_si256());  // four 64-bit sums
  const __m128i half =
      _mm_add_epi64(_mm256_castsi256_si128(sums), _mm256_extracti128_si256(sums, 1));
  return static_cast<int>(_mm_cvtsi128_si64(_mm_add_epi64(half, _mm_unpackhi_epi64(half, half))));
}

// The equal pairs j < i of a case of values 0..126 (size kSize), by
// distance: lane i counts the j = i - d before it with its value.
template <int kSize>
inline __attribute__((always_inline)) int PairsByDistance(const Avx2Values& w) {
  const __m256i b = _mm256_add_epi8(PackedBytes(w), _mm256_set1_epi8(1));
  const __m256i lowInHigh = _mm256_permute2x128_si256(b, b, 0x08);
  __m256i count = PairsAtDistances(b, lowInHigh, std::make_integer_sequence<int, kSize - 1>());
  count = _mm256_and_si256(count, _mm256_cmpgt_epi8(_mm256_set1_epi8(kSize), ByteLanes()));
  return SumOfBytes(count);
}

// True when elements 1..n all lie in 0..126.
inline __attribute__((always_inline)) bool FitForDistances(const Avx2Values& w, int n) {
  const __m256i top = _mm256_set1_epi16(126);
  const __m256i outer = _mm256_cmpeq_epi16(_mm256_min_epu16(w.outer, top), w.outer);
  const __m256i middle = _mm256_cmpeq_epi16(_mm256_min_epu16(w.middle, top), w.middle);
  const uint32_t fit =
      static_cast<uint32_t>(_mm256_movemask_epi8(_mm256_packs_epi16(outer, middle)));
  return _bzhi_u32(~fit, static_cast<unsigned>(n)) == 0;
}

template <int kSize>
struct EqualPairsCase {
  static inline __attribute__((always_inline)) int Run(const CaseArray& a, int n) {
    const int16_t* e = OpaqueElements(a);
    const Avx2Values w = LoadAvx2<kSize>(a, e, n);
    if constexpr (kSize > 0) {
      if (FitForDistances(w, n)) return PairsByDistance<kSize>(w);
    }
    return PairsBelow<kSize>(e, w, n);
  }
};

inline __attribute__((always_inline)) uint32_t OrAcrossLanes(__m256i x) {
  __m128i t = _mm_or_si128(_mm256_castsi256_si128(x), _mm256_extracti128_si256(x, 1));
  t = _mm_or_si128(t, _mm_shuffle_epi32(t, 0x4E));
  t = _mm_or_si128(t, _mm_shuffle_epi32(t, 0xB1));
  return static_cast<uint32_t>(_mm_cvtsi128_si32(t));
}

// The distinct values of a case of values 1..64 from the set of values
// seen, all 24 lanes at once; -1 for any other case. Each value less 1 is
// widened to 32 bits and sets one bit by a variable shift in the low word
// (0..31) or in the high one (32..63; the shifts give 0 for counts of 32
// or more, and the lanes from n on are made large to give 0 in both).
template <int kSize>
inline __attribute__((always_inline)) int DistinctSmall(const CaseArray& a, int n) {
  const CaseLanes c = LoadCaseLanes<kSize>(a, OpaqueElements(a), n);
  const __m256i low16 = _mm256_sub_epi16(c.first, _mm256_set1_epi16(1));
  const __m128i high16 = _mm_sub_epi16(c.last, _mm_set1_epi16(1));
  // Two mask bits a lane of 0..63 (a value of 1..64).
  const uint64_t small =
      static_cast<uint32_t>(_mm256_movemask_epi8(_mm256_cmpeq_epi16(
          _mm256_and_si256(low16, _mm256_set1_epi16(~63)), _mm256_setzero_si256()))) |
      uint64_t{static_cast<uint16_t>(_mm_movemask_epi8(
          _mm_cmpeq_epi16(_mm_and_si128(high16, _mm_set1_epi16(~63)), _mm_setzero_si128())))}
          << 32;
  const uint64_t inCase = (uint64_t{1} << (2 * n)) - 1;
  if ((small & inCase) != inCase) return -1;
  const __m256i last = _mm256_set1_epi32(n - 1);
  const __m256i one = _mm256_set1_epi32(1);
  const __m256i thirtyTwo = _mm256_set1_epi32(32);
  __m256i lowBits = _mm256_setzero_si256(), highBits = _mm256_setzero_si256();
  const __m128i parts[3] = {_mm256_castsi256_si128(low16), _mm256_extracti128_si256(low16, 1),
                            high16};
  for (int k = 0; k < 3; ++k) {
    const __m256i lane =
        _mm256_add_epi32(_mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7), _mm256_set1_epi32(8 * k));
    const __m256i d = _mm256_or_si256(_mm256_cvtepu16_epi32(parts[k]),
                                      _mm256_cmpgt_epi32(lane, last));  // from n on: all ones
    lowBits = _mm256_or_si256(lowBits, _mm256_sllv_epi32(one, d));
    highBits = _mm256_or_si256(highBits, _mm256_sllv_epi32(one, _mm256_sub_epi32(d, thirtyTwo)));
  }
  const uint64_t seen = OrAcrossLanes(lowBits) | uint64_t{OrAcrossLanes(highBits)} << 32;
  return __builtin_popcountll(seen);
}

// The distinct values of a case of positive values, any of them: the
// elements with no equal one before them; -1 when an element is 0 or
// negative.
template <int kSize>
inline __attribute__((always_inline)) int DistinctByMasks(const CaseArray& a, int n) {
  const int16_t* e = OpaqueElements(a);
  const Avx2Values w = LoadAvx2<kSize>(a, e, n);
  if (!AllPositive(w, n)) return -1;
  const int size = kSize > 0 ? kSize : n;
  int distinct = 1;
#pragma GCC unroll 24
  for (int i = 1; i < size; ++i) {
    distinct += _bzhi_u32(EqualTo(w, e[i]), static_cast<unsigned>(i)) == 0;
  }
  return distinct;
}

// From the set of values seen when they are small (a first value above 64
// tells at once that the case is not of that kind), else from the masks.
template <int kSize>
struct DistinctPositiveCase {
  static inline __attribute__((always_inline)) int Run(const CaseArray& a, int n) {
    int distinct = -1;
    if (static_cast<uint16_t>(a.element[1] - 1) < 64) distinct = DistinctSmall<kSize>(a, n);
    if (distinct < 0) distinct = DistinctByMasks<kSize>(a, n);
    return distinct;
  }
};

// The compares of AllCountsCase: each element against the whole case, in
// 32 byte lanes of -1 (equal) and 0. As bytes, all 32 lanes in one compare
// (for values that fit, as ScanBytes), or as words, packed to bytes (as
// EqualTo).
struct ByteCompares {
  __m256i bytes;
  inline __attribute__((always_inline)) __m256i With(int16_t e) const {
    return _mm256_cmpeq_epi8(_mm256_set1_epi8(static_cast<char>(e)), bytes);
  }
};

struct WordCompares {
  Avx2Values w;
  inline __attribute__((always_inline)) __m256i With(int16_t e) const {
    const __m256i broadcast = _mm256_set1_epi16(e);
    return _mm256_packs_epi16(_mm256_cmpeq_epi16(broadcast, w.outer),
                              _mm256_cmpeq_epi16(broadcast, w.middle));
  }
};

// The three counts of a case from one compare per element, element by
// element. The compare's mask takes the step of the bounded scan (as
// ScanWords), whose chain of BZHI and popcount sets the pace; beside it,
// the compare itself, cut to the lanes after the element, adds to a count
// per lane of the equal elements before it (at most 23, a byte). In the end
// those counts, the lanes from n on cut off, are the equal pairs j < i lane
// by lane, and a lane that counts none is the first of its value.
template <int kSize, class Compares>
inline __attribute__((always_inline)) CaseCounts CountsOf(const int16_t* e, int n, bool positive,
                                                          Compares compares) {
  const int size = kSize > 0 ? kSize : n;
  const __m256i lane = ByteLanes();
  unsigned c = static_cast<unsigned>(size);
  __m256i before = _mm256_setzero_si256();
#pragma GCC unroll 24
  for (int i = 0; i < size; ++i) {
    const __m256i equal = compares.With(e[i]);
    const uint32_t kept = static_cast<uint32_t>(_mm256_movemask_epi8(equal)) ^ ~(uint32_t{1} << i);
    c = static_cast<unsigned>(__builtin_popcount(_bzhi_u32(kept, c)));
    const __m256i after = _mm256_cmpgt_epi8(lane, _mm256_set1_epi8(static_cast<char>(i)));
    before = _mm256_sub_epi8(before, _mm256_and_si256(equal, after));
  }
  before =
      _mm256_and_si256(before, _mm256_cmpgt_epi8(_mm256_set1_epi8(static_cast<char>(size)), lane));
  const uint32_t none = static_cast<uint32_t>(
      _mm256_movemask_epi8(_mm256_cmpeq_epi8(before, _mm256_setzero_si256())));
  const int firsts = __builtin_popcount(_bzhi_u32(none, static_cast<unsigned>(size)));
  return {static_cast<int16_t>(positive ? firsts : -1), static_cast<int16_t>(c),
          static_cast<int16_t>(SumOfBytes(before))};
}

template <int kSize>
struct AllCountsCase {
  static inline __attribute__((always_inline)) CaseCounts Run(const CaseArray& a, int n) {
    const int16_t* e = OpaqueElements(a);
    const Avx2Values w = LoadAvx2<kSize>(a, e, n);
    const bool positive = AllPositive(w, n);
    if (FitInBytes(w, n)) return CountsOf<kSize>(e, n, positive, ByteCompares{PackedBytes(w)});
    return CountsOf<kSize>(e, n, positive, WordCompares{w});
  }
};

void DistinctPositiveBatch(const CaseArray* cases, int count, int n, int16_t* out) {
  RunBatch<DistinctPositiveCase>(cases, count, n, out);
}

void BoundedScanBatch(const CaseArray* cases, int count, int n, int16_t* out) {
  RunBatch<BoundedScanCase>(cases, count, n, out);
}

void EqualPairsBatch(const CaseArray* cases, int count, int n, int16_t* out) {
  RunBatch<EqualPairsCase>(cases, count, n, out);
}

void AllCountsBatch(const CaseArray* cases, int count, int n, CaseCounts* out) {
  RunBatch<AllCountsCase>(cases, count, n, out);
}

}  // namespace

const MeasureForm kAvx2Form = {"avx2", DistinctPositiveBatch, BoundedScanBatch, EqualPairsBatch,
                               AllCountsBatch};

}  // namespace experiment
