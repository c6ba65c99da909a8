// The plain reading of the line rules for the text reader fuzz targets, and
// the checks of the readers' answers against it.
// Like the rest of the targets' own code it is built without the
// sanitizers and the fuzzer's coverage: it is the oracle, not the code
// under test.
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

void CheckField(std::string_view field, int k, std::string_view rest, size_t consumed,
                const Answer& expected) {
  FUZZ_CHECK(field.size() <= static_cast<size_t>(k));
  FUZZ_CHECK(field.find(kCr) == std::string_view::npos);
  FUZZ_CHECK(field.find(kCtrlZ) == std::string_view::npos);
  FUZZ_CHECK(consumed == field.size());
  FUZZ_CHECK(field == rest.substr(0, field.size()));
  FUZZ_CHECK(field.size() == expected.field.size());
}

void CheckValues(const int32_t* values, int count, const Answer& expected) {
  FUZZ_CHECK(std::equal(values, values + count, expected.values));
}

void CheckCases(const int16_t* values, int cases, int count, const Answer& expected) {
  FUZZ_CHECK(cases == expected.cases);
  for (int i = 0; i < cases * count; ++i) {
    FUZZ_CHECK(values[i] == static_cast<int16_t>(expected.values[i]));
  }
}

bool ModelReader::AtEnd() const { return !More(*this); }

void ModelReader::Run(const Op& op, Answer& a) {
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
    case Op::kIntegerCases:
      a.cases = 0;
      for (; a.cases < op.cases && !AtEnd(); ++a.cases) {
        for (int i = 0; i < op.count; ++i) {
          std::string_view field = ReadField(*this, op.k);
          SkipLine(*this);
          a.values[a.cases * op.count + i] = textio::ParseInteger(field).value;
        }
      }
      break;
  }
}

}  // namespace fuzz::text_reader
