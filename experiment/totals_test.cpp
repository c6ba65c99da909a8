// The total of counts in halves is the Real sum of the counts.
#include "experiment/totals.h"

#include <gtest/gtest.h>

#include "experiment/measures.h"
#include "real/checked.h"

namespace experiment {
namespace {

// The total of pairhalf's counts as halves against the plain sum of their
// Reals, case by case from zero, with the switch to Reals anywhere (the
// limit) and without it; on cases of every kind, so that every count from
// 6 halves to 48 comes. The counts also go in batches of 1 to 33 to AddEachHalves,
// which must give the same total at the end of every batch.
TEST(HalvesTotal, GivesTheRealSumOfTheCounts) {
  uint32_t seed = 1;
  auto next = [&seed] {
    seed = seed * 1103515245u + 12345u;
    return seed >> 8;
  };
  for (int32_t limit : {0, 1, 47, 48, 1000, 100000, HalvesTotal::kLimit}) {
    HalvesTotal total, batched;
    total.limit = batched.limit = limit;
    int16_t batch[33];
    int inBatch = 0, batchSize = 1;
    real::Real sum;
    for (int k = 0; k < 20000; ++k) {
      const int n = 6 + 2 * static_cast<int>(next() % 10);
      const int spread = 1 + static_cast<int>(next() % 30);
      CaseArray a;
      for (int i = 1; i <= n; ++i) a.element[i] = static_cast<int16_t>(next() % spread);
      AddHalves(total, PairHalfHalves(a, n));
      sum = real::checked::RealAdd(sum, literal::PairHalfCount(a, n));
      batch[inBatch++] = static_cast<int16_t>(PairHalfHalves(a, n));
      if (inBatch == batchSize || k == 19999) {
        AddEachHalves(batched, batch, inBatch);
        ASSERT_EQ(TotalOf(batched).bits, sum.bits) << "limit " << limit << ", batch to case " << k;
        inBatch = 0;
        batchSize = batchSize % 33 + 1;
      }
      if (k % 997 == 0 || k < 50) {
        ASSERT_EQ(TotalOf(total).bits, sum.bits) << "limit " << limit << ", case " << k;
      }
    }
    EXPECT_EQ(TotalOf(total).bits, sum.bits) << "limit " << limit;
  }
}

}  // namespace
}  // namespace experiment
