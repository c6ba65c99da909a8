// The one switch over the case size of the batch kernels: a batch holds
// cases of one size, which is looked at once, so that each case's loops
// are laid out in full for the sizes of the test files. File-local (an
// unnamed namespace) in every form that includes it (forms.h).
#pragma once

#include <cstdint>

#include "experiment/case_array.h"
#include "experiment/test_files.h"

namespace experiment {
namespace {

template <template <int> class Case, int kSize, class Out>
inline __attribute__((always_inline)) void RunSized(const CaseArray* cases, int count, int n,
                                                    Out* out) {
  for (int k = 0; k < count; ++k) out[k] = static_cast<Out>(Case<kSize>::Run(cases[k], n));
}

// Case<kSize>::Run(a, n) for every case of the batch, into out (a 16-bit
// count, or a record of counts, per case): kSize is n for the sizes of the
// test files (test_files.h), and 0 (loops over n) for any other size. One
// compare per size from kSize on, which the compiler may turn into a jump
// table: once per batch either way.
template <template <int> class Case, int kSize = kFirstSize, class Out>
inline __attribute__((always_inline)) void RunBatch(const CaseArray* cases, int count, int n,
                                                    Out* out) {
  if constexpr (kSize > kLastSize) {
    RunSized<Case, 0>(cases, count, n, out);
  } else if (n == kSize) {
    RunSized<Case, kSize>(cases, count, n, out);
  } else {
    RunBatch<Case, kSize + kSizeStep>(cases, count, n, out);
  }
}

}  // namespace
}  // namespace experiment
