// The totals of the experiment programs that are Reals: pairhalf's total
// of counts in halves, and the figure of a size, the total divided by 100.
// No I/O; a Real overflow ends the run through real/checked.h.
#pragma once

#include <cstdint>

#include "real/real.h"

namespace experiment {

// The Real total of counts of 0 to 48 halves, the same Real as adding the
// halves' Reals (exact halves, 0 to 24) one by one with RealAdd from zero.
//
// Why it is the same: let H be the halves so far, the exact sum H / 2. As
// long as H / 2 < 2^39, each RealAdd is exact. Its operands are multiples of
// 1/2 below 2^39, so the larger one's significand step is at most 1/2 and
// aligning the smaller one to it shifts out only zero bits; the exact sum,
// a multiple of 1/2 below 2^39, fits the 40-bit significand, so its 8 guard
// bits are 0 and the rounding (add 128, cut them) leaves it unchanged. So
// the Real sum is H / 2 exactly, which RealFromInteger(H) (exact below
// 2^31) divided by 2 (exact, a power of two) gives too. H is kept below
// `limit` (at most 2^30, far below both bounds); a count that would pass it
// turns the total into that Real, and the counts from there on are added
// as Reals one by one, as the plain sum does.
//
// A plain record, changed only through AddHalves and AddEachHalves after
// it starts at zero; `limit` may be set lower before the first count (the
// tests move the switch to Reals that way).
struct HalvesTotal {
  static constexpr int32_t kLimit = int32_t{1} << 30;
  int32_t limit = kLimit;
  int32_t halves = 0;    // the sum while it is kept in halves
  bool inReals = false;  // true once the sum has become the Real `reals`
  real::Real reals;
};

// Adds a count of `halves` halves.
void AddHalves(HalvesTotal& total, int halves);

// AddHalves(total, halves[k]) for k from 0 to count - 1: at once while no
// count on the way can pass the limit.
inline void AddEachHalves(HalvesTotal& total, const int16_t* halves, int count) {
  int64_t sum = 0, rise = 0;  // rise: the most any part of the way can add
  for (int k = 0; k < count; ++k) {
    sum += halves[k];
    rise += halves[k] > 0 ? halves[k] : 0;
  }
  if (!total.inReals && total.halves + rise <= total.limit) {
    total.halves = static_cast<int32_t>(total.halves + sum);
  } else {
    for (int k = 0; k < count; ++k) AddHalves(total, halves[k]);
  }
}

// The Real sum of the counts added so far.
real::Real TotalOf(const HalvesTotal& total);

// The figure of a size: the total divided by the Real 100, which the line
// shows with WriteFixed(figure, 6, 2).
real::Real AverageOf(real::Real total);

}  // namespace experiment
