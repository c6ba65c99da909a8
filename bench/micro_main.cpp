// Runs the micro benchmarks (Google Benchmark's own flags apply, e.g.
// --benchmark_filter=RealAdd) and ends with a summary: per operation the
// time of each implementation in ns and the ratios, all from this one run.
#include <benchmark/benchmark.h>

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
      if (run.error_occurred || run.run_type != Run::RT_Iteration) continue;
      std::string name = run.benchmark_name();
      size_t slash = name.find('/');
      if (slash == std::string::npos) continue;
      std::string op = name.substr(0, slash);
      if (times_.find(op) == times_.end()) order_.push_back(op);
      times_[op][name.substr(slash + 1)] = run.GetAdjustedCPUTime();
    }
  }

  void PrintSummary() const {
    std::printf("\n%-22s %10s %10s %10s %10s %12s %14s\n", "operation (ns per op)", "Real",
                "double", "MPFR40", "reference", "MPFR40/Real", "Real/baseline");
    for (const std::string& op : order_) {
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

  std::vector<std::string> order_;
  std::map<std::string, std::map<std::string, double>> times_;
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
