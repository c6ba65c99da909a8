// The notes on the data of one test file, kept while the programs' own
// reader reads it (test_file.h): from the lines the reader shows its
// observer, and from the values. Nothing here reads bytes: what the
// reading rules do to a line, the reader says; this records it.
#pragma once

#include <cstdint>

#include "experiment/case_array.h"
#include "textio/line_reader.h"
#include "tools/expreport/options.h"
#include "tools/expreport/totals.h"

namespace expreport {

// Cases are read a batch at a time.
constexpr int kCaseBatch = 64;

class NoteKeeper {
 public:
  // Notes on cases of size n (1..24) into *notes; with a uniform range
  // given, the elements outside it are counted too.
  NoteKeeper(int n, const Uniform& uniform, DataNotes* notes);

  // A line the reader read one by one, of case `caseNumber` (from 0).
  void SeeLine(uint64_t caseNumber, const textio::ObservedLine& line);

  // Cases firstCase, firstCase + 1, ... (from 0) as read.
  void SeeCases(uint64_t firstCase, const experiment::CaseArray* cases, int count);

  // The end of the data, after `cases` cases: at a Ctrl-Z at byte offset
  // ctrlZOffset with `behind` bytes behind it, or at the physical end.
  void Finish(uint64_t cases, bool ctrlZ, uint64_t ctrlZOffset, uint64_t behind);

  // Whether the last line of case `caseNumber`, when it was the last line
  // read, reached the end of the data without a CR LF: where the data end
  // at a read that fails, its reading needed that read.
  bool EndsOpen(uint64_t caseNumber) const;

 private:
  int n_;
  Uniform uniform_;
  DataNotes& notes_;
  int missing_ = 0;
  // The last line seen, as a number of the whole data (from 1), and
  // whether a CR LF ended it; the last one that no CR ended.
  uint64_t lastSeen_ = 0;
  bool lastClosed_ = false;
  uint64_t lastOpen_ = 0;
};

}  // namespace expreport
