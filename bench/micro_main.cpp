// Runs the micro benchmarks (Google Benchmark's own flags apply, e.g.
// --benchmark_filter=RealAdd) and ends with a summary: per operation the
// time of each implementation in ns and the ratios, all from this one run.
// With repetitions the summary takes each benchmark's median; with random
// interleaving the repetitions of all benchmarks are run in a shuffled
// order, so that a drift of the machine's speed touches every figure alike.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "bench/micro.h"

namespace {

// The console reporter that also keeps each benchmark's time per iteration.
class SummaryReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
      bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
      if (run.error_occurred || (run.run_type != Run::RT_Iteration && !median)) continue;
      std::string name = run.run_name.function_name;
      size_t slash = name.find('/');
      if (slash == std::string::npos) continue;
      std::string op = name.substr(0, slash);
      std::string impl = name.substr(slash + 1);
      // Listed in the order of registration, whatever order they ran in.
      auto place = std::find_if(order_.begin(), order_.end(),
                                [&op](const auto& entry) { return entry.second == op; });
      if (place == order_.end()) {
        order_.emplace_back(run.family_index, op);
      } else {
        place->first = std::min(place->first, run.family_index);
      }
      auto& slot = times_[op][impl];
      // A median replaces the single runs; single runs keep the last.
      if (median || !hasMedian_[name]) slot = run.GetAdjustedCPUTime();
      if (median) hasMedian_[name] = true;
    }
  }

  void PrintSummary() {
    std::sort(order_.begin(), order_.end());
    std::printf("\n%-22s %10s %10s %10s %10s %12s %14s\n", "operation (ns per op)", "Real",
                "double", "MPFR40", "reference", "MPFR40/Real", "Real/baseline");
    for (const auto& [index, op] : order_) {
      const auto& t = times_.at(op);
      auto cell = [&t](const char* impl) {
        auto it = t.find(impl);
        return it == t.end() ? -1.0 : it->second;
      };
      double real = cell("Real"), dbl = cell("double"), mpfr = cell("MPFR40"),
             ref = cell("reference");
      double baseline = dbl > 0 ? dbl : ref;
      std::printf("%-22s %10s %10s %10s %10s %12s %14s\n", op.c_str(), Ns(real).c_str(),
                  Ns(dbl).c_str(), Ns(mpfr).c_str(), Ns(ref).c_str(), Ratio(mpfr, real).c_str(),
                  Ratio(real, baseline).c_str());
    }
    std::printf(
        "double: the hardware's double, or the C/C++ library where the operation has no\n"
        "double form (strtod, std::from_chars, snprintf); reference: bench/line_reader.h.\n");
  }

 private:
  static std::string Ns(double v) {
    if (v < 0) return "-";
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", v);
    return text;
  }
  static std::string Ratio(double x, double y) {
    if (x < 0 || y <= 0) return "-";
    char text[32];
    std::snprintf(text, sizeof text, "%.2fx", x / y);
    return text;
  }

  std::vector<std::pair<int64_t, std::string>> order_;  // first family index, operation
  std::map<std::string, std::map<std::string, double>> times_;
  std::map<std::string, bool> hasMedian_;
};

}  // namespace

int main(int argc, char** argv) {
  bench::RegisterRealBenchmarks();
  bench::RegisterTextioBenchmarks();
  bench::RegisterMeasureBenchmarks();
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  SummaryReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  reporter.PrintSummary();
  benchmark::Shutdown();
  return 0;
}
