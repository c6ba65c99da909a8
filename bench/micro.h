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

// A benchmark that calls op(i) once per iteration with i walking the
// operand arrays.
template <class Op>
void RegisterWalk(const std::string& name, Op op) {
  benchmark::RegisterBenchmark(name.c_str(), [op](benchmark::State& state) {
    size_t i = 0;
    for (auto _ : state) {
      op(i);
      i = Next(i);
    }
  });
}

}  // namespace bench
