// The batch kernels of the forms on the baseline instructions (the plain
// loops, SSE2 with and without popcount), written once over the three
// steps in which those forms differ, given as a class Steps:
//   static void FindEqualMasks(const Values& x, int n, uint32_t* equal):
//     bit j of equal[i] set when x.v[j] equals x.v[i], for j != i (bits
//     from n on may be set too, and every use cuts them off);
//   static int EqualOrderedPairs(const Values& x, int n): the ordered pairs
//     (i, j) below n with x.v[i] == x.v[j], the pairs (i, i) included;
//   static int FindEqualMasksCounting(const Values& x, int n, uint32_t* equal):
//     FindEqualMasks, returning EqualOrderedPairs from the same compares;
//   static bool AllPositive(const Values& x, int n).
// Cases of small values, the common kind, count pairs and distinct values
// by value instead; the three counts in one pass come from one set of
// masks. Everything is file-local to the form that includes it.
#pragma once

#include <cstdint>
#include <cstring>

#include "experiment/case_array.h"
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

// The distinct values of a case of values 1..64 (the common kind of test
// file) from the set of values seen; -1 for any other case.
template <int kSize>
inline int DistinctSmallCase(const CaseArray& a, int n) {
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

// The equal pairs j < i of a case of values 0..63 (the common kind of test
// file), from a count of each value so far; -1 for a case holding any
// other value.
template <int kSize>
inline int PairsSmallCase(const CaseArray& a, int n) {
  const int size = kSize > 0 ? kSize : n;
  uint8_t seen[64] = {};
  unsigned outside = 0;  // any bit above 5 of any value
  int pairs = 0;
#pragma GCC unroll 24
  for (int j = 1; j <= size; ++j) {
    unsigned v = static_cast<uint16_t>(a.element[j]);
    outside |= v;
    pairs += seen[v & 63]++;
  }
  return outside <= 63 ? pairs : -1;
}

// The bounded scan over the masks: c starts at n and each step lowers it by
// the equal elements among the first c (so never by a lane from n on). It
// is held as s = 32 - c (8..32), with the masks moved to bits 32..55, so
// that shifting a mask left by s keeps exactly its bits below c and a step
// is a shift, a popcount and an add.
inline int ScanMasks(const uint32_t* equal, int n) {
  int s = 32 - n;
  for (int i = 0; i < n; ++i) s += __builtin_popcountll((uint64_t{equal[i]} << 32) << s);
  return 32 - s;
}

template <class Steps>
struct BaselineForm {
  // With every value positive, each round of CountRounds starts from the
  // smallest value left, removes the elements equal to it and lowers the
  // others by it, so the distinct values stay distinct and one goes per
  // round. A first value above 64 tells at once that the case is not of
  // the small kind (as in a file of wider values).
  template <int kSize>
  struct DistinctPositiveCase {
    static int Run(const CaseArray& a, int n) {
      int distinct = -1;
      if (static_cast<uint16_t>(a.element[1] - 1) < 64) distinct = DistinctSmallCase<kSize>(a, n);
      if (distinct >= 0) return distinct;
      const Values x = CopyValues(a, n);
      if (!Steps::AllPositive(x, n)) return -1;
      // The elements with no equal one before them.
      uint32_t equal[kMaxSize];
      Steps::FindEqualMasks(x, n, equal);
      distinct = 0;
      for (int i = 0; i < n; ++i) distinct += (equal[i] & ((uint32_t{1} << i) - 1)) == 0;
      return distinct;
    }
  };

  // The masks come from the compares for every case: a table of masks by
  // value, for small values, is slower, its updates waiting on one another
  // through memory.
  template <int kSize>
  struct BoundedScanCase {
    static int Run(const CaseArray& a, int n) {
      uint32_t equal[kMaxSize];
      Steps::FindEqualMasks(CopyValues(a, n), n, equal);
      return ScanMasks(equal, n);
    }
  };

  template <int kSize>
  struct EqualPairsCase {
    static int Run(const CaseArray& a, int n) {
      int pairs = -1;
      if (static_cast<uint16_t>(a.element[1]) < 64) pairs = PairsSmallCase<kSize>(a, n);
      if (pairs >= 0) return pairs;
      // Each equal pair j < i shows twice among the ordered pairs, and each
      // element once with itself.
      return (Steps::EqualOrderedPairs(CopyValues(a, n), n) - n) / 2;
    }
  };

  // All three from one set of masks: the equal elements before element i
  // are its equal pairs j < i, and none means that it is the first of its
  // value, one of the distinct ones. With the popcount instruction the
  // pairs are counted in the masks; without it (where each popcount is a
  // call) with the compares that find them.
  template <int kSize>
  struct AllCountsCase {
    static CaseCounts Run(const CaseArray& a, int n) {
      const int size = kSize > 0 ? kSize : n;
      const Values x = CopyValues(a, size);
      uint32_t equal[kMaxSize];
      int pairs = 0, firsts = 0;
#ifdef __POPCNT__
      Steps::FindEqualMasks(x, size, equal);
      for (int i = 0; i < size; ++i) {
        const uint32_t before = equal[i] & ((uint32_t{1} << i) - 1);
        pairs += __builtin_popcount(before);
        firsts += before == 0;
      }
#else
      pairs = (Steps::FindEqualMasksCounting(x, size, equal) - size) / 2;
      for (int i = 0; i < size; ++i) firsts += (equal[i] & ((uint32_t{1} << i) - 1)) == 0;
#endif
      const int distinct = Steps::AllPositive(x, size) ? firsts : -1;
      return {static_cast<int16_t>(distinct), static_cast<int16_t>(ScanMasks(equal, size)),
              static_cast<int16_t>(pairs)};
    }
  };

  static void DistinctPositiveBatch(const CaseArray* cases, int count, int n, int16_t* out) {
    RunBatch<DistinctPositiveCase>(cases, count, n, out);
  }
  static void BoundedScanBatch(const CaseArray* cases, int count, int n, int16_t* out) {
    RunBatch<BoundedScanCase>(cases, count, n, out);
  }
  static void EqualPairsBatch(const CaseArray* cases, int count, int n, int16_t* out) {
    RunBatch<EqualPairsCase>(cases, count, n, out);
  }
  static void AllCountsBatch(const CaseArray* cases, int count, int n, CaseCounts* out) {
    RunBatch<AllCountsCase>(cases, count, n, out);
  }
};

}  // namespace
}  // namespace experiment
