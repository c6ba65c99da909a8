// The text reader fuzz targets' common part: the calls (ReadField,
// SkipLine, AtEnd, ReadIntegerLines, ReadIntegerLineCases) that a fuzz
// input chooses, a plain reading of the line rules over the data as one
// string (the model), and the TextFile over a memory source with each call
// checked as it happens: a field holds at most k bytes, never CR or
// Ctrl-Z, and is exactly the next bytes of the data, which never lie
// behind the first Ctrl-Z.
// RunCalls takes the input apart and gives each call to the model and to
// every reader, whose answers must equal the model's.
#pragma once

#include <algorithm>
#include <cstdio>
#include <string_view>
#include <vector>

#include "fuzz/check.h"
#include "fuzz/memory_source.h"
#include "fuzz/stop_catch.h"
#include "textio/convert.h"
#include "textio/line_reader.h"
#include "textio/textfile.h"

namespace fuzz::text_reader {

constexpr char kCr = 13, kLf = 10, kCtrlZ = 26;

struct Op {
  enum Kind { kAtEnd, kField, kSkip, kIntegerLines, kIntegerCases } kind;
  int k = 0;
  int count = 0;  // the lines of kIntegerLines, read as fields of k bytes
  int cases = 0;  // kIntegerCases: up to this many cases of `count` lines
};

constexpr int kMaxLines = 24;
constexpr int kMaxCases = 4;

// The model's answer to one call: AtEnd's truth, the field (into the
// data), or the values of the lines (of the cases read, case after case).
struct Answer {
  bool atEnd = false;
  std::string_view field;
  int cases = 0;
  int32_t values[kMaxCases * kMaxLines] = {};
};

// The line rules over the data as one string, position by position
// (text_reader_model.cpp, with the checks of the answers).
struct ModelReader {
  std::string_view data;
  size_t pos = 0;

  bool AtEnd() const;
  void Run(const Op& op, Answer& a);
};

// A reader's field of at most k bytes (`consumed` of them taken from
// `rest`, the data from where it began): exactly the next bytes of the
// data, without CR or Ctrl-Z, and the model's field. And the values of a
// reader's lines against the model's.
void CheckField(std::string_view field, int k, std::string_view rest, size_t consumed,
                const Answer& expected);
void CheckValues(const int32_t* values, int count, const Answer& expected);
void CheckCases(const int16_t* values, int cases, int count, const Answer& expected);

// AtEnd, ReadField and SkipLine, whose common cases are inline, in
// text_reader_calls.cpp: the one file of the targets built with the
// sanitizers and the coverage, as the library is. The rest of the targets
// (the sources, the calls, the checks) is test code, built without them,
// so that the fuzzer follows the reader's paths only and each run costs
// the reader's work.
bool ReaderAtEnd(textio::TextFile& f);
void ReaderField(textio::TextFile& f, int k, textio::Field& field);
void ReaderSkipLine(textio::TextFile& f);

// The TextFile over a MemorySource or a WindowSource, each call checked as
// it happens and its answer against the model's.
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

  void Run(const Op& op, const Answer& expected) {
    const size_t before = source.Consumed(f);
    switch (op.kind) {
      case Op::kAtEnd:
        FUZZ_CHECK(ReaderAtEnd(f) == expected.atEnd);
        FUZZ_CHECK(source.Consumed(f) == before);
        break;
      case Op::kField: {
        textio::Field field;
        ReaderField(f, op.k, field);
        CheckField(field.view(), op.k, data.substr(before), source.Consumed(f) - before, expected);
        break;
      }
      case Op::kSkip: ReaderSkipLine(f); break;
      case Op::kIntegerLines: {
        int32_t values[kMaxLines];
        textio::ReadIntegerLines(f, op.k, values, op.count);
        CheckValues(values, op.count, expected);
        break;
      }
      case Op::kIntegerCases: {
        int16_t values[kMaxCases][kMaxLines];
        int16_t* rows[kMaxCases];
        for (int c = 0; c < kMaxCases; ++c) rows[c] = values[c];
        const int cases = textio::ReadIntegerLineCases(f, op.k, rows, op.count, op.cases);
        int16_t read[kMaxCases * kMaxLines];
        for (int c = 0; c < cases; ++c)
          std::copy(values[c], values[c] + op.count, read + c * op.count);
        CheckCases(read, cases, op.count, expected);
        break;
      }
    }
    FUZZ_CHECK(f.pos <= f.end && f.end <= textio::kBufferSize);
    FUZZ_CHECK(source.Consumed(f) <= firstCtrlZ);
  }
};

inline Op OpOf(uint8_t b, int k) {
  switch (b % 6) {
    case 0: return {Op::kAtEnd};
    case 1: return {Op::kField, k};
    case 2: return {Op::kSkip};
    case 3: return {Op::kIntegerLines, k, 1 + b / 6 % kMaxLines};
    case 4: return {Op::kIntegerCases, k, 1 + b / 6 % kMaxLines, 1 + (b >> 6)};
    default: return {Op::kField, 1 + b / 6};
  }
}

// The input: k (1..255), the fill sizes, the count and bytes of the calls,
// then the data (its first 384 bytes: three blocks hold every case of the
// rules, a line longer than a block, a field of 255 bytes from any offset
// of the first block, line ends at every block offset, several top-ups of
// a window; longer data would only slow each run down).
struct Input {
  int k;
  std::vector<uint16_t> fillSizes;
  std::string_view calls;
  std::string_view data;
};

inline Input TakeInput(const uint8_t* bytes, size_t size) {
  InputReader in{bytes, size};
  Input input;
  input.k = 1 + in.Byte() % 255;
  input.fillSizes = TakeFillSizes(in);
  input.calls = in.Take(in.Byte() % 32);
  input.data = in.Take(3 * textio::kBufferSize);
  return input;
}

// The calls cycle through their bytes until about twice the data's
// length, or until they no longer move the model on or it has been at the
// end for eight calls; the model and each reader take each call in turn
// and must answer alike. The readers never stop the run: their sources
// cannot fail.
template <typename... Readers>
void RunCalls(const Input& input, Readers&... readers) {
  ModelReader model{input.data};
  // The calls cycle with this period; once a whole period and eight calls
  // more have consumed nothing, the model is where it will stay. At the
  // end of the data eight calls show that the readers stay there too.
  const size_t period = input.calls.empty() ? 3 : input.calls.size();
  const size_t steps = 2 * input.data.size() + 8;
  size_t idle = 0, atEnd = 0;
  Answer expected;  // each call sets the part of it that the readers check
  for (size_t i = 0; i < steps && idle < period + 8 && atEnd < 8; ++i) {
    uint8_t b = input.calls.empty() ? static_cast<uint8_t>(i % 3)
                                    : static_cast<uint8_t>(input.calls[i % period]);
    const Op op = OpOf(b, input.k);
    const size_t before = model.pos;
    model.Run(op, expected);
    (readers.Run(op, expected), ...);
    idle = model.pos == before ? idle + 1 : 0;
    atEnd = model.AtEnd() ? atEnd + 1 : 0;
  }
  (textio::CloseText(readers.f), ...);
}

// Runs `body`, which must not stop the run.
template <typename Body>
void WithoutStop(Body body) {
  try {
    body();
  } catch (const Stopped& s) {
    std::fprintf(stderr, "the reader stopped the run with %d\n", s.code);
    Fail("the reader never stops on an open source", __FILE__, __LINE__);
  }
}

// The whole run of a target: the input taken apart, one reader over the
// given kind of source (its fills or reads of the input's sizes), and the
// calls.
template <typename MemorySource>
int RunOneReader(const uint8_t* bytes, size_t size) {
  const Input input = TakeInput(bytes, size);
  WithoutStop([&] {
    CheckedReader<MemorySource> reader(input.data, input.fillSizes);
    RunCalls(input, reader);
  });
  return 0;
}

}  // namespace fuzz::text_reader
