// The text reader (ReadField, SkipLine, AtEnd, ReadIntegerLines) over any
// bytes, cut into fills of any sizes from 1 to 128. Each call is checked as
// it happens: a field holds at most k bytes, never CR or Ctrl-Z, and is
// exactly the next bytes of the data, which never lie behind the first
// Ctrl-Z. The whole run's answers must equal those of a run with fills of
// 128 and those of a plain reading of the line rules over the data as one
// string.
#include <algorithm>
#include <string>
#include <vector>

#include "fuzz/check.h"
#include "fuzz/memory_source.h"
#include "fuzz/stop_catch.h"
#include "textio/convert.h"
#include "textio/textfile.h"

namespace {

constexpr char kCr = 13, kLf = 10, kCtrlZ = 26;

struct Op {
  enum Kind { kAtEnd, kField, kSkip, kIntegerLines } kind;
  int k = 0;
  int count = 0;  // the lines of kIntegerLines, read as fields of k bytes
};

// The values of kIntegerLines as one answer.
std::string JoinValues(const std::vector<int32_t>& values) {
  std::string text;
  for (int32_t v : values) text += std::to_string(v) + ",";
  return text;
}

// The line rules over the data as one string, position by position.
struct ModelReader {
  std::string_view data;
  size_t pos = 0;

  bool More() const { return pos < data.size() && data[pos] != kCtrlZ; }
  bool AtEnd() const { return !More(); }
  std::string ReadField(int k) {
    size_t start = pos;
    while (pos - start < static_cast<size_t>(k) && More() && data[pos] != kCr) ++pos;
    return std::string(data.substr(start, pos - start));
  }
  void SkipLine() {
    while (More()) {
      if (data[pos++] == kCr) {
        if (pos < data.size() && data[pos] == kLf) ++pos;
        return;
      }
    }
  }
};

// One answer per call: the field, or "T"/"F" for AtEnd, "" for SkipLine.
using Trace = std::vector<std::string>;

Trace RunModel(std::string_view data, const std::vector<Op>& ops) {
  ModelReader r{data};
  Trace t;
  for (const Op& op : ops) {
    switch (op.kind) {
      case Op::kAtEnd: t.push_back(r.AtEnd() ? "T" : "F"); break;
      case Op::kField: t.push_back(r.ReadField(op.k)); break;
      case Op::kSkip: r.SkipLine(); t.emplace_back(); break;
      case Op::kIntegerLines: {
        std::vector<int32_t> values;
        for (int i = 0; i < op.count; ++i) {
          std::string field = r.ReadField(op.k);
          r.SkipLine();
          values.push_back(textio::ParseInteger(field).value);
        }
        t.push_back(JoinValues(values));
        break;
      }
    }
  }
  return t;
}

Trace RunReader(std::string_view data, std::vector<uint16_t> fillSizes, const std::vector<Op>& ops) {
  const size_t firstCtrlZ = std::min(data.find(kCtrlZ), data.size());
  fuzz::MemorySource source{data, std::move(fillSizes)};
  textio::TextFile f;
  Trace t;
  try {
    textio::OpenSource(f, source.AsSource());
    for (const Op& op : ops) {
      const size_t before = source.Consumed(f);
      switch (op.kind) {
        case Op::kAtEnd:
          t.push_back(textio::AtEnd(f) ? "T" : "F");
          FUZZ_CHECK(source.Consumed(f) == before);
          break;
        case Op::kField: {
          textio::Field field = textio::ReadField(f, op.k);
          std::string_view v = field.view();
          FUZZ_CHECK(v.size() <= static_cast<size_t>(op.k));
          FUZZ_CHECK(v.find(kCr) == std::string_view::npos);
          FUZZ_CHECK(v.find(kCtrlZ) == std::string_view::npos);
          FUZZ_CHECK(source.Consumed(f) == before + v.size());
          FUZZ_CHECK(v == data.substr(before, v.size()));
          t.emplace_back(v);
          break;
        }
        case Op::kSkip:
          textio::SkipLine(f);
          t.emplace_back();
          break;
        case Op::kIntegerLines: {
          std::vector<int32_t> values(static_cast<size_t>(op.count));
          textio::ReadIntegerLines(f, op.k, values.data(), op.count);
          t.push_back(JoinValues(values));
          break;
        }
      }
      FUZZ_CHECK(f.pos <= f.end && f.end <= textio::kBufferSize);
      FUZZ_CHECK(source.Consumed(f) <= firstCtrlZ);
    }
    textio::CloseText(f);
  } catch (const fuzz::Stopped& s) {
    std::fprintf(stderr, "the reader stopped the run with %d\n", s.code);
    fuzz::Fail("the reader never stops on an open source", __FILE__, __LINE__);
  }
  return t;
}

}  // namespace

// Input: k (1..255), the fill sizes, the count and bytes of the calls, then
// the data. The calls repeat until about twice the data's length.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
  fuzz::InputReader in{bytes, size};
  const int k = 1 + in.Byte() % 255;
  std::vector<uint16_t> fillSizes = fuzz::TakeFillSizes(in);
  std::string_view opBytes = in.Take(in.Byte() % 32);
  std::string_view data = in.Rest();

  std::vector<Op> ops;
  const size_t steps = 2 * data.size() + 8;
  for (size_t i = 0; i < steps; ++i) {
    uint8_t b = opBytes.empty() ? static_cast<uint8_t>(i % 3)
                                : static_cast<uint8_t>(opBytes[i % opBytes.size()]);
    switch (b % 5) {
      case 0: ops.push_back({Op::kAtEnd}); break;
      case 1: ops.push_back({Op::kField, k}); break;
      case 2: ops.push_back({Op::kSkip}); break;
      case 3: ops.push_back({Op::kIntegerLines, k, 1 + b / 5 % 24}); break;
      default: ops.push_back({Op::kField, 1 + b / 5}); break;
    }
  }

  Trace model = RunModel(data, ops);
  FUZZ_CHECK(RunReader(data, fillSizes, ops) == model);
  FUZZ_CHECK(RunReader(data, {}, ops) == model);
  return 0;
}
