// The Real totals (see totals.h): the halves turned into Reals only when
// asked for, or once their sum would pass the limit.
#include "experiment/totals.h"

#include "real/checked.h"

namespace experiment {

namespace {
real::Real HalfOf(int32_t halves) {
  return real::checked::RealDivide(real::RealFromInteger(halves), real::RealFromInteger(2));
}
}  // namespace

void HalvesTotal::AddAsReal(int halves) {
  if (!inReals_) {
    real_ = HalfOf(halves_);
    inReals_ = true;
  }
  real_ = real::checked::RealAdd(real_, HalfOf(halves));
}

real::Real HalvesTotal::Total() const { return inReals_ ? real_ : HalfOf(halves_); }

real::Real AverageOf(real::Real total) {
  return real::checked::RealDivide(total, real::RealFromInteger(100));
}

}  // namespace experiment
