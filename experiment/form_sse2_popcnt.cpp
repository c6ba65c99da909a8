// The measures' SSE2 form compiled with the popcount instruction (-mpopcnt,
// this file only), which shortens each step of the bounded scan.
#include "experiment/forms.h"
#include "experiment/sse2_steps.h"

namespace experiment {

const MeasureForm kSse2PopcountForm = {"sse2+popcnt", Sse2::DistinctPositiveBatch,
                                       Sse2::BoundedScanBatch, Sse2::EqualPairsBatch,
                                       Sse2::AllCountsBatch};

}  // namespace experiment
