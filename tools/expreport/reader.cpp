// The programs' reading of a test file over blocks of its bytes (see
// reader.h). Lines of the common form, a sign, 1 to 9 digits and CR LF
// within the block, are taken in one step; every other byte goes through
// the general step, which keeps the state of a line across blocks.
#include "tools/expreport/reader.h"

#include <string_view>

#include "textio/convert.h"
#include "textio/line_kernels_word.h"
#include "textio/text_bytes.h"

namespace expreport {

CaseReader::CaseReader(int n, const Uniform& uniform, SizeTotals* totals, CaseSink sink,
                       void* context)
    : n_(n),
      uniform_(uniform),
      totals_(totals),
      notes_(totals->notes),
      sink_(sink),
      context_(context) {}

void CaseReader::Feed(const uint8_t* bytes, size_t size) {
  const uint8_t* p = bytes;
  const uint8_t* const end = bytes + size;
  const uint64_t blockStart = offset_;
  offset_ += size;
  if (ended_) {
    notes_.afterCtrlZ += size;
    return;
  }
  if (afterCr_ && p < end) {
    afterCr_ = false;
    if (*p == textio::kLf) ++p;
  }
  while (p < end) {
    if (lineLength_ == 0) p = TakeCommonLines(p, end);
    if (p == end) break;
    if (lineLength_ == 0) {
      // The common line: the value is what ParseInteger gives for it.
      const uint8_t* q = p + (*p == '-' || *p == '+');
      const uint8_t* const digits = q;
      uint32_t v = 0;
      while (q < end && q - digits < 9 && static_cast<uint8_t>(*q - '0') <= 9) {
        v = 10 * v + (*q++ - '0');
      }
      if (q > digits && end - q >= 2 && q[0] == textio::kCr && q[1] == textio::kLf) {
        const int32_t value = static_cast<int32_t>(*p == '-' ? 0u - v : v);
        ++notes_.lines;
        if (value < kTotalLow || value > kTotalHigh) {
          if (notes_.outside16++ == 0) {
            notes_.outside16Line = notes_.lines;
            notes_.outside16Value = value;
          }
        }
        Store(value);
        p = q + 2;
        continue;
      }
    }
    const uint8_t c = *p++;
    if (c == textio::kCr) {
      EndLine();
      if (p == end) {
        afterCr_ = true;
      } else if (*p == textio::kLf) {
        ++p;
      }
      continue;
    }
    if (c == textio::kCtrlZ) {
      if (lineLength_ > 0) EndLine();
      ended_ = true;
      notes_.ctrlZ = true;
      notes_.ctrlZOffset = blockStart + static_cast<uint64_t>(p - 1 - bytes);
      notes_.afterCtrlZ = static_cast<uint64_t>(end - p);
      return;
    }
    notes_.loneLf += c == textio::kLf;
    if (fieldLength_ < kFieldWidth) field_[fieldLength_++] = static_cast<char>(c);
    if (shownLength_ < kShown) shown_[shownLength_++] = static_cast<char>(c);
    ++lineLength_;
  }
}

// Lines of the common form while 12 bytes (the longest of them) are
// left: a tight loop over local copies of the reader's state.
const uint8_t* CaseReader::TakeCommonLines(const uint8_t* p, const uint8_t* end) {
  int16_t* element = batch_[caseCount_].element;
  int i = element_;
  uint64_t lines = 0;  // added to notes_.lines at the end (EndCase does not look)
  auto nextCase = [&] {
    element_ = n_;
    EndCase();
    element = batch_[caseCount_].element;
    i = 0;
  };
  while (end - p >= 12) {
    // Runs of one-digit lines first, looked for only where a line of one
    // byte begins, so that lines of several digits pay one compare.
    if (p[1] == textio::kCr && end - p >= 24 && textio::kernels::WordRuns::IsRun<8>(p)) {
      if (n_ - i >= 8) {
        for (int k = 0; k < 8; ++k) element[i + 1 + k] = static_cast<int16_t>(p[3 * k] - '0');
        i += 8;
        if (i == n_) nextCase();
      } else {
        for (int k = 0; k < 8; ++k) {
          element[++i] = static_cast<int16_t>(p[3 * k] - '0');
          if (i == n_) nextCase();
        }
      }
      lines += 8;
      p += 24;
      continue;
    }
    int32_t value;
    if (p[1] == textio::kCr && static_cast<uint8_t>(p[0] - '0') <= 9 && p[2] == textio::kLf) {
      value = p[0] - '0';
      p += 3;
    } else {
      // Up to 7 digits and CR LF in one step; 8 or 9 digits one by one.
      const uint8_t* const digits = p + (*p == '-' || *p == '+');
      uint32_t v = 0;
      const uint8_t* after = textio::kernels::TakeDigitLine(digits, 9, &v);
      if (after == nullptr) {
        const uint8_t* q = digits;
        while (q - digits < 9 && static_cast<uint8_t>(*q - '0') <= 9) v = 10 * v + (*q++ - '0');
        if (q == digits || q[0] != textio::kCr || q[1] != textio::kLf) break;
        after = q + 2;
      }
      value = static_cast<int32_t>(*p == '-' ? 0u - v : v);
      p = after;
      if ((value < kTotalLow || value > kTotalHigh) && notes_.outside16++ == 0) {
        notes_.outside16Line = notes_.lines + lines + 1;
        notes_.outside16Value = value;
      }
    }
    ++lines;
    element[++i] = textio::Wrap16(value);
    if (i == n_) nextCase();
  }
  element_ = i;
  notes_.lines += lines;
  return p;
}

// A line of the general form, ended by CR, by the Ctrl-Z behind it or by
// the end of the file.
void CaseReader::EndLine() {
  ++notes_.lines;
  const textio::IntegerParse parse = textio::ParseInteger(std::string_view(field_, fieldLength_));
  const std::string shown(shown_, shownLength_);
  if (parse.errorPos != 0) {
    if (notes_.notInteger++ == 0) {
      notes_.notIntegerLine = notes_.lines;
      notes_.notIntegerText = shown;
    }
  } else if (parse.value < kTotalLow || parse.value > kTotalHigh) {
    if (notes_.outside16++ == 0) {
      notes_.outside16Line = notes_.lines;
      notes_.outside16Value = parse.value;
    }
  }
  if (lineLength_ > kFieldWidth && notes_.longFields++ == 0) {
    notes_.longFieldLine = notes_.lines;
    notes_.longFieldText = shown;
  }
  lineLength_ = 0;
  fieldLength_ = 0;
  shownLength_ = 0;
  Store(parse.value);
}

void CaseReader::Store(int32_t value) {
  // (TakeCommonLines does the same for its lines.)
  batch_[caseCount_].element[++element_] = textio::Wrap16(value);
  if (element_ == n_) EndCase();
}

void CaseReader::EndCase() {
  if (uniform_.given) {
    const experiment::CaseArray& a = batch_[caseCount_];
    for (int i = 1; i <= n_; ++i) {
      if (a.element[i] >= uniform_.low && a.element[i] <= uniform_.high) continue;
      if (notes_.outsideUniform++ == 0) {
        notes_.outsideUniformCase = totals_->cases + static_cast<uint64_t>(caseCount_) + 1;
        notes_.outsideUniformValue = a.element[i];
      }
    }
  }
  element_ = 0;
  if (++caseCount_ == kBatch) Flush();
}

void CaseReader::Flush() {
  if (sink_ != nullptr && caseCount_ > 0) sink_(batch_, caseCount_, context_);
  AddCases(*totals_, batch_, caseCount_, n_);
  caseCount_ = 0;
}

void CaseReader::Finish() {
  if (!ended_ && lineLength_ > 0) EndLine();
  if (element_ > 0) {
    notes_.lastCaseLines = element_;
    notes_.fillZeros = n_ - element_;
    while (element_ > 0) Store(0);  // the missing lines: empty fields, 0
  }
  Flush();
}

}  // namespace expreport
