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
  if (line.beyond > 0) notes_.longFields.See(number, std::string(line.sample));
}

void NoteKeeper::SeeCases(uint64_t firstCase, const WholeCase* values, int count,
                          experiment::CaseArray* cases) {
  for (int k = 0; k < count; ++k) {
    const int32_t* v = values[k];
    int16_t* element = cases[k].element + 1;
    // All 24 places, in one loop the compiler lays out in vectors: those
    // from n on are never read, neither here nor by the measures.
    uint32_t wide = 0;
    for (int i = 0; i < experiment::kMaxSize; ++i) {
      element[i] = real::Wrap16(v[i]);
      wide |= (static_cast<uint32_t>(v[i]) + 32768u) >> 16;
    }
    const uint64_t caseNumber = firstCase + static_cast<uint64_t>(k);
    if (wide != 0) {
      for (int i = 0; i < n_; ++i) {
        if (element[i] != v[i]) {
          notes_.outside16.See(caseNumber * static_cast<uint64_t>(n_) + i + 1, v[i]);
        }
      }
    }
    if (!uniform_.given) continue;
    for (int i = 0; i < n_; ++i) {
      if (element[i] < uniform_.low || element[i] > uniform_.high) {
        notes_.outsideUniform.See(caseNumber + 1, element[i]);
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
