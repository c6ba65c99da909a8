// The test files of the experiment programs: one per case size, the sizes
// 6, 8, ..., 24, the file of size n named "t.<n>". The driver, the size
// switch of the batch kernels, gentests, expreport and the benchmarks take
// both from here. No inline code: the instruction-set forms include it.
#pragma once

#include <cstdint>

#include "experiment/case_array.h"

namespace experiment {

constexpr int kFirstSize = 6;
constexpr int kLastSize = 24;
constexpr int kSizeStep = 2;
constexpr int kSizeCount = (kLastSize - kFirstSize) / kSizeStep + 1;  // 10 files
static_assert(kLastSize <= kMaxSize, "every test file's cases fit a case array");

// The name of the test file of a size: "t." and the size in decimal.
struct TestFileName {
  char text[8];  // NUL after the name
  uint8_t length;
};

// size 0..99999.
TestFileName TestFileNameOf(int size);

}  // namespace experiment
