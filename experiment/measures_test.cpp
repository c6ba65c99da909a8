// The measures over chosen cases: the worked examples, the wrap-around of
// 16-bit values, cases with zeros and negative values, and a guard that no
// element outside 1..n is read or written.
#include "experiment/measures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <initializer_list>
#include <vector>

namespace experiment {
namespace {

constexpr int16_t kCanary = 0x5A5A;

// A case in elements 1..n; element 0 and the elements above n hold a
// canary value that would change any count that looked at them.
CaseArray Case(std::initializer_list<int> values) {
  CaseArray a;
  for (int16_t& e : a.element) e = kCanary;
  int i = 1;
  for (int v : values) a.element[i++] = static_cast<int16_t>(v);
  return a;
}

void ExpectCanariesKept(const CaseArray& a, int n) {
  EXPECT_EQ(a.element[0], kCanary);
  for (int i = n + 1; i <= kMaxSize; ++i) EXPECT_EQ(a.element[i], kCanary) << i;
}

TEST(CountRounds, CountsTheRounds) {
  struct Row {
    std::vector<int> values;
    int16_t rounds;
  };
  const Row rows[] = {
      // positive values: the number of distinct values
      {{5, 3, 5, 5, 1, 3}, 3},
      {{1, 2, 3, 4, 5, 6}, 6},
      {{7, 7, 7, 7, 7, 7}, 1},
      {{32767, 1, 32767, 1, 2, 2}, 3},
      {{63, 62, 1, 1, 1, 63}, 3},
      {{33, 1, 33, 1, 2, 34}, 4},
      {{63, 1, 63, 2, 64, 1}, 4},
      {{64, 128, 64, 200, 1000, 128}, 4},
      // zeros: a round with no nonzero start value does not count
      {{0, 0, 0, 0, 0, 0}, 0},
      {{5, 0, 0, 0, 0, 0}, 1},
      {{0, 0, 4, 0, 2, 0}, 2},
      // a negative start value is subtracted from everything at or above it
      {{-3, 2, 5, 0, 0, 0}, 4},
      {{-32768, 1, 0, 0, 0, 0}, 2},
      {{-1, -1, -1, -1, -1, -1}, 1},
      {{-5, -2, -9, 3, 0, 1}, 5},
  };
  for (const Row& row : rows) {
    CaseArray a = Case({});
    int n = static_cast<int>(row.values.size());
    for (int i = 0; i < n; ++i) a.element[i + 1] = static_cast<int16_t>(row.values[i]);
    EXPECT_EQ(CountRounds(a, n), row.rounds) << "case starting " << row.values[0];
    ExpectCanariesKept(a, n);
    // Positive values are all removed in the end.
    if (*std::min_element(row.values.begin(), row.values.end()) > 0) {
      for (int i = 1; i <= n; ++i) EXPECT_EQ(a.element[i], 0) << "case starting " << row.values[0];
    }
  }
}

TEST(CountRounds, EndsWithinNRoundsOnAnyValues) {
  // Every round removes at least one element, whatever the values.
  uint32_t state = 12345;
  for (int trial = 0; trial < 20000; ++trial) {
    int n = 6 + 2 * (trial % 10);
    CaseArray a = Case({});
    for (int i = 1; i <= n; ++i) {
      state = state * 1103515245u + 12345u;
      int16_t v = static_cast<int16_t>(state >> 16);
      if (trial % 3 == 0) v = static_cast<int16_t>(v % 4);  // many zeros and repeats
      a.element[i] = v;
    }
    int16_t rounds = CountRounds(a, n);
    ASSERT_GE(rounds, 0);
    ASSERT_LE(rounds, n);
    ExpectCanariesKept(a, n);
  }
}

TEST(FindMinPositive, StartsAtTheFirstNonzero) {
  EXPECT_EQ(FindMinPositive(Case({5, 3, 5, 5, 1, 3}), 6), 1);
  EXPECT_EQ(FindMinPositive(Case({0, 0, 0, 0, 0, 0}), 6), 0);
  EXPECT_EQ(FindMinPositive(Case({0, -4, 2, 0, 0, 0}), 6), -4);  // negative start stays
  EXPECT_EQ(FindMinPositive(Case({0, 9, -4, 2, 0, 0}), 6), 2);
}

TEST(PairMeasures, WorkedCases) {
  struct Row {
    std::vector<int> values;
    int16_t bounded;
    int twiceHalf;  // PairHalfCount times two
    int16_t div;
    int16_t scan;
  };
  const std::vector<int> equal24(24, 7);
  const Row rows[] = {
      {{5, 3, 5, 5, 1, 3}, 1, 7, 3, 2},
      {{1, 1, 2, 2, 3, 3}, 2, 8, 4, 3},
      {{1, 2, 3, 4, 5, 6}, 6, 12, 6, 6},
      {{7, 7, 7, 7, 7, 7}, 0, 6, 3, -9},
      {{4, 1, 4, 1, 4, 1}, 0, 6, 3, 0},
      {{0, 0, 0, 0, 0, 0}, 0, 6, 3, -9},
      {{-1, 40000 - 65536, -25536, 0, 0, 1}, 3, 9, 4, 4},
      {equal24, 0, 24, 12, -252},
  };
  for (const Row& row : rows) {
    CaseArray a = Case({});
    int n = static_cast<int>(row.values.size());
    for (int i = 0; i < n; ++i) a.element[i + 1] = static_cast<int16_t>(row.values[i]);
    const CaseArray before = a;
    EXPECT_EQ(BoundedPairScan(a, n), row.bounded) << row.values[0];
    real::Real twice = real::RealMultiply(PairHalfCount(a, n), real::RealFromInteger(2)).value;
    EXPECT_EQ(twice, real::RealFromInteger(row.twiceHalf)) << row.values[0];
    EXPECT_EQ(PairDivCount(a, n), row.div) << row.values[0];
    EXPECT_EQ(PairScanCount(a, n), row.scan) << row.values[0];
    for (int i = 0; i <= kMaxSize; ++i) EXPECT_EQ(a.element[i], before.element[i]);  // unchanged
  }
}

}  // namespace
}  // namespace experiment
