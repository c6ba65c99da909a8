// RunExperiment: the whole run of an experiment program. For each size
// of the test files (test_files.h) it reads every case of the size's file,
// adds the measure of each case to a total (totals.h), and writes one line
// with the total divided by 100; then it waits for one line of console
// input and ends.
#pragma once

#include "experiment/measures.h"
#include "experiment/test_files.h"
#include "experiment/totals.h"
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

// Reads one case of size n from f into elements 1..n: n lines, each read
// as a field of at most 10 characters and the line end skipped, the element
// the low 16 bits of ParseInteger of the field (0 for a line that is not an
// integer and for a line missing at the end of the data). A failed read
// stops the run, as every read of f does.
void ReadCase(textio::TextFile& f, int n, CaseArray& a);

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
