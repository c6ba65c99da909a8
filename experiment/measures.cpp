// The measures from the equal-value relation of a case: each element's
// mask of the other elements equal to it, found by comparing eight values
// at a time (SSE2, which every x86-64 processor has; plain loops
// elsewhere), or all 24 with AVX2 where the processor has it (as bytes,
// 32 lanes at once, when the values fit). A step of the bounded scan is
// then the popcount of one mask cut at the bound. Cases of small values,
// the common kind, count pairs and distinct values by value or by distance
// instead. Only elements 1..n are read: the baseline vectors work on a copy
// of them, the AVX2 forms load exactly their bytes; lanes from n on are
// masked out of every result.
#include "experiment/measures.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "real/checked.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#define EXPERIMENT_X86_DISPATCH 1
#endif

namespace experiment {
namespace {

// Elements 1..n in v[0..n), the rest 0.
struct Values {
  alignas(16) int16_t v[kMaxSize];
};

Values CopyValues(const CaseArray& a, int n) {
  Values x = {};
  std::memcpy(x.v, a.element + 1, sizeof(int16_t) * static_cast<size_t>(n));
  return x;
}

// Body<n>::Run(n, args...) for the sizes of the test files, whose loops the
// compiler then lays out in full, and Body<0>::Run (loops over n) for any
// other size.
template <template <int> class Body, typename... Args>
inline __attribute__((always_inline)) auto BySize(int n, const Args&... args) {
  switch (n) {
    case 6: return Body<6>::Run(n, args...);
    case 8: return Body<8>::Run(n, args...);
    case 10: return Body<10>::Run(n, args...);
    case 12: return Body<12>::Run(n, args...);
    case 14: return Body<14>::Run(n, args...);
    case 16: return Body<16>::Run(n, args...);
    case 18: return Body<18>::Run(n, args...);
    case 20: return Body<20>::Run(n, args...);
    case 22: return Body<22>::Run(n, args...);
    case 24: return Body<24>::Run(n, args...);
    default: return Body<0>::Run(n, args...);
  }
}

// Bit j of equal[i] is set when v[j] equals v[i], for j != i; bits from n
// on may be set too (lanes outside the case), and every use cuts them off.
#if defined(__SSE2__)
template <int kVectors>
void FindEqualMasks(const Values& x, int n, uint32_t* equal) {
  __m128i w[3];
  for (int k = 0; k < kVectors; ++k) {
    w[k] = _mm_load_si128(reinterpret_cast<const __m128i*>(x.v + 8 * k));
  }
  const __m128i zero = _mm_setzero_si128();
  for (int i = 0; i < n; ++i) {
    __m128i e = _mm_set1_epi16(x.v[i]);
    __m128i low = _mm_cmpeq_epi16(e, w[0]);
    __m128i high = kVectors > 1 ? _mm_cmpeq_epi16(e, w[1]) : zero;
    // Packing turns the 16-bit lanes of -1 and 0 into bytes, one mask bit each.
    uint32_t m = static_cast<uint32_t>(_mm_movemask_epi8(_mm_packs_epi16(low, high)));
    if (kVectors > 2) {
      __m128i top = _mm_packs_epi16(_mm_cmpeq_epi16(e, w[2]), zero);
      m |= static_cast<uint32_t>(_mm_movemask_epi8(top)) << 16;
    }
    equal[i] = m & ~(uint32_t{1} << i);
  }
}

void FindEqualMasksBaseline(const Values& x, int n, uint32_t* equal) {
  if (n <= 8) {
    FindEqualMasks<1>(x, n, equal);
  } else if (n <= 16) {
    FindEqualMasks<2>(x, n, equal);
  } else {
    FindEqualMasks<3>(x, n, equal);
  }
}
#else
void FindEqualMasksBaseline(const Values& x, int n, uint32_t* equal) {
  for (int i = 0; i < n; ++i) {
    uint32_t m = 0;
    for (int j = 0; j < n; ++j) m |= uint32_t{j != i && x.v[j] == x.v[i]} << j;
    equal[i] = m;
  }
}
#endif

// The processor's extensions beyond the baseline x86-64 set, looked up at
// start-up: AVX2 compares all 24 values at once (taken together with the
// bit instructions of BMI1 and BMI2, which every processor with AVX2 but
// a few has), and the popcount instruction shortens each step of the
// bounded scan.
#if defined(EXPERIMENT_X86_DISPATCH)
struct Extensions {
  bool avx2;
  bool popcount;
};

Extensions FindExtensions() {
  __builtin_cpu_init();
  bool popcount = __builtin_cpu_supports("popcnt") != 0;
  bool avx2 = popcount && __builtin_cpu_supports("avx2") && __builtin_cpu_supports("bmi") &&
              __builtin_cpu_supports("bmi2");
  return {avx2, popcount};
}

const Extensions present = FindExtensions();
Extensions used = present;

// Elements 0..7 and 16..23 in one vector and 8..15 in the other, so that
// packing the two compares within their 128-bit halves gives the 24 bytes
// in order. LoadAvx2 of a Values copy reads its lanes from n on too (0);
// of the case array, it reads elements 1..n only.
struct Avx2Values {
  __m256i outer, middle;
};

__attribute__((target("avx2"), always_inline)) inline Avx2Values LoadAvx2(const Values& x) {
  const __m128i* v = reinterpret_cast<const __m128i*>(x.v);
  return {_mm256_inserti128_si256(_mm256_castsi128_si256(v[0]), v[2], 1),
          _mm256_inserti128_si256(_mm256_setzero_si256(), v[1], 0)};
}

// Elements 1..24 of the case array through a pointer the compiler knows
// nothing of, so that it cannot merge the loads of elements 1..n into wider
// ones on the grounds that the whole array is there (a caller may hand in
// fewer elements: the measures fuzz target gives exactly n + 1).
inline const int16_t* ElementsOf(const CaseArray& a) {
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
__attribute__((target("avx2"), always_inline)) inline __m128i LoadFirstBytes(const int16_t* p) {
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
__attribute__((target("avx2"), always_inline)) inline CaseLanes LoadCaseSized(const CaseArray& a,
                                                                              const int16_t* e,
                                                                              int n) {
  if constexpr (kSize == 0 || kSize % 2 != 0) {
    const Values x = CopyValues(a, n);
    return {_mm256_loadu_si256(reinterpret_cast<const __m256i*>(x.v)),
            _mm_load_si128(reinterpret_cast<const __m128i*>(x.v + 16))};
  } else {
    constexpr int kBytes = 2 * kSize;
    constexpr auto part = [](int from) { return std::min(std::max(kBytes - from, 0), 16); };
    const __m128i low = LoadFirstBytes<part(0)>(e);
    const __m128i high = LoadFirstBytes<part(16)>(e + 8);
    return {_mm256_inserti128_si256(_mm256_castsi128_si256(low), high, 1),
            LoadFirstBytes<part(32)>(e + 16)};
  }
}

template <int kSize>
__attribute__((target("avx2"), always_inline)) inline Avx2Values LoadAvx2(const CaseArray& a,
                                                                          const int16_t* e, int n) {
  const CaseLanes c = LoadCaseSized<kSize>(a, e, n);
  return {_mm256_inserti128_si256(c.first, c.last, 1),
          _mm256_inserti128_si256(_mm256_setzero_si256(), _mm256_extracti128_si256(c.first, 1), 0)};
}

// Bit j set when v[j] equals e, for j from 0 to 31; lanes from n on are
// not part of the case, and every use cuts them off.
__attribute__((target("avx2"), always_inline)) inline uint32_t EqualToAvx2(const Avx2Values& w,
                                                                           int16_t e) {
  __m256i broadcast = _mm256_set1_epi16(e);
  __m256i packed = _mm256_packs_epi16(_mm256_cmpeq_epi16(broadcast, w.outer),
                                      _mm256_cmpeq_epi16(broadcast, w.middle));
  return static_cast<uint32_t>(_mm256_movemask_epi8(packed));
}

__attribute__((target("avx2"))) void FindEqualMasksAvx2(const Values& x, int n, uint32_t* equal) {
  const Avx2Values w = LoadAvx2(x);
  for (int i = 0; i < n; ++i) equal[i] = EqualToAvx2(w, x.v[i]) & ~(uint32_t{1} << i);
}

// The bounded scan in one loop with the masks. c less the equal elements
// among the first c is the count of the others there, element i itself
// included: the popcount of the mask of the unequal ones and i, cut at c
// by one instruction (BZHI). So each step waits on c through two quick
// instructions only; the compares, off that path, run ahead. The loop is
// laid out in full for each size of the test files (kSize), and runs over
// n for any other.
template <int kSize>
__attribute__((target("avx2,bmi,bmi2,popcnt"), always_inline)) inline unsigned ScanAvx2(
    const int16_t* e, const Avx2Values& w, int n) {
  const int size = kSize > 0 ? kSize : n;
  unsigned c = static_cast<unsigned>(size);
#pragma GCC unroll 24
  for (int i = 0; i < size; ++i) {
    // The compare sets bit i (v[i] equals itself): the xor clears it and
    // flips the rest.
    uint32_t kept = EqualToAvx2(w, e[i]) ^ ~(uint32_t{1} << i);
    c = static_cast<unsigned>(__builtin_popcount(_bzhi_u32(kept, c)));
  }
  return c;
}

// True when elements 1..n all lie in -128..127, where packing them to bytes
// keeps them apart.
__attribute__((target("avx2,bmi,bmi2"), always_inline)) inline bool FitInBytes(const Avx2Values& w,
                                                                               int n) {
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

// The case's values as bytes, in order (lanes 24..31: 0, cut off like the
// others).
__attribute__((target("avx2"), always_inline)) inline __m256i BytesOf(const Avx2Values& w) {
  return _mm256_packs_epi16(w.outer, w.middle);
}

// The scan of ScanAvx2 with the values compared as bytes, all 32 lanes in
// one compare.
template <int kSize>
__attribute__((target("avx2,bmi,bmi2,popcnt"), always_inline)) inline unsigned ScanBytesAvx2(
    const int16_t* e, __m256i bytes, int n) {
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

// The bounded scan of a case of size kSize (0: any size); a class, so that
// EachCaseAvx2 can take it.
template <int kSize>
struct BoundedScanEach {
  __attribute__((target("avx2,bmi,bmi2,popcnt"), always_inline)) static int Run(const CaseArray& a,
                                                                                int n) {
    const int16_t* e = ElementsOf(a);
    const Avx2Values w = LoadAvx2<kSize>(a, e, n);
    if (FitInBytes(w, n)) return static_cast<int>(ScanBytesAvx2<kSize>(e, BytesOf(w), n));
    return static_cast<int>(ScanAvx2<kSize>(e, w, n));
  }
};

// The equal pairs j < i: for each i the popcount of its mask below i, the
// steps independent of one another.
template <int kSize>
__attribute__((target("avx2,bmi,bmi2,popcnt"), always_inline)) inline int PairsBelowAvx2(
    const int16_t* e, const Avx2Values& w, int n) {
  const int size = kSize > 0 ? kSize : n;
  int pairs = 0;
#pragma GCC unroll 24
  for (int i = 1; i < size; ++i) {
    pairs += __builtin_popcount(_bzhi_u32(EqualToAvx2(w, e[i]), static_cast<unsigned>(i)));
  }
  return pairs;
}

// For values 0..126 as bytes plus 1 (so never 0): the bytes moved up by d
// lanes, zeros coming in, and the equal pairs at each distance d counted in
// the lanes, every compare independent of the others. lowInHigh is the
// vector with the low half of b in its high half and zeros below.
template <int d>
__attribute__((target("avx2"), always_inline)) inline __m256i ShiftedUp(__m256i b,
                                                                        __m256i lowInHigh) {
  if constexpr (d < 16) {
    return _mm256_alignr_epi8(b, lowInHigh, 16 - d);
  } else {
    return _mm256_slli_si256(lowInHigh, d - 16);
  }
}

template <int... d>
__attribute__((target("avx2"), always_inline)) inline __m256i PairsAtDistances(
    __m256i b, __m256i lowInHigh, std::integer_sequence<int, d...>) {
  __m256i count = _mm256_setzero_si256();
  ((count = _mm256_sub_epi8(count, _mm256_cmpeq_epi8(b, ShiftedUp<d + 1>(b, lowInHigh)))), ...);
  return count;
}

// The equal pairs j < i of a case of values 0..126 (size kSize), by
// distance: lane i counts the j = i - d before it with its value.
template <int kSize>
__attribute__((target("avx2"), always_inline)) inline int PairsByDistance(const Avx2Values& w) {
  const __m256i b = _mm256_add_epi8(BytesOf(w), _mm256_set1_epi8(1));
  const __m256i lowInHigh = _mm256_permute2x128_si256(b, b, 0x08);
  __m256i count = PairsAtDistances(b, lowInHigh, std::make_integer_sequence<int, kSize - 1>());
  const __m256i lane = _mm256_setr_epi8(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16,
                                        17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31);
  count = _mm256_and_si256(count, _mm256_cmpgt_epi8(_mm256_set1_epi8(kSize), lane));
  const __m256i sums = _mm256_sad_epu8(count, _mm256_setzero_si256());  // four 64-bit sums
  const __m128i half =
      _mm_add_epi64(_mm256_castsi256_si128(sums), _mm256_extracti128_si256(sums, 1));
  return static_cast<int>(_mm_cvtsi128_si64(_mm_add_epi64(half, _mm_unpackhi_epi64(half, half))));
}

// True when elements 1..n all lie in 0..126.
__attribute__((target("avx2,bmi,bmi2"), always_inline)) inline bool FitForDistances(
    const Avx2Values& w, int n) {
  const __m256i top = _mm256_set1_epi16(126);
  const __m256i outer = _mm256_cmpeq_epi16(_mm256_min_epu16(w.outer, top), w.outer);
  const __m256i middle = _mm256_cmpeq_epi16(_mm256_min_epu16(w.middle, top), w.middle);
  const uint32_t fit =
      static_cast<uint32_t>(_mm256_movemask_epi8(_mm256_packs_epi16(outer, middle)));
  return _bzhi_u32(~fit, static_cast<unsigned>(n)) == 0;
}

// The equal pairs j < i of a case of size kSize (0: any size).
template <int kSize>
struct EqualPairsEach {
  __attribute__((target("avx2,bmi,bmi2,popcnt"), always_inline)) static int Run(const CaseArray& a,
                                                                                int n) {
    const int16_t* e = ElementsOf(a);
    const Avx2Values w = LoadAvx2<kSize>(a, e, n);
    if constexpr (kSize > 0) {
      if (FitForDistances(w, n)) return PairsByDistance<kSize>(w);
    }
    return PairsBelowAvx2<kSize>(e, w, n);
  }
};

void FindEqualMasks(const Values& x, int n, uint32_t* equal) {
  if (used.avx2) {
    FindEqualMasksAvx2(x, n, equal);
  } else {
    FindEqualMasksBaseline(x, n, equal);
  }
}
#else
void FindEqualMasks(const Values& x, int n, uint32_t* equal) {
  FindEqualMasksBaseline(x, n, equal);
}
#endif

// The bounded scan over the masks: c starts at n and each step lowers it by
// the equal elements among the first c (so never by a lane from n on). It
// is held as s = 32 - c (8..32), with the masks moved to bits 32..55, so
// that shifting a mask left by s keeps exactly its bits below c and a step
// is a shift, a popcount and an add.
inline __attribute__((always_inline)) int ScanMasks(const uint32_t* equal, int n) {
  int s = 32 - n;
  for (int i = 0; i < n; ++i) s += __builtin_popcountll((uint64_t{equal[i]} << 32) << s);
  return 32 - s;
}

// The masks come from the compares for every case: a table of masks by
// value, for small values, is slower, its updates waiting on one another
// through memory.
inline __attribute__((always_inline)) int BoundedScan(const CaseArray& a, int n) {
  uint32_t equal[kMaxSize];
  FindEqualMasks(CopyValues(a, n), n, equal);
  return ScanMasks(equal, n);
}

#if defined(EXPERIMENT_X86_DISPATCH)
__attribute__((target("popcnt"))) int BoundedScanWithPopcount(const CaseArray& a, int n) {
  return BoundedScan(a, n);
}
#endif

// The equal pairs of a case of values 0..63 (the common kind of test file),
// from a count of each value so far; false for a case holding any other
// value.
template <int kSize>
struct PairsOfSmallValues {
  static bool Run(int n, const CaseArray& a, int* pairs) {
    const int size = kSize > 0 ? kSize : n;
    uint8_t seen[64] = {};
    unsigned outside = 0;  // any bit above 5 of any value
    int p = 0;
#pragma GCC unroll 24
    for (int j = 1; j <= size; ++j) {
      unsigned v = static_cast<uint16_t>(a.element[j]);
      outside |= v;
      p += seen[v & 63]++;
    }
    *pairs = p;
    return outside <= 63;
  }
};

// The number of ordered pairs (i, j), i and j below n, with v[i] == v[j],
// the pairs (i, i) included, counted in 16-bit lanes: each element against
// the vectors up to its own, a pair between two vectors counting twice;
// lanes from n on are dropped at the end (only the last vector has them).
#if defined(__SSE2__)
template <int kVectors>
int EqualOrderedPairs(const Values& x, int n) {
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

int EqualOrderedPairs(const Values& x, int n) {
  if (n <= 8) return EqualOrderedPairs<1>(x, n);
  if (n <= 16) return EqualOrderedPairs<2>(x, n);
  return EqualOrderedPairs<3>(x, n);
}
#else
int EqualOrderedPairs(const Values& x, int n) {
  int pairs = 0;
  for (int i = 0; i < n; ++i)
    for (int j = 0; j < n; ++j) pairs += x.v[i] == x.v[j];
  return pairs;
}
#endif

bool AllPositive(const Values& x, int n) {
#if defined(__SSE2__)
  // One bit a byte of each lane above 0; lanes from n on are cut off.
  uint64_t positive = 0;
  const __m128i zero = _mm_setzero_si128();
  for (int k = 0; k < 3; ++k) {
    __m128i w = _mm_load_si128(reinterpret_cast<const __m128i*>(x.v + 8 * k));
    positive |= uint64_t{static_cast<uint16_t>(_mm_movemask_epi8(_mm_cmpgt_epi16(w, zero)))}
                << (16 * k);
  }
  const uint64_t inCase = (uint64_t{1} << (2 * n)) - 1;
  return (positive & inCase) == inCase;
#else
  bool positive = true;
  for (int i = 0; i < n; ++i) positive &= x.v[i] > 0;
  return positive;
#endif
}

// The distinct values of a case of values 1..64 (the common kind of test
// file) from the set of values seen; -1 for any other case.
template <int kSize>
struct DistinctSmallValues {
  __attribute__((always_inline)) static int Run(int n, const CaseArray& a) {
    const int size = kSize > 0 ? kSize : n;
    uint64_t seen = 0;
    unsigned outside = 0;  // any bit above 5 of any value less 1
#pragma GCC unroll 24
    for (int i = 1; i <= size; ++i) {
      unsigned below = static_cast<uint16_t>(a.element[i] - 1);
      outside |= below;
      seen |= uint64_t{1} << (below & 63);
    }
    return outside <= 63 ? __builtin_popcountll(seen) : -1;
  }
};

#if defined(EXPERIMENT_X86_DISPATCH)
// With the popcount instruction where the processor has it (a call of the
// run-time library's loop elsewhere).
__attribute__((target("popcnt"))) int DistinctWithPopcount(const CaseArray& a, int n) {
  return BySize<DistinctSmallValues>(n, a);
}

__attribute__((target("avx2"), always_inline)) inline uint32_t OrOfLanes(__m256i x) {
  __m128i t = _mm_or_si128(_mm256_castsi256_si128(x), _mm256_extracti128_si256(x, 1));
  t = _mm_or_si128(t, _mm_shuffle_epi32(t, 0x4E));
  t = _mm_or_si128(t, _mm_shuffle_epi32(t, 0xB1));
  return static_cast<uint32_t>(_mm_cvtsi128_si32(t));
}

// The same set of values seen with AVX2, all 24 lanes at once: each value
// less 1 widened to 32 bits, one bit set by a variable shift in the low
// word (0..31) or in the high one (32..63; the shifts give 0 for counts
// of 32 or more, and the lanes from n on are made large to give 0 in both).
template <int kSize>
__attribute__((target("avx2,bmi,bmi2,popcnt"), always_inline)) inline int DistinctSmallSized(
    const CaseArray& a, int n) {
  const CaseLanes c = LoadCaseSized<kSize>(a, ElementsOf(a), n);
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
  const uint64_t seen = OrOfLanes(lowBits) | uint64_t{OrOfLanes(highBits)} << 32;
  return __builtin_popcountll(seen);
}

// The distinct values of a case of positive values, any of them, with
// AVX2: the elements with no equal one before them; -1 when an element is
// 0 or negative.
template <int kSize>
__attribute__((target("avx2,bmi,bmi2,popcnt"), always_inline)) inline int DistinctByMasksAvx2(
    const int16_t* e, const Avx2Values& w, int n) {
  const int size = kSize > 0 ? kSize : n;
  int distinct = 1;
#pragma GCC unroll 24
  for (int i = 1; i < size; ++i) {
    distinct += _bzhi_u32(EqualToAvx2(w, e[i]), static_cast<unsigned>(i)) == 0;
  }
  return distinct;
}

template <int kSize>
__attribute__((target("avx2,bmi,bmi2,popcnt"), always_inline)) inline int DistinctPositiveSized(
    const CaseArray& a, int n) {
  const int16_t* e = ElementsOf(a);
  const Avx2Values w = LoadAvx2<kSize>(a, e, n);
  // One bit a lane above 0 in each compare (the middle one's high half is 0).
  const uint32_t outer = static_cast<uint32_t>(_mm256_movemask_epi8(
      _mm256_packs_epi16(_mm256_cmpgt_epi16(w.outer, _mm256_setzero_si256()),
                         _mm256_cmpgt_epi16(w.middle, _mm256_setzero_si256()))));
  if (_bzhi_u32(~outer, static_cast<unsigned>(n)) != 0) return -1;
  return DistinctByMasksAvx2<kSize>(e, w, n);
}

// The distinct values of a case of positive values, -1 for any other:
// from the set of values seen when they are small (a first value above 64
// tells at once that the case is not of that kind), else from the masks.
template <int kSize>
struct DistinctPositiveEach {
  __attribute__((target("avx2,bmi,bmi2,popcnt"), always_inline)) static int Run(const CaseArray& a,
                                                                                int n) {
    int distinct = -1;
    if (static_cast<uint16_t>(a.element[1] - 1) < 64) distinct = DistinctSmallSized<kSize>(a, n);
    if (distinct < 0) distinct = DistinctPositiveSized<kSize>(a, n);
    return distinct;
  }
};

// Each<kSize>::Run(a, n) for every case of a batch, its loop laid out for
// the size of the test files (kSize; 0 for any other size), which is looked
// at once per batch.
template <template <int> class Each, int kSize>
__attribute__((target("avx2,bmi,bmi2,popcnt"), always_inline)) inline void EachCaseSized(
    const CaseArray* cases, int count, int n, int16_t* out) {
  for (int k = 0; k < count; ++k) out[k] = static_cast<int16_t>(Each<kSize>::Run(cases[k], n));
}

template <template <int> class Each>
__attribute__((target("avx2,bmi,bmi2,popcnt"), always_inline)) inline void EachCaseAvx2(
    const CaseArray* cases, int count, int n, int16_t* out) {
  switch (n) {
    case 6: return EachCaseSized<Each, 6>(cases, count, n, out);
    case 8: return EachCaseSized<Each, 8>(cases, count, n, out);
    case 10: return EachCaseSized<Each, 10>(cases, count, n, out);
    case 12: return EachCaseSized<Each, 12>(cases, count, n, out);
    case 14: return EachCaseSized<Each, 14>(cases, count, n, out);
    case 16: return EachCaseSized<Each, 16>(cases, count, n, out);
    case 18: return EachCaseSized<Each, 18>(cases, count, n, out);
    case 20: return EachCaseSized<Each, 20>(cases, count, n, out);
    case 22: return EachCaseSized<Each, 22>(cases, count, n, out);
    case 24: return EachCaseSized<Each, 24>(cases, count, n, out);
    default: return EachCaseSized<Each, 0>(cases, count, n, out);
  }
}

__attribute__((target("avx2,bmi,bmi2,popcnt"))) void BoundedScansAvx2(const CaseArray* cases,
                                                                      int count, int n,
                                                                      int16_t* out) {
  EachCaseAvx2<BoundedScanEach>(cases, count, n, out);
}

__attribute__((target("avx2,bmi,bmi2,popcnt"))) void EqualPairsAvx2(const CaseArray* cases,
                                                                    int count, int n,
                                                                    int16_t* out) {
  EachCaseAvx2<EqualPairsEach>(cases, count, n, out);
}

// n at least 1 (element 1 is read).
__attribute__((target("avx2,bmi,bmi2,popcnt"))) void DistinctPositiveAvx2(const CaseArray* cases,
                                                                          int count, int n,
                                                                          int16_t* out) {
  EachCaseAvx2<DistinctPositiveEach>(cases, count, n, out);
}

int DistinctOfSmallValues(const CaseArray& a, int n) {
  return used.popcount ? DistinctWithPopcount(a, n) : BySize<DistinctSmallValues>(n, a);
}
#else
int DistinctOfSmallValues(const CaseArray& a, int n) { return BySize<DistinctSmallValues>(n, a); }
#endif

// The distinct values of a case: the elements with no equal one before them.
int DistinctValues(const Values& x, int n) {
  uint32_t equal[kMaxSize];
  FindEqualMasks(x, n, equal);
  int distinct = 0;
  for (int i = 0; i < n; ++i) distinct += (equal[i] & ((uint32_t{1} << i) - 1)) == 0;
  return distinct;
}

// (n - c) / 2 + c for every n and c from 0 to 24 (c <= n), computed at
// start-up by the Real arithmetic of the literal form.
struct HalfTable {
  real::Real value[kMaxSize + 1][kMaxSize + 1];
};

HalfTable MakeHalfTable() {
  HalfTable t;
  for (int n = 0; n <= kMaxSize; ++n) {
    for (int c = 0; c <= n; ++c) {
      real::Real half =
          real::checked::RealDivide(real::RealFromInteger(n - c), real::RealFromInteger(2));
      t.value[n][c] = real::checked::RealAdd(half, real::RealFromInteger(c));
    }
  }
  return t;
}

const HalfTable halfTable = MakeHalfTable();

}  // namespace

void UseBaselineInstructions(bool baseline) {
#if defined(EXPERIMENT_X86_DISPATCH)
  used = baseline ? Extensions{false, false} : present;
#else
  (void)baseline;
#endif
}

namespace {

// The distinct values of each case of positive values; -1 for a case that
// holds 0 or a negative value. With every value positive, each round starts from the
// smallest value left, removes the elements equal to it and lowers the
// others by it, so the distinct values stay distinct and one goes per
// round, and every element ends as 0. A first value above 64 tells at once
// that the case is not of the small kind (as in a file of wider values).
void DistinctOfPositive(const CaseArray* cases, int count, int n, int16_t* out) {
#if defined(EXPERIMENT_X86_DISPATCH)
  if (used.avx2 && n >= 1) return DistinctPositiveAvx2(cases, count, n, out);
#endif
  for (int k = 0; k < count; ++k) {
    const CaseArray& a = cases[k];
    int distinct = -1;
    if (n >= 1 && static_cast<uint16_t>(a.element[1] - 1) < 64) {
      distinct = DistinctOfSmallValues(a, n);
    }
    if (distinct < 0) {
      const Values x = CopyValues(a, n);
      distinct = AllPositive(x, n) ? DistinctValues(x, n) : -1;
    }
    out[k] = static_cast<int16_t>(distinct);
  }
}

void BoundedScans(const CaseArray* cases, int count, int n, int16_t* c) {
#if defined(EXPERIMENT_X86_DISPATCH)
  if (used.avx2) return BoundedScansAvx2(cases, count, n, c);
  if (used.popcount) {
    for (int k = 0; k < count; ++k)
      c[k] = static_cast<int16_t>(BoundedScanWithPopcount(cases[k], n));
    return;
  }
#endif
  for (int k = 0; k < count; ++k) c[k] = static_cast<int16_t>(BoundedScan(cases[k], n));
}

// The equal pairs j < i of each case.
void EqualPairsOfEach(const CaseArray* cases, int count, int n, int16_t* out) {
#if defined(EXPERIMENT_X86_DISPATCH)
  if (used.avx2) return EqualPairsAvx2(cases, count, n, out);
#endif
  for (int k = 0; k < count; ++k) {
    const CaseArray& a = cases[k];
    int pairs;
    bool small = n >= 1 && static_cast<uint16_t>(a.element[1]) < 64;  // as in CountRounds
    if (!small || !BySize<PairsOfSmallValues>(n, a, &pairs)) {
      // Each equal pair j < i shows twice among the ordered pairs, and each
      // element once with itself.
      pairs = (EqualOrderedPairs(CopyValues(a, n), n) - n) / 2;
    }
    out[k] = static_cast<int16_t>(pairs);  // at most 276
  }
}

// The same for one case.
template <void (*OfEach)(const CaseArray*, int, int, int16_t*)>
int16_t OfOne(const CaseArray& a, int n) {
  int16_t result;
  OfEach(&a, 1, n, &result);
  return result;
}

}  // namespace

int16_t CountRounds(CaseArray& a, int n) {
  // A 0 or a negative value takes the rounds themselves.
  const int16_t distinct = OfOne<DistinctOfPositive>(a, n);
  if (distinct < 0) return literal::CountRounds(a, n);
  std::memset(a.element + 1, 0, sizeof(int16_t) * static_cast<size_t>(n));
  return distinct;
}

void CountRoundsOfEach(const CaseArray* cases, int count, int n, int16_t* rounds) {
  DistinctOfPositive(cases, count, n, rounds);
  for (int k = 0; k < count; ++k) {
    if (rounds[k] < 0) {
      CaseArray work = cases[k];
      rounds[k] = literal::CountRounds(work, n);
    }
  }
}

int16_t CountRoundsOf(const CaseArray& a, int n) { return OfOne<CountRoundsOfEach>(a, n); }

int16_t BoundedPairScan(const CaseArray& a, int n) { return OfOne<BoundedScans>(a, n); }

real::Real PairHalfCount(const CaseArray& a, int n) {
  return halfTable.value[n][BoundedPairScan(a, n)];  // 0 <= c <= n
}

void PairHalfHalvesOfEach(const CaseArray* cases, int count, int n, int16_t* halves) {
  BoundedScans(cases, count, n, halves);
  for (int k = 0; k < count; ++k) halves[k] = static_cast<int16_t>(n + halves[k]);
}

int PairHalfHalves(const CaseArray& a, int n) { return OfOne<PairHalfHalvesOfEach>(a, n); }

void PairDivCountOfEach(const CaseArray* cases, int count, int n, int16_t* counts) {
  BoundedScans(cases, count, n, counts);
  for (int k = 0; k < count; ++k) {
    const int c = counts[k];
    counts[k] = Wrap16(c + (n - c) / 2);  // n - c >= 0, so the division rounds down
  }
}

int16_t PairDivCount(const CaseArray& a, int n) { return OfOne<PairDivCountOfEach>(a, n); }

void PairScanCountOfEach(const CaseArray* cases, int count, int n, int16_t* counts) {
  EqualPairsOfEach(cases, count, n, counts);
  for (int k = 0; k < count; ++k) counts[k] = Wrap16(n - counts[k]);
}

int16_t PairScanCount(const CaseArray& a, int n) { return OfOne<PairScanCountOfEach>(a, n); }

}  // namespace experiment
