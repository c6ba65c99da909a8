// The bookkeeping of the notes on a test file's data (see reader.h).
#include "tools/expreport/reader.h"

#include <string>

#include "real/integer.h"

namespace expreport {

NoteKeeper::NoteKeeper(int n, const Uniform& uniform, DataNotes* notes)
    : n_(n), uniform_(uniform), notes_(*notes) {}

void NoteKeeper::SeeLine(uint64_t caseNumber, const textio::ObservedLine& line) {
  if (line.PastTheData()) {
    ++missing_;
    return;
  }
  const uint64_t number = caseNumber * static_cast<uint64_t>(n_) + line.line + 1;
  lastSeen_ = number;
  lastClosed_ = line.lineEnd && line.lineFeed;
  notes_.loneLf += line.lineFeeds;
  if (line.parse.errorPos != 0) notes_.notInteger.See(number, std::string(line.sample));
  // The reader shows every line whose value leaves 16 bits.
  const int32_t value = line.parse.value;
  if (value != real::Wrap16(value)) notes_.outside16.See(number, value);
  if (line.beyond > 0) notes_.longFields.See(number, std::string(line.sample));
}

void NoteKeeper::SeeCases(uint64_t firstCase, const experiment::CaseArray* cases, int count) {
  if (!uniform_.given) return;
  for (int k = 0; k < count; ++k) {
    const int16_t* element = cases[k].element + 1;
    for (int i = 0; i < n_; ++i) {
      if (element[i] < uniform_.low || element[i] > uniform_.high) {
        notes_.outsideUniform.See(firstCase + static_cast<uint64_t>(k) + 1, element[i]);
      }
    }
  }
}

bool NoteKeeper::EndsOpen(uint64_t caseNumber) const {
  return missing_ > 0 ||
         (lastSeen_ == (caseNumber + 1) * static_cast<uint64_t>(n_) && !lastClosed_);
}

void NoteKeeper::Finish(uint64_t cases, bool ctrlZ, uint64_t ctrlZOffset, uint64_t behind) {
  notes_.lines = cases * static_cast<uint64_t>(n_) - static_cast<uint64_t>(missing_);
  if (missing_ > 0) {
    notes_.lastCaseLines = n_ - missing_;
    notes_.fillZeros = missing_;
  }
  notes_.ctrlZ = ctrlZ;
  if (ctrlZ) {
    notes_.ctrlZOffset = ctrlZOffset;
    notes_.afterCtrlZ = behind;
  }
}

}  // namespace expreport
