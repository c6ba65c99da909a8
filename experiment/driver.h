// RunExperiment: the whole run of an experiment program. For each size
// 6, 8, ..., 24 it reads every case of the test file "t.<size>", adds the
// measure of each case to a total, and writes one line with the total
// divided by 100; then it waits for one line of console input and ends.
#pragma once

#include "experiment/measures.h"
#include "real/real.h"
#include "textio/textfile.h"

namespace experiment {

// A measure gives 16-bit counts, or a Real one per case (with a Real
// total). Counts come for a batch of cases at a time, cases[0..count) of
// size n in out[0..count). A Real count that is always a whole number of
// halves may come as that number too (halves, with real(a, n) exactly its
// half), which the total then adds as an integer.
struct CaseMeasure {
  void (*integers)(const CaseArray* cases, int count, int n, int16_t* out) = nullptr;
  real::Real (*real)(const CaseArray& a, int n) = nullptr;
  void (*halves)(const CaseArray* cases, int count, int n, int16_t* out) = nullptr;
};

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
class HalvesTotal {
 public:
  static constexpr int32_t kLimit = int32_t{1} << 30;
  explicit HalvesTotal(int32_t limit = kLimit) : limit_(limit) {}
  void Add(int halves) {
    if (!inReals_ && halves_ <= limit_ - halves) {
      halves_ += halves;
    } else {
      AddAsReal(halves);
    }
  }
  // Add(halves[k]) for k from 0 to count - 1: at once while no count on the
  // way can pass the limit.
  void AddEach(const int16_t* halves, int count) {
    int64_t sum = 0, rise = 0;  // rise: the most any part of the way can add
    for (int k = 0; k < count; ++k) {
      sum += halves[k];
      rise += halves[k] > 0 ? halves[k] : 0;
    }
    if (!inReals_ && halves_ + rise <= limit_) {
      halves_ = static_cast<int32_t>(halves_ + sum);
    } else {
      for (int k = 0; k < count; ++k) Add(halves[k]);
    }
  }
  real::Real Total() const;

 private:
  void AddAsReal(int halves);

  int32_t limit_;
  int32_t halves_ = 0;
  bool inReals_ = false;
  real::Real real_;
};

// Reads one case of size n from f into elements 1..n: n lines, each read
// as a field of at most 10 characters and the line end skipped, the element
// the low 16 bits of ParseInteger of the field (0 for a line that is not an
// integer and for a line missing at the end of the data). A failed read
// stops the run, as every read of f does.
void ReadCase(textio::TextFile& f, int n, CaseArray& a);

// The figure of a size: the total divided by the Real 100, which the line
// shows with WriteFixed(figure, 6, 2).
real::Real AverageOf(real::Real total);

// Never returns: it ends the program through EndProgram(0), or through the
// stop of a failed file or console operation.
[[noreturn]] void RunExperiment(CaseMeasure measure);

// Answers --help and --version, as textio::AnswerHelpOrVersion does, with
// the usage of an experiment program: its name, what all four share, and
// `measure` (what is counted per case, in lines ending in line feeds).
void AnswerHelpOrVersion(int argc, char** argv, const char* name, const char* measure);

// The entry of each program: the support library's start-up, then the run.
[[noreturn]] void RunProgram(CaseMeasure measure);

}  // namespace experiment
