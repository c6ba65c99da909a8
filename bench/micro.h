// The micro benchmarks' registration, one function per file, called by
// micro_main.cpp in the order in which the summary lists them. A benchmark
// is named "<operation>/<implementation>", the implementation Real (this
// project), double (the hardware, or the C library where no double form
// exists) or MPFR40 (GNU MPFR at 40 bits), and times one operation per
// iteration, so that the summary can set the implementations side by side.
#pragma once

#include <benchmark/benchmark.h>

#include <string>

#include "bench/operands.h"

namespace bench {

void RegisterRealBenchmarks();
void RegisterTextioBenchmarks();
void RegisterMeasureBenchmarks();

// A benchmark that calls op(i) once per iteration, i walking the
// operand arrays a lap per batch.
template <class Op>
void RegisterWalk(const std::string& name, Op op) {
  benchmark::RegisterBenchmark(name.c_str(), [op](benchmark::State& state) {
    Op local = op;  // a local whose address never escapes stays in registers
    // One lap of the operand arrays per batch.
    while (state.KeepRunningBatch(kOperands)) {
      for (size_t i = 0; i < kOperands; ++i) local(i);
    }
  });
}

// A benchmark of a binary operation that calls op(i, j) once per iteration:
// i walks the first operand array, j the second at an offset that moves on
// by an odd step after each lap, so that a pair comes back only after 4096
// laps. With one fixed pairing the branch predictors of current processors
// learn the lap's outcomes by heart, and branchy code looks faster than it
// is on data that never repeat.
template <class Op>
void RegisterPairWalk(const std::string& name, Op op) {
  benchmark::RegisterBenchmark(name.c_str(), [op](benchmark::State& state) {
    Op local = op;  // a local whose address never escapes stays in registers
    size_t offset = 0;
    // One lap per batch: the loop around the operation is an index and a
    // compare, the same for every implementation.
    while (state.KeepRunningBatch(kOperands)) {
      for (size_t i = 0; i < kOperands; ++i) local(i, (i + offset) & (kOperands - 1));
      offset = (offset + 1237) & (kOperands - 1);
    }
  });
}

}  // namespace bench
