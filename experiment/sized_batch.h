// The one switch over the case size of the batch kernels: a batch holds
// cases of one size, which is looked at once, so that each case's loops
// are laid out in full for the sizes of the test files. File-local (an
// unnamed namespace) in every form that includes it, so that it is
// compiled with that form's instructions and with no other's.
#pragma once

#include <cstdint>

#include "experiment/case_array.h"

namespace experiment {
namespace {

template <template <int> class Case, int kSize>
inline __attribute__((always_inline)) void RunSized(const CaseArray* cases, int count, int n,
                                                    int16_t* out) {
  for (int k = 0; k < count; ++k) out[k] = static_cast<int16_t>(Case<kSize>::Run(cases[k], n));
}

// Case<kSize>::Run(a, n) for every case of the batch: kSize is n for the
// sizes 6, 8, ..., 24, and 0 (loops over n) for any other size.
template <template <int> class Case>
inline __attribute__((always_inline)) void RunBatch(const CaseArray* cases, int count, int n,
                                                    int16_t* out) {
  switch (n) {
    case 6: return RunSized<Case, 6>(cases, count, n, out);
    case 8: return RunSized<Case, 8>(cases, count, n, out);
    case 10: return RunSized<Case, 10>(cases, count, n, out);
    case 12: return RunSized<Case, 12>(cases, count, n, out);
    case 14: return RunSized<Case, 14>(cases, count, n, out);
    case 16: return RunSized<Case, 16>(cases, count, n, out);
    case 18: return RunSized<Case, 18>(cases, count, n, out);
    case 20: return RunSized<Case, 20>(cases, count, n, out);
    case 22: return RunSized<Case, 22>(cases, count, n, out);
    case 24: return RunSized<Case, 24>(cases, count, n, out);
    default: return RunSized<Case, 0>(cases, count, n, out);
  }
}

}  // namespace
}  // namespace experiment
