// The reading floor of bench/scale.sh: the experiment driver, reading the
// test files exactly as the four programs do, with the cheapest measure
// there is, the wrapped sum of a case's values. What a program takes beyond
// this run is the cost of its measure.
#include "experiment/driver.h"

namespace {
int16_t SumOfValues(const experiment::CaseArray& a, int n) {
  int16_t sum = 0;
  for (int i = 1; i <= n; ++i) sum = experiment::Wrap16(sum + a.element[i]);
  return sum;
}
}  // namespace

int main() { experiment::RunProgram({SumOfValues, nullptr}); }
