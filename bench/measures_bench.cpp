// The four measures on cases of size 24, one by one and all four in one
// pass: values 1..10 as gentests writes them by default, and for
// CountRounds also values 1..32767, whose cases of mostly distinct values
// take the most rounds. One case per iteration.
#include "bench/micro.h"
#include "experiment/measures.h"

namespace bench {
namespace {

using experiment::CaseArray;
constexpr int kSize = 24;

std::vector<CaseArray> RandomCases(uint64_t seed, int high) {
  std::mt19937_64 gen(seed);
  std::vector<CaseArray> cases(kOperands);
  for (CaseArray& c : cases) {
    for (int i = 1; i <= kSize; ++i) c.element[i] = static_cast<int16_t>(1 + gen() % high);
  }
  return cases;
}

struct Cases {
  std::vector<CaseArray> small = RandomCases(8, 10);
  std::vector<CaseArray> wide = RandomCases(9, 32767);
};

Cases& Data() {
  static Cases data;
  return data;
}

}  // namespace

void RegisterMeasureBenchmarks() {
  Cases& d = Data();
  RegisterWalk("CountRounds/Real", [&d](size_t i) {
    CaseArray work = d.small[i];  // the rounds change the elements
    benchmark::DoNotOptimize(experiment::CountRounds(work, kSize));
  });
  RegisterWalk("CountRounds-wide/Real", [&d](size_t i) {
    CaseArray work = d.wide[i];
    benchmark::DoNotOptimize(experiment::CountRounds(work, kSize));
  });
  RegisterWalk("PairHalfCount/Real", [&d](size_t i) {
    benchmark::DoNotOptimize(experiment::PairHalfCount(d.small[i], kSize));
  });
  RegisterWalk("PairDivCount/Real", [&d](size_t i) {
    benchmark::DoNotOptimize(experiment::PairDivCount(d.small[i], kSize));
  });
  RegisterWalk("PairScanCount/Real", [&d](size_t i) {
    benchmark::DoNotOptimize(experiment::PairScanCount(d.small[i], kSize));
  });
  RegisterWalk("AllCounts/Real", [&d](size_t i) {
    int16_t rounds, halves, pairDiv, pairScan;
    experiment::AllCountsBatch(&d.small[i], 1, kSize, {&rounds, &halves, &pairDiv, &pairScan});
    benchmark::DoNotOptimize(rounds + halves + pairDiv + pairScan);
  });
}

}  // namespace bench
