// The measures' plain form: the steps of the baseline forms as loops over
// the elements, one comparison at a time. It runs on every processor and
// is the only form where the build knows no vector instructions.
#include "experiment/baseline_form.h"
#include "experiment/forms.h"

namespace experiment {
namespace {

struct PlainSteps {
  static void FindEqualMasks(const Values& x, int n, uint32_t* equal) {
    for (int i = 0; i < n; ++i) {
      uint32_t m = 0;
      for (int j = 0; j < n; ++j) m |= uint32_t{j != i && x.v[j] == x.v[i]} << j;
      equal[i] = m;
    }
  }

  static int FindEqualMasksCounting(const Values& x, int n, uint32_t* equal) {
    int pairs = 0;
    for (int i = 0; i < n; ++i) {
      uint32_t m = 0;
      for (int j = 0; j < n; ++j) {
        const bool same = x.v[j] == x.v[i];
        m |= uint32_t{same && j != i} << j;
        pairs += same;
      }
      equal[i] = m;
    }
    return pairs;
  }

  static int EqualOrderedPairs(const Values& x, int n) {
    int pairs = 0;
    for (int i = 0; i < n; ++i)
      for (int j = 0; j < n; ++j) pairs += x.v[i] == x.v[j];
    return pairs;
  }

  static bool AllPositive(const Values& x, int n) {
    bool positive = true;
    for (int i = 0; i < n; ++i) positive &= x.v[i] > 0;
    return positive;
  }
};

using Plain = BaselineForm<PlainSteps>;

}  // namespace

const MeasureForm kPlainForm = {"plain", Plain::DistinctPositiveBatch, Plain::BoundedScanBatch,
                                Plain::EqualPairsBatch, Plain::AllCountsBatch};

}  // namespace experiment
