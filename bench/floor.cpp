// The reading floor of bench/scale.sh: the experiment driver, reading the
// test files exactly as the four programs do, with the cheapest measure
// there is, the wrapped sum of a case's values. What a program takes beyond
// this run is the cost of its measure.
#include "experiment/driver.h"
#include "real/int16.h"

namespace {
void SumsOfValues(const experiment::CaseArray* cases, int count, int n, int16_t* sums,
                  const experiment::MeasureForm&) {
  for (int k = 0; k < count; ++k) {
    int16_t sum = 0;
    for (int i = 1; i <= n; ++i) sum = real::Wrap16(sum + cases[k].element[i]);
    sums[k] = sum;
  }
}
}  // namespace

int main() { experiment::RunProgram({experiment::CountKind::kWhole, SumsOfValues}); }
