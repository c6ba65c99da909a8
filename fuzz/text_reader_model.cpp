// The plain reading of the line rules and the comparison of answers for
// the text reader fuzz targets. This file is compiled without the
// sanitizers and the fuzzer's coverage: it is the oracle, not the code
// under test, and the sanitizers here would cost a third of every run.
#include <algorithm>

#include "fuzz/text_reader_check.h"

namespace fuzz::text_reader {
namespace {

bool More(const ModelReader& m) { return m.pos < m.data.size() && m.data[m.pos] != kCtrlZ; }

std::string_view ReadField(ModelReader& m, int k) {
  size_t start = m.pos;
  while (m.pos - start < static_cast<size_t>(k) && More(m) && m.data[m.pos] != kCr) ++m.pos;
  return m.data.substr(start, m.pos - start);
}

void SkipLine(ModelReader& m) {
  while (More(m)) {
    if (m.data[m.pos++] == kCr) {
      if (m.pos < m.data.size() && m.data[m.pos] == kLf) ++m.pos;
      return;
    }
  }
}

}  // namespace

bool operator==(const Answer& a, const Answer& b) {
  if (a.kind != b.kind) return false;
  switch (a.kind) {
    case Op::kAtEnd: return a.atEnd == b.atEnd;
    case Op::kField: return a.field == b.field;
    case Op::kSkip: return true;
    case Op::kIntegerLines: return std::equal(a.values, a.values + kMaxLines, b.values);
  }
  return false;
}

bool ModelReader::AtEnd() const { return !More(*this); }

void ModelReader::Run(const Op& op, Answer& a) {
  a.kind = op.kind;
  switch (op.kind) {
    case Op::kAtEnd: a.atEnd = AtEnd(); break;
    case Op::kField: a.field = ReadField(*this, op.k); break;
    case Op::kSkip: SkipLine(*this); break;
    case Op::kIntegerLines:
      for (int i = 0; i < op.count; ++i) {
        std::string_view field = ReadField(*this, op.k);
        SkipLine(*this);
        a.values[i] = textio::ParseInteger(field).value;
      }
      break;
  }
}

}  // namespace fuzz::text_reader
