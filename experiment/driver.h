// RunExperiment: the whole run of an experiment program. For each size
// 6, 8, ..., 24 it reads every case of the test file "t.<size>", adds the
// measure of each case to a total, and writes one line with the total
// divided by 100; then it waits for one line of console input and ends.
#pragma once

#include "experiment/measures.h"
#include "real/real.h"
#include "textio/textfile.h"

namespace experiment {

// A measure gives a 16-bit count per case, or a Real one (with a Real total).
struct CaseMeasure {
  int16_t (*integer)(const CaseArray& a, int n) = nullptr;
  real::Real (*real)(const CaseArray& a, int n) = nullptr;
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
