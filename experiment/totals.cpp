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

void AddHalves(HalvesTotal& total, int halves) {
  if (!total.inReals && total.halves <= total.limit - halves) {
    total.halves += halves;
    return;
  }
  if (!total.inReals) {
    total.reals = HalfOf(total.halves);
    total.inReals = true;
  }
  total.reals = real::checked::RealAdd(total.reals, HalfOf(halves));
}

real::Real TotalOf(const HalvesTotal& total) {
  return total.inReals ? total.reals : HalfOf(total.halves);
}

real::Real AverageOf(real::Real total) {
  return real::checked::RealDivide(total, real::RealFromInteger(100));
}

}  // namespace experiment
