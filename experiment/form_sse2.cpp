// The measures' SSE2 form, for an x86-64 processor without the popcount
// instruction (each popcount a call of the run-time library's loop).
#include "experiment/forms.h"
#include "experiment/sse2_steps.h"

namespace experiment {

const MeasureForm kSse2Form = {"sse2", Sse2::DistinctPositiveBatch, Sse2::BoundedScanBatch,
                               Sse2::EqualPairsBatch, Sse2::AllCountsBatch};

}  // namespace experiment
