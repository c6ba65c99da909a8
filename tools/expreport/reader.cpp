// The bookkeeping of the notes on a test file's data (see reader.h).
#include "tools/expreport/reader.h"

#include <string>
#include <string_view>

#include "real/int16.h"
#include "textio/convert.h"

namespace expreport {

NoteKeeper::NoteKeeper(int n, const Uniform& uniform, DataNotes* notes)
    : n_(n), uniform_(uniform), notes_(*notes) {}

namespace {

constexpr char kByteOrderMark[] = "\xEF\xBB\xBF";

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// The text without the blanks and tabs around it.
std::string_view Trimmed(std::string_view text) {
  while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
  return text;
}

// U+2212 MINUS SIGN, or a figure dash, en dash or em dash.
bool HasUnicodeMinus(std::string_view text) {
  for (const char* dash : {"\xE2\x88\x92", "\xE2\x80\x92", "\xE2\x80\x93", "\xE2\x80\x94"}) {
    if (text.find(dash) != std::string_view::npos) return true;
  }
  return false;
}

// A sign, then digits with one decimal point or comma among or before them.
bool IsDecimal(std::string_view text) {
  size_t i = !text.empty() && (text[0] == '-' || text[0] == '+');
  int digits = 0, points = 0;
  for (; i < text.size(); ++i) {
    const char c = text[i];
    if (c >= '0' && c <= '9') {
      ++digits;
    } else if (c == '.' || c == ',') {
      ++points;
    } else {
      return false;
    }
  }
  return digits > 0 && points == 1;
}

}  // namespace

void NoteKeeper::SeeLine(uint64_t caseNumber, const textio::ObservedLine& line) {
  if (line.PastTheData()) {
    ++missing_;
    return;
  }
  const uint64_t number = caseNumber * static_cast<uint64_t>(n_) + line.line + 1;
  lastSeen_ = number;
  lastClosed_ = line.lineEnd && line.lineFeed;
  if (!line.lineEnd) lastOpen_ = number;
  notes_.loneLf += line.lineFeeds;
  std::string_view sample = line.sample;
  if (number == 1 && sample.substr(0, 3) == kByteOrderMark) {
    notes_.byteOrderMark = true;
    sample.remove_prefix(3);
  }
  if (line.parse.errorPos != 0) {
    const std::string shown(line.sample);
    notes_.notInteger.See(number, shown);
    // The first cause that fits the line.
    const std::string_view trimmed = Trimmed(sample);
    if (sample.find('\0') != std::string_view::npos) {
      notes_.wideText.See(number, shown);
    } else if (notes_.byteOrderMark && number == 1 &&
               textio::ParseInteger(sample.substr(0, 10)).errorPos == 0) {
      // The mark alone keeps the line from being its number.
    } else if (line.field.empty() && line.lineEnd) {
      notes_.emptyLines.See(number, shown);
    } else if (trimmed.size() < sample.size() && !trimmed.empty() && trimmed.size() <= 10 &&
               textio::ParseInteger(trimmed).errorPos == 0) {
      notes_.blanksAround.See(number, shown);
    } else if (HasUnicodeMinus(sample)) {
      notes_.unicodeMinus.See(number, shown);
    } else if (IsDecimal(trimmed)) {
      notes_.decimals.See(number, shown);
    } else {
      notes_.otherText.See(number, shown);
    }
  }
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
    // On the last line when no CR ended it, else on the line behind it.
    notes_.ctrlZLine = lastOpen_ > 0 && lastOpen_ == notes_.lines ? lastOpen_ : notes_.lines + 1;
    notes_.afterCtrlZ = behind;
  }
}

}  // namespace expreport
