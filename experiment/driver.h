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

// A measure gives 16-bit counts for a batch of cases at a time, cases[0..count)
// of size n in out[0..count), by the given form of the measures. Its kind
// says what a count is and how the total adds it: a plain count, added to a
// 16-bit total with wrap-around; or a number of halves (the Real count being
// exactly its half), added to a Real total (HalvesTotal), the same Real as
// adding the counts' Reals one by one.
using BatchMeasure = void (*)(const CaseArray* cases, int count, int n, int16_t* out,
                              const MeasureForm& form);

enum class CountKind { kWhole, kHalves };

struct CaseMeasure {
  CountKind kind;
  BatchMeasure batch;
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
// Other arguments are noted for standard error: the program reads the test
// files of the current folder, whatever folder it is given.
void AnswerHelpOrVersion(int argc, char** argv, const char* name, const char* measure);

// The entry of each program: the support library's start-up, the note on
// arguments (if any) at once, then the run.
[[noreturn]] void RunProgram(CaseMeasure measure);

}  // namespace experiment
