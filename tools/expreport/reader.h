// The cases of one test file, read from its bytes as they come, block after
// block, by the programs' reading rules: a line ends at CR (an LF right
// behind it belongs to the line end), its field is its first 10 bytes, the
// element the low 16 bits of ParseInteger of the field (0 for a field that
// is no integer), cases of n lines back to back, the lines missing from the
// last case 0, and a Ctrl-Z ends the data. While it reads, it counts what
// these rules do to data written by other conventions (DataNotes). The
// cases go a batch at a time to AddCases. Pure: the caller reads the file.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "experiment/measures.h"
#include "tools/expreport/report.h"

namespace expreport {

// Sees every batch of cases before the totals take it (for tests).
using CaseSink = void (*)(const experiment::CaseArray* cases, int count, void* context);

class CaseReader {
 public:
  // Cases of size n (1..24) into *totals, whose notes it fills; with a
  // uniform range given, the elements outside it are counted too.
  CaseReader(int n, const Uniform& uniform, SizeTotals* totals, CaseSink sink = nullptr,
             void* context = nullptr);

  // The next `size` bytes of the file.
  void Feed(const uint8_t* bytes, size_t size);

  // The end of the file: the last line and the last case, short or not.
  void Finish();

 private:
  static constexpr int kBatch = 64;
  static constexpr size_t kFieldWidth = 10;
  static constexpr size_t kShown = 24;  // bytes of a line kept for a note

  const uint8_t* TakeCommonLines(const uint8_t* p, const uint8_t* end);
  void EndLine();
  void Store(int32_t value);
  void EndCase();
  void Flush();

  int n_;
  Uniform uniform_;
  SizeTotals* totals_;
  DataNotes& notes_;
  CaseSink sink_;
  void* context_;

  uint64_t offset_ = 0;   // bytes fed before the current block
  bool ended_ = false;    // a Ctrl-Z has ended the data
  bool afterCr_ = false;  // the last byte fed was a CR that ended a line

  // The line being read: its length so far, its field, its first bytes.
  uint64_t lineLength_ = 0;
  char field_[kFieldWidth] = {};
  size_t fieldLength_ = 0;
  char shown_[kShown] = {};
  size_t shownLength_ = 0;

  experiment::CaseArray batch_[kBatch];
  int caseCount_ = 0;  // whole cases in batch_
  int element_ = 0;    // elements of batch_[caseCount_] read
};

}  // namespace expreport
