// The text reader (ReadField, SkipLine, AtEnd, ReadIntegerLines) over any
// bytes, cut into fills of any sizes from 1 to 128, and shown as a window
// that grows by those sizes (where ReadIntegerLines takes lines in place). Each call is checked as
// it happens: a field holds at most k bytes, never CR or Ctrl-Z, and is
// exactly the next bytes of the data, which never lie behind the first
// Ctrl-Z. Every answer must equal those of a reader with fills of 128 and
// of a plain reading of the line rules over the data as one string, call by
// call, with nothing allocated on the way.
#include <algorithm>
#include <string_view>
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

constexpr int kMaxLines = 24;

// One call's answer: the field, AtEnd's truth, or the values of the lines.
struct Answer {
  Op::Kind kind;
  bool atEnd = false;
  std::string_view field;  // into the data (model) or into `bytes` (reader)
  int32_t values[kMaxLines] = {};
  char bytes[textio::kFieldLimit];
};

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

// The line rules over the data as one string, position by position.
struct ModelReader {
  std::string_view data;
  size_t pos = 0;

  bool More() const { return pos < data.size() && data[pos] != kCtrlZ; }
  bool AtEnd() const { return !More(); }
  std::string_view ReadField(int k) {
    size_t start = pos;
    while (pos - start < static_cast<size_t>(k) && More() && data[pos] != kCr) ++pos;
    return data.substr(start, pos - start);
  }
  void SkipLine() {
    while (More()) {
      if (data[pos++] == kCr) {
        if (pos < data.size() && data[pos] == kLf) ++pos;
        return;
      }
    }
  }

  void Run(const Op& op, Answer& a) {
    a.kind = op.kind;
    switch (op.kind) {
      case Op::kAtEnd: a.atEnd = AtEnd(); break;
      case Op::kField: a.field = ReadField(op.k); break;
      case Op::kSkip: SkipLine(); break;
      case Op::kIntegerLines:
        for (int i = 0; i < op.count; ++i) {
          std::string_view field = ReadField(op.k);
          SkipLine();
          a.values[i] = textio::ParseInteger(field).value;
        }
        break;
    }
  }
};

// The TextFile over a MemorySource or a WindowSource, each call checked as
// it happens.
template <typename MemorySource>
struct CheckedReader {
  std::string_view data;
  size_t firstCtrlZ;
  MemorySource source;
  textio::TextFile f;

  CheckedReader(std::string_view d, std::vector<uint16_t> fillSizes)
      : data(d), firstCtrlZ(std::min(d.find(kCtrlZ), d.size())), source{d, std::move(fillSizes)} {
    textio::OpenSource(f, source.AsSource());
  }

  void Run(const Op& op, Answer& a) {
    a.kind = op.kind;
    const size_t before = source.Consumed(f);
    switch (op.kind) {
      case Op::kAtEnd:
        a.atEnd = textio::AtEnd(f);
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
        std::copy(v.begin(), v.end(), a.bytes);
        a.field = std::string_view(a.bytes, v.size());
        break;
      }
      case Op::kSkip: textio::SkipLine(f); break;
      case Op::kIntegerLines: textio::ReadIntegerLines(f, op.k, a.values, op.count); break;
    }
    FUZZ_CHECK(f.pos <= f.end && f.end <= textio::kBufferSize);
    FUZZ_CHECK(source.Consumed(f) <= firstCtrlZ);
  }
};

Op OpOf(uint8_t b, int k) {
  switch (b % 5) {
    case 0: return {Op::kAtEnd};
    case 1: return {Op::kField, k};
    case 2: return {Op::kSkip};
    case 3: return {Op::kIntegerLines, k, 1 + b / 5 % kMaxLines};
    default: return {Op::kField, 1 + b / 5};
  }
}

}  // namespace

// Input: k (1..255), the fill sizes, the count and bytes of the calls, then
// the data (its first 512 bytes). The calls cycle through their bytes until
// about twice the data's length, or until they no longer move the model on
// or it has been at the end for eight calls;
// the model and the three readers (the input's fill sizes, fills of 128,
// and a window growing by the input's sizes) take each call in turn and
// must answer alike.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
  fuzz::InputReader in{bytes, size};
  const int k = 1 + in.Byte() % 255;
  std::vector<uint16_t> fillSizes = fuzz::TakeFillSizes(in);
  std::string_view opBytes = in.Take(in.Byte() % 32);
  // Four blocks hold every case of the rules (a line longer than a
  // block, a field of 255 bytes, line ends at every block offset); longer
  // data would only slow each run down.
  std::string_view data = in.Take(4 * textio::kBufferSize);

  ModelReader model{data};
  try {
    CheckedReader<fuzz::WindowSource> windowed(data, fillSizes);
    CheckedReader<fuzz::MemorySource> cut(data, std::move(fillSizes));
    CheckedReader<fuzz::MemorySource> whole(data, {});
    // The calls cycle with this period; once a whole period and eight calls
    // more have consumed nothing, the model is where it will stay. At the
    // end of the data eight calls show that the readers stay there too.
    const size_t period = opBytes.empty() ? 3 : opBytes.size();
    const size_t steps = 2 * data.size() + 8;
    size_t idle = 0, atEnd = 0;
    for (size_t i = 0; i < steps && idle < period + 8 && atEnd < 8; ++i) {
      uint8_t b = opBytes.empty() ? static_cast<uint8_t>(i % 3)
                                  : static_cast<uint8_t>(opBytes[i % opBytes.size()]);
      const Op op = OpOf(b, k);
      const size_t before = model.pos;
      Answer expected, fromCut, fromWhole, fromWindow;
      model.Run(op, expected);
      cut.Run(op, fromCut);
      whole.Run(op, fromWhole);
      windowed.Run(op, fromWindow);
      FUZZ_CHECK(fromCut == expected);
      FUZZ_CHECK(fromWhole == expected);
      FUZZ_CHECK(fromWindow == expected);
      idle = model.pos == before ? idle + 1 : 0;
      atEnd = model.AtEnd() ? atEnd + 1 : 0;
    }
    textio::CloseText(cut.f);
    textio::CloseText(whole.f);
    textio::CloseText(windowed.f);
  } catch (const fuzz::Stopped& s) {
    std::fprintf(stderr, "the reader stopped the run with %d\n", s.code);
    fuzz::Fail("the reader never stops on an open source", __FILE__, __LINE__);
  }
  return 0;
}
