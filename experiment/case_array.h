// The case of a measure: elements 1..n of a 16-bit array, n from 1 to 24.
// A header of its own, with no function in it, so that the forms may
// include it (forms.h).
#pragma once

#include <cstdint>

namespace experiment {

constexpr int kMaxSize = 24;

// Elements 1..24; element 0 is unused so that indices read as in the text.
struct CaseArray {
  int16_t element[kMaxSize + 1] = {};
};

}  // namespace experiment
