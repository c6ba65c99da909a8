// The reading rules over in-memory sources cut into fills of every size
// from 1 byte to a whole block, so that each CR, LF and Ctrl-Z falls at a
// block boundary somewhere; number tokens and their failures; OpenText and
// CloseText on real files in a temporary folder.
#include "textio/textfile.h"

#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "real/real.h"
#include "textio/convert.h"
#include "textio/line_reader.h"
#include "textio/stop_expect.h"
#include "textio/window.h"

namespace textio {
namespace {

// The data, delivered `chunk` bytes per fill (at most 128).
struct MemorySource {
  std::string data;
  size_t chunk = kBufferSize;
  size_t next = 0;
  int fills = 0;
  bool filledEarly = false;  // a fill came while unread bytes were waiting
};

IoStatus MemoryFill(TextFile& f, uint16_t* count) {
  auto& m = *static_cast<MemorySource*>(f.source.context);
  if (f.pos != f.end) m.filledEarly = true;
  size_t n = std::min({m.chunk, m.data.size() - m.next, size_t{kBufferSize}});
  std::memcpy(f.buffer, m.data.data() + m.next, n);
  // Behind the fill, bytes that read as lines: reading past the end of the
  // data shows as wrong values rather than as lucky stale bytes.
  for (size_t i = n; i < kBufferSize; ++i) f.buffer[i] = "7\r\n"[i % 3];
  m.next += n;
  ++m.fills;
  *count = static_cast<uint16_t>(n);
  return IoStatus{};
}

void OpenMemory(TextFile& f, MemorySource& m) {
  Source s;
  s.fill = MemoryFill;
  s.context = &m;
  OpenSource(f, s);
}

std::string Show(double v) {
  char text[32];
  std::snprintf(text, sizeof text, "%.17g", v);
  return text;
}

// Runs a script of operations separated by blanks and gives what they
// return: "A" AtEnd (T or F), "F<k>" ReadField ([field]), "S" SkipLine
// (nothing), "I" ReadInteger, "R" ReadReal.
std::string RunScript(TextFile& f, const std::string& script) {
  std::string trace;
  size_t i = 0;
  while (i < script.size()) {
    size_t j = script.find(' ', i);
    if (j == std::string::npos) j = script.size();
    std::string op = script.substr(i, j - i);
    i = j + 1;
    std::string out;
    if (op == "A") out = AtEnd(f) ? "T" : "F";
    if (op[0] == 'F') out = "[" + std::string(ReadField(f, std::atoi(op.c_str() + 1)).view()) + "]";
    if (op == "S") SkipLine(f);
    if (op == "I") out = std::to_string(ReadInteger(f));
    if (op == "R") out = Show(real::RealToDouble(ReadReal(f)));
    if (!out.empty()) trace += (trace.empty() ? "" : " ") + out;
  }
  return trace;
}

struct ReadCase {
  const char* name;
  std::string data;
  std::string script;
  std::string expected;
};

const std::string kCtrlZText = "\x1a";

const ReadCase kReadCases[] = {
    // Line ends.
    {"CR LF", "12\r\n7\r\n-3\r\n", "A F10 S F10 S F10 S A F10 S A", "F [12] [7] [-3] T [] T"},
    {"LF alone is data", "12\n7\n-3\n", "A F10 S A", "F [12\n7\n-3\n] T"},
    {"CR alone", "12\r7\r-3\r", "F10 S F10 S F10 S A", "[12] [7] [-3] T"},
    {"CR CR LF", "12\r\r\n7", "F10 S F10 S F10 S A", "[12] [] [7] T"},
    {"LF behind a CR only", "1\r\n\n2\r\n", "F10 S F10 S", "[1] [\n2]"},
    {"CR at the end of a block", std::string(127, 'x') + "\r\n7", "F255 S F10",
     "[" + std::string(127, 'x') + "] [7]"},
    {"line longer than a block", std::string(200, 'y') + "\r\n7", "F255 S F10",
     "[" + std::string(200, 'y') + "] [7]"},
    // Ctrl-Z.
    {"Ctrl-Z behind a line", "12\r\n" + kCtrlZText + "7\r\n", "F10 S A F10 S A", "[12] T [] T"},
    {"Ctrl-Z inside a line", "1" + kCtrlZText + "2\r\n", "F10 S A F10 S F10", "[1] T [] []"},
    // SkipLine stops in front of the Ctrl-Z, not behind the line end that
    // follows it: the next field would be "3".
    {"SkipLine at Ctrl-Z", "1" + kCtrlZText + "2\r\n3\r\n", "F10 S A F10 S A F10", "[1] T [] T []"},
    // Field lengths.
    {"line longer than k", "123456789012345\r\n9\r\n", "F10 S F10", "[1234567890] [9]"},
    {"line of exactly k", "1234567890\r\n5", "F10 F10 S F10", "[1234567890] [] [5]"},
    {"empty line", "\r\n5", "F10 S F10", "[] [5]"},
    {"bytes copied unchanged", std::string("\t12 \0\x80\xff", 7) + "\r\n", "F10",
     std::string("[\t12 \0\x80\xff]", 9)},
    // The end of the data.
    {"last line without line end", "5\r\n6", "F10 S F10 S A F10 S", "[5] [6] T []"},
    {"empty source", "", "A F10 S A", "T [] T"},
    {"a blank line is data", "5\r\n \r\n", "F10 S A F10 S A", "[5] F [ ] T"},
    // Number tokens.
    {"tokens across lines", "  12   -7\r\n\r\n  $1F\t9\r\n", "I I I I I A", "12 -7 31 9 0 T"},
    {"integer token limit", std::string(35, '0') + "7", "I I", "0 7"},
    {"integer token of exactly 32", std::string(31, '0') + "12", "I I", "1 2"},
    {"token stops in front of Ctrl-Z", "5 " + kCtrlZText + " 6", "I I A F10", "5 0 T []"},
    {"rest of the line stays", "12 34\r\nab\r\n", "I F10 S F10", "12 [ 34] [ab]"},
    {"real tokens", "  -2e3  .5\r\n", "R R R", "-2000 0.5 0"},
    {"real token limit", std::string(64, '0') + "25", "R R", "0 25"},
};

TEST(TextFile, ReadingRulesAtEveryBlockSize) {
  for (const ReadCase& c : kReadCases) {
    for (size_t chunk : {1, 2, 3, 7, 64, 128}) {
      SCOPED_TRACE(std::string(c.name) + ", fills of " + std::to_string(chunk));
      MemorySource m{c.data, chunk};
      TextFile f;
      OpenMemory(f, m);
      EXPECT_EQ(RunScript(f, c.script), c.expected);
      EXPECT_FALSE(m.filledEarly);
    }
  }
}

// ReadIntegerLines against the calls it stands for, on lines of the common
// form and on every kind that leaves it: the same values, the same rest of
// the data and the same fills, whatever the block size.
TEST(TextFile, IntegerLinesReadLikeFieldSkipAndParse) {
  const std::string kLines[] = {
      "12\r\n7\r\n-3\r\n+4\r\n0\r\n",
      "123456789\r\n-123456789\r\n+000000001\r\n",
      "1234567890\r\n2147483647\r\n-2147483648\r\n9999999999\r\n99999999999\r\n5\r\n",
      " 12\r\n12 \r\n$1F\r\n-$10\r\n1x\r\n-\r\n+\r\n\r\n5\r\n",
      "12\r7\r\n8\n9\r\r\n6\r\n5\r6\r\n",
      "1\r\n2" + kCtrlZText + "3\r\n4\r\n",
      "1\r\n" + kCtrlZText + "\r\n",
      "1\r\n2\r\n3",
      "1\r\n2\r\n3\r",
      "777\r\n" + std::string(300, '8') + "\r\n42\r\n",
      "",
  };
  std::string filler;  // puts each line end of the data at every offset of a block
  for (int shift = 0; shift < 12; ++shift, filler += "1\r\n") {
    for (const std::string& lines : kLines) {
      std::string data = filler + lines;
      for (size_t chunk : {1, 2, 3, 5, 11, 64, 128}) {
        for (int width : {1, 3, 10, 255}) {
          SCOPED_TRACE("data [" + data + "], fills of " + std::to_string(chunk) + ", width " +
                       std::to_string(width));
          const int count = 30;
          MemorySource m1{data, chunk}, m2{data, chunk};
          TextFile f1, f2;
          OpenMemory(f1, m1);
          OpenMemory(f2, m2);
          int32_t values[count];
          ReadIntegerLines(f1, width, values, count);
          for (int i = 0; i < count; ++i) {
            Field field = ReadField(f2, width);
            SkipLine(f2);
            EXPECT_EQ(values[i], ParseInteger(field.view()).value) << "line " << i;
          }
          EXPECT_EQ(m1.fills, m2.fills);
          EXPECT_EQ(ReadField(f1, 255).view(), ReadField(f2, 255).view());
          EXPECT_FALSE(m1.filledEarly);
        }
      }
    }
  }
}

// The data behind a window that grows by `chunk` bytes a read, as the
// read-ahead of a file does: topped up only when less than a block is left,
// to a block or more. A read at failAt (when nothing is left before it)
// would fail: the source notes the call and the bytes consumed then and
// goes on as if the data ended there. Opened without topUp it is a source
// of fills only, the form every reading of it must agree with.
struct WindowSource {
  std::string data;
  size_t chunk = kBufferSize;
  size_t failAt = std::string::npos;
  size_t shown = 0;  // the bytes read into the window so far
  int call = 0;      // the reader's call under way, set by the test
  int failedCall = -1;
  size_t failedAt = 0;
  bool filledEarly = false;

  const uint8_t* At(size_t offset) const {
    return reinterpret_cast<const uint8_t*>(data.data()) + offset;
  }
  size_t Consumed(const TextFile& f) const { return static_cast<size_t>(ReadPosition(f) - At(0)); }
};

IoStatus WindowTopUp(TextFile& f) {
  auto& w = *static_cast<WindowSource*>(f.source.context);
  const size_t limit = std::min(w.data.size(), w.failAt);
  while (WindowSize(f.source) < kBufferSize && w.shown < limit) {
    w.shown = std::min(limit, w.shown + w.chunk);
    f.source.aheadEnd = w.At(w.shown);
  }
  if (f.source.ahead == f.source.aheadEnd && w.shown < w.data.size() && w.failedCall < 0) {
    w.failedCall = w.call;
    w.failedAt = w.Consumed(f);
  }
  return IoStatus{};
}

IoStatus WindowFill(TextFile& f, uint16_t* count) {
  auto& w = *static_cast<WindowSource*>(f.source.context);
  if (f.pos != f.end) w.filledEarly = true;
  WindowTopUp(f);
  *count = FillFromWindow(f);
  return IoStatus{};
}

void OpenWindow(TextFile& f, WindowSource& w, bool window) {
  Source s;
  s.fill = WindowFill;
  s.topUp = window ? WindowTopUp : nullptr;
  s.context = &w;
  s.ahead = s.aheadEnd = w.At(0);
  OpenSource(f, s);
}

// Reads the data as the driver does, AtEnd then `count` lines, from a
// window and, with the plain calls, from fills only; every answer, the
// bytes consumed and the point where a failing read would stop the run
// must agree, and the 16-bit form must store the low bits of the values.
void ExpectWindowReadsLikeCalls(const std::string& data, size_t chunk, int width, int count,
                                size_t failAt) {
  WindowSource w{data, chunk, failAt}, w16{data, chunk, failAt}, plain{data, kBufferSize, failAt};
  TextFile fw, f16, fp;
  OpenWindow(fw, w, true);
  OpenWindow(f16, w16, true);
  OpenWindow(fp, plain, false);
  for (int call = 0; call < 400; ++call) {
    w.call = w16.call = plain.call = call;
    bool atEnd = AtEnd(fp);
    ASSERT_EQ(AtEnd(fw), atEnd) << "call " << call;
    ASSERT_EQ(AtEnd(f16), atEnd) << "call " << call;
    int32_t values[kBufferSize], expected[kBufferSize];
    int16_t low[kBufferSize];
    ReadIntegerLines(fw, width, values, count);
    ReadIntegerLines(f16, width, low, count);
    for (int i = 0; i < count; ++i) {
      Field field = ReadField(fp, width);
      SkipLine(fp);
      expected[i] = ParseInteger(field.view()).value;
    }
    for (int i = 0; i < count; ++i) {
      ASSERT_EQ(values[i], expected[i]) << "call " << call << ", line " << i;
      ASSERT_EQ(low[i], static_cast<int16_t>(expected[i])) << "call " << call << ", line " << i;
    }
    ASSERT_EQ(w.Consumed(fw), plain.Consumed(fp)) << "call " << call;
    ASSERT_EQ(w16.Consumed(f16), plain.Consumed(fp)) << "call " << call;
    ASSERT_LE(fw.end - fw.pos, 1);  // at most the byte behind for AtEnd
    if (atEnd) break;
  }
  EXPECT_EQ(w.failedCall, plain.failedCall);
  EXPECT_EQ(w.failedAt, plain.failedAt);
  EXPECT_EQ(w16.failedCall, plain.failedCall);
  EXPECT_FALSE(w.filledEarly);
  EXPECT_EQ(ReadField(fw, 255).view(), ReadField(fp, 255).view());
}

// What a LineObserver is shown, the line counted from the start of the data.
struct SeenLine {
  size_t line;
  std::string field;
  int32_t value;
  uint64_t beyond;
  uint32_t lineFeeds;
  bool lineEnd;
  bool lineFeed;
  std::string sample;
  bool operator==(const SeenLine& o) const {
    return line == o.line && field == o.field && value == o.value && beyond == o.beyond &&
           lineFeeds == o.lineFeeds && lineEnd == o.lineEnd && lineFeed == o.lineFeed &&
           sample == o.sample;
  }
};

struct LineRecorder : LineObserver {
  int count = 0;          // lines per case
  size_t casesRead = 0;   // before the call under way
  std::vector<SeenLine> seen;
};

void RecordLine(LineObserver& observer, const ObservedLine& l) {
  auto& r = static_cast<LineRecorder&>(observer);
  r.seen.push_back({(r.casesRead + l.caseIndex) * r.count + l.line, std::string(l.field),
                    l.parse.value, l.beyond, l.lineFeeds, l.lineEnd, l.lineFeed,
                    std::string(l.sample)});
}

// Reads the data in cases as the driver does, maxCases at a time with
// ReadIntegerLineCases, from a window and from fills only, against AtEnd
// and the plain calls case by case: the values, the cases, the bytes
// consumed and the byte where a failing read would stop the run must agree.
// Read with an observer too, which must be shown every line that is not a
// sign, 1 to 9 digits and CR LF, and every line whose value leaves 16 bits,
// as the plain calls read it (and any line it is shown, so).
void ExpectCasesReadLikeCalls(const std::string& data, size_t chunk, int width, int count,
                              int maxCases, size_t failAt) {
  WindowSource w{data, chunk, failAt}, fills{data, chunk, failAt}, plain{data, kBufferSize, failAt};
  WindowSource watched{data, chunk, failAt};
  TextFile fw, ff, fp, fo;
  OpenWindow(fw, w, true);
  OpenWindow(ff, fills, false);
  OpenWindow(fp, plain, false);
  OpenWindow(fo, watched, chunk % 2 == 0);
  constexpr int kMaxCases = 400;
  std::vector<int32_t> expected, whole;
  std::vector<SeenLine> plainLines;
  std::vector<bool> mustBeSeen;
  while (expected.size() < size_t{kMaxCases} * count && !AtEnd(fp)) {
    for (int i = 0; i < count; ++i) {
      const size_t before = plain.Consumed(fp);
      Field field = ReadField(fp, width);
      char sample[kLineSampleLimit];
      const size_t kept = std::min<size_t>(field.length, kLineSampleLimit);
      std::memcpy(sample, field.bytes, kept);
      const SkippedLine skipped = SkipLineTelling(fp, sample + kept, kLineSampleLimit - kept);
      const IntegerParse parse = ParseInteger(field.view());
      expected.push_back(static_cast<int16_t>(parse.value));
      whole.push_back(parse.value);
      const std::string text(field.view());
      plainLines.push_back(
          {whole.size() - 1, text, parse.value, skipped.bytes,
           static_cast<uint32_t>(skipped.lineFeeds + std::count(text.begin(), text.end(), '\n')),
           skipped.lineEnd, skipped.lineFeed,
           std::string(sample, kept + std::min<uint64_t>(skipped.bytes, kLineSampleLimit - kept))});
      const size_t sign = !text.empty() && (text[0] == '-' || text[0] == '+');
      const bool common = skipped.lineEnd && plain.Consumed(fp) == before + text.size() + 2 &&
                          text.size() > sign && text.size() - sign <= 9 &&
                          text.find_first_not_of("0123456789", sign) == std::string::npos &&
                          parse.value >= -32768 && parse.value <= 32767;
      mustBeSeen.push_back(!common);
    }
  }
  {
    SCOPED_TRACE("observed");
    LineRecorder recorder;
    recorder.seen = {};
    recorder.count = count;
    recorder.LineObserver::seen = RecordLine;
    fo.observer = &recorder;
    std::vector<int16_t> cases(size_t{kMaxCases} * count);
    std::vector<int16_t*> rows(kMaxCases);
    for (int k = 0; k < kMaxCases; ++k) rows[k] = cases.data() + size_t(k) * count;
    int read = 0, got;
    do {
      recorder.casesRead = static_cast<size_t>(read);
      got = ReadIntegerLineCases(fo, width, rows.data() + read, count,
                                 std::min(maxCases, kMaxCases - read));
      read += got;
    } while (got == maxCases && read < kMaxCases);
    ASSERT_EQ(size_t(read) * count, whole.size());
    for (size_t i = 0; i < whole.size(); ++i) ASSERT_EQ(cases[i], expected[i]) << "line " << i;
    size_t next = 0;
    for (const SeenLine& l : recorder.seen) {
      ASSERT_LT(l.line, plainLines.size());
      ASSERT_GE(l.line, next) << "shown twice or out of order";
      for (; next < l.line; ++next) ASSERT_FALSE(mustBeSeen[next]) << "line " << next << " not shown";
      EXPECT_EQ(l, plainLines[l.line]) << "line " << l.line << " [" << l.sample << "]";
      next = l.line + 1;
    }
    for (; next < plainLines.size(); ++next) ASSERT_FALSE(mustBeSeen[next]) << "line " << next;
    EXPECT_EQ(watched.Consumed(fo), plain.Consumed(fp));
    EXPECT_EQ(AtEnd(fo), AtEnd(fp));
  }
  for (auto [f, source] : {std::pair{&fw, &w}, std::pair{&ff, &fills}}) {
    SCOPED_TRACE(source == &w ? "from a window" : "from fills");
    std::vector<int16_t> cases(size_t{kMaxCases} * count);
    std::vector<int16_t*> rows(kMaxCases);
    for (int k = 0; k < kMaxCases; ++k) rows[k] = cases.data() + size_t(k) * count;
    int read = 0, got;
    do {
      got = ReadIntegerLineCases(*f, width, rows.data() + read, count,
                                 std::min(maxCases, kMaxCases - read));
      read += got;
    } while (got == maxCases && read < kMaxCases);
    ASSERT_EQ(size_t(read) * count, expected.size());
    for (size_t i = 0; i < expected.size(); ++i) ASSERT_EQ(cases[i], expected[i]) << "line " << i;
    EXPECT_EQ(source->Consumed(*f), plain.Consumed(fp));
    EXPECT_EQ(source->failedAt, plain.failedAt);
    EXPECT_EQ(source->failedCall < 0, plain.failedCall < 0);
    EXPECT_FALSE(source->filledEarly);
    EXPECT_EQ(AtEnd(*f), AtEnd(fp));
  }
}

// Lines in place from a window, in runs of one-digit lines and one line at
// a time: each line of another kind at every place of a run and every
// offset of a block, the window ending anywhere, and failing reads.
TEST(TextFile, IntegerLinesFromAWindowReadLikeTheCalls) {
  const std::string kOthers[] = {
      "12",
      "99",
      "-5",
      "+7",
      "-0",
      "0",
      "007",
      "1234567",
      "12345678",
      "123456789",
      "1234567890",
      "12345678901",
      "-32768",
      "32767",
      "32768",
      "-32769",
      "65535",
      "-123456789",
      "",
      " 5",
      "5 ",
      "/",
      ":",
      "5/",
      "5:",
      "\xff",
      "5\xff",
      "\x8a"
      "5",
      "-",
      "+",
      "--5",
      "5\r6",
      "5\n6",
      "5" + kCtrlZText + "6",
      kCtrlZText,
      std::string(300, '4'),
  };
  const std::string kTails[] = {"", "5", "5\r", "5\r\n" + kCtrlZText + "7\r\n", "\r\n"};
  std::string run;
  for (int i = 0; i < 40; ++i) run += std::string(1, static_cast<char>('0' + i * 7 % 10)) + "\r\n";
  int tail = 0;
  for (const std::string& other : kOthers) {
    for (int shift : {0, 1, 2, 3, 5, 7, 8, 9, 13}) {
      std::string data =
          run.substr(0, 3 * shift) + other + "\r\n" + run + kTails[tail++ % std::size(kTails)];
      for (size_t chunk : {1, 3, 8, 100, 128, 129, 4096}) {
        for (int width : {1, 2, 5, 10}) {
          for (int count : {1, 6, 8, 13, 24}) {
            SCOPED_TRACE("data [" + data + "], reads of " + std::to_string(chunk) + ", width " +
                         std::to_string(width) + ", lines " + std::to_string(count));
            ExpectWindowReadsLikeCalls(data, chunk, width, count, std::string::npos);
            ExpectCasesReadLikeCalls(data, chunk, width, count, 1 + shift % 4, std::string::npos);
            if (chunk == 8 && width == 10) {
              for (size_t failAt : {size_t{0}, size_t{1}, 3 * size_t(shift) + 1, data.size() / 2,
                                    data.size() - 1}) {
                SCOPED_TRACE("a read fails at " + std::to_string(failAt));
                ExpectWindowReadsLikeCalls(data, chunk, width, count, failAt);
                ExpectCasesReadLikeCalls(data, chunk, width, count, 3, failAt);
              }
            }
          }
        }
      }
    }
  }
}

// Many window top-ups over long data of lines of every common length.
TEST(TextFile, IntegerLinesFromALongWindow) {
  std::string data;
  uint32_t seed = 7;
  for (int line = 0; line < 6000; ++line) {
    seed = seed * 1103515245u + 12345u;
    const uint32_t r = seed >> 8;
    const int digits = r % 16 < 9 ? 1 : static_cast<int>(r % 9) + 1;
    data += (r >> 10) % 50 == 0 ? "-" : "";
    for (int d = 0; d < digits; ++d) data += static_cast<char>('0' + (r >> (3 * d)) % 10);
    data += "\r\n";
  }
  for (size_t chunk : {5, 128, 1000}) {
    for (int count : {7, 24}) {
      SCOPED_TRACE("reads of " + std::to_string(chunk) + ", lines " + std::to_string(count));
      ExpectWindowReadsLikeCalls(data, chunk, 10, count, std::string::npos);
      ExpectWindowReadsLikeCalls(data, chunk, 10, count, data.size() - 3000);
      for (int maxCases : {1, 5, 32}) {
        SCOPED_TRACE(std::to_string(maxCases) + " cases at a time");
        ExpectCasesReadLikeCalls(data, chunk, 10, count, maxCases, std::string::npos);
        ExpectCasesReadLikeCalls(data, chunk, 10, count, maxCases, data.size() - 3000);
      }
    }
  }
}

// On a console every fill waits for a line, so a byte is fetched only when
// an operation needs it: the LF behind a CR, the byte after a full field.
TEST(TextFile, FillsOnlyWhenTheNextByteIsNeeded) {
  struct {
    const char* script;
    int fills;
  } steps[] = {
      {"", 0},    // opening reads nothing
      {"F3", 1},  // "abc" from the first block "abc\r"
      {"F3", 1},  // "": the CR is next, already in the buffer
      {"S", 2},   // the CR ends the block; the next is read for its LF
      {"A", 2},   // "x" is waiting
      {"F3", 3},  // "x", then a fill to see whether the line goes on
  };
  MemorySource m{"abc\r\nx", 4};
  TextFile f;
  OpenMemory(f, m);
  for (const auto& step : steps) {
    RunScript(f, step.script);
    EXPECT_EQ(m.fills, step.fills) << "after " << step.script;
  }
}

TEST(TextFile, PhysicalEndAsksAgainEachTime) {
  MemorySource m{"", 128};
  TextFile f;
  OpenMemory(f, m);
  RunScript(f, "A A F10 S");
  EXPECT_EQ(m.fills, 4);
}

void RunOn(const std::string& data, const std::string& script) {
  static MemorySource m;
  static TextFile f;
  m = MemorySource{data, kBufferSize};
  OpenMemory(f, m);
  RunScript(f, script);
}

TEST(TextFileDeathTest, BadTokensStopWith106) {
  struct {
    const char* name;
    std::string data;
    std::string script;
  } cases[] = {
      {"letters behind digits", "12abc 5", "I"},
      {"40 ones: 32 converted, too large", std::string(40, '1'), "I"},
      {"sign alone", " - ", "I"},
      {"real after a good one", "  -2e3  x", "R R"},
      {"real with a comma", "12,5", "R"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_STOP(RunOn(c.data, c.script), 106);
  }
}

TEST(TextFileDeathTest, MisuseStops) {
  TextFile closed;
  EXPECT_STOP(ReadField(closed, 10), 104);
  EXPECT_STOP(SkipLine(closed), 104);
  EXPECT_STOP(AtEnd(closed), 104);
  EXPECT_STOP(ReadInteger(closed), 104);
  EXPECT_STOP(ReadReal(closed), 104);
  EXPECT_STOP(CloseText(closed), 103);
  MemorySource m{"1"};
  TextFile once;
  OpenMemory(once, m);
  CloseText(once);
  EXPECT_STOP(CloseText(once), 103);
}

IoStatus FailingFill(TextFile&, uint16_t*) { return IoStatus{161, 5}; }
IoStatus BreakFill(TextFile&, uint16_t*) { return IoStatus{kCodeBreak, 4}; }

TEST(TextFileDeathTest, FailedFillStopsWithItsCode) {
  TextFile f;
  Source s;
  s.fill = FailingFill;
  OpenSource(f, s);
  EXPECT_STOP(AtEnd(f), 161);
  s.fill = BreakFill;
  OpenSource(f, s);
  EXPECT_STOP(ReadInteger(f), 255);
}

// --- Named files ---

class NamedFiles : public testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/textio-test-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir_ = pattern;
  }
  void TearDown() override {
    std::string command = "rm -rf '" + dir_ + "'";
    ASSERT_EQ(std::system(command.c_str()), 0);
  }
  std::string Path(const std::string& name) const { return dir_ + "/" + name; }
  void Write(const std::string& name, const std::string& data) const {
    FILE* file = std::fopen(Path(name).c_str(), "wb");
    ASSERT_NE(file, nullptr);
    std::fwrite(data.data(), 1, data.size(), file);
    std::fclose(file);
  }
  // The text as the file "lines" and from memory in fills of 128.
  void OpenAsFileAndInMemory(const std::string& text, TextFile& fromFile, MemorySource& m,
                             TextFile& fromMemory) const {
    Write("lines", text);
    OpenText(fromFile, Path("lines"));
    OpenMemory(fromMemory, m);
  }
  std::string dir_;
};

TEST_F(NamedFiles, ReadsInBlocksAndOpensAgainAfterClose) {
  std::string lines;
  for (int i = 0; i < 60; ++i) lines += std::to_string(i) + "\r\n";  // 170 bytes
  Write("a.txt", lines);
  Write("b.txt", "x\r\n");
  TextFile f;
  OpenText(f, Path("a.txt"));
  int count = 0;
  while (!AtEnd(f)) {
    EXPECT_EQ(std::string(ReadField(f, 10).view()), std::to_string(count));
    SkipLine(f);
    ++count;
  }
  EXPECT_EQ(count, 60);
  CloseText(f);
  EXPECT_EQ(f.mode, Mode::kClosed);
  OpenText(f, Path("b.txt"));
  EXPECT_EQ(std::string(ReadField(f, 10).view()), "x");
  CloseText(f);
}

// Bytes of a..z, blanks, digits, CR and LF from a fixed seed, no Ctrl-Z.
std::string RandomText(size_t size, uint32_t seed) {
  static const char kAlphabet[] = "abc 0123456789\r\r\n\n\r\n";
  std::string text;
  for (size_t i = 0; i < size; ++i) {
    seed = seed * 1103515245u + 12345u;
    text += kAlphabet[(seed >> 16) % (sizeof kAlphabet - 1)];
  }
  return text;
}

// A regular file is read ahead in large blocks, yet every fill must still
// be the next block of 128 bytes of the file, as one read of 128 gives it:
// this decides where a CR meets the end of a block.
TEST_F(NamedFiles, FillsOfARegularFileAreItsBlocksOf128) {
  const std::string text = RandomText(200000, 1);  // not a multiple of 128
  Write("big", text);
  TextFile f;
  OpenText(f, Path("big"));
  for (size_t offset = 0; offset <= text.size(); offset += kBufferSize) {
    f.pos = f.end;  // everything consumed: the next AtEnd fills
    bool atEnd = AtEnd(f);
    size_t expected = std::min<size_t>(kBufferSize, text.size() - offset);
    ASSERT_EQ(f.end, expected) << "fill at offset " << offset;
    ASSERT_EQ(atEnd, expected == 0);
    ASSERT_EQ(std::memcmp(f.buffer, text.data() + offset, expected), 0) << offset;
  }
  f.pos = f.end;
  EXPECT_TRUE(AtEnd(f));  // the physical end asks again and gets nothing again
  CloseText(f);
}

// Fields and line ends read from a file give what the same bytes give in
// fills of 128 from memory, across the blocks of the read-ahead too.
TEST_F(NamedFiles, FileReadsLikeItsBytesInBlocksOf128) {
  std::string text = RandomText(150000, 2);
  text[65535] = '\r';  // a CR at the end of a read-ahead block, its LF behind
  text[65536] = '\n';
  text[140001] = '\x1a';  // the data end here
  TextFile fromFile, fromMemory;
  MemorySource m{text, kBufferSize};
  OpenAsFileAndInMemory(text, fromFile, m, fromMemory);
  int lines = 0;
  while (!AtEnd(fromMemory)) {
    ASSERT_FALSE(AtEnd(fromFile)) << "line " << lines;
    int k = lines % 3 == 0 ? 255 : 10;
    ASSERT_EQ(ReadField(fromFile, k).view(), ReadField(fromMemory, k).view()) << "line " << lines;
    SkipLine(fromFile);
    SkipLine(fromMemory);
    ++lines;
  }
  EXPECT_TRUE(AtEnd(fromFile));
  EXPECT_GT(lines, 1000);
  CloseText(fromFile);
}

// Lines taken in place from the read-ahead of a file, across its reads
// (every 64 KiB a line straddles one), give what the plain calls give on
// the same bytes from memory.
TEST_F(NamedFiles, IntegerLinesOfAFileAcrossItsReadAhead) {
  std::string text;
  for (int line = 0; text.size() < 300000; ++line) {
    text += line % 5000 == 17 ? "-1234567890" : std::to_string(line * 7 % 10);
    text += line % 3001 == 5 ? std::to_string(line) : "";
    text += "\r\n";
  }
  TextFile fromFile, fromMemory;
  MemorySource m{text, kBufferSize};
  OpenAsFileAndInMemory(text, fromFile, m, fromMemory);
  int cases = 0;
  while (!AtEnd(fromMemory)) {
    ASSERT_FALSE(AtEnd(fromFile)) << "case " << cases;
    int32_t values[24];
    ReadIntegerLines(fromFile, 10, values, 24);
    for (int i = 0; i < 24; ++i) {
      Field field = ReadField(fromMemory, 10);
      SkipLine(fromMemory);
      ASSERT_EQ(values[i], ParseInteger(field.view()).value) << "case " << cases << ", line " << i;
    }
    ++cases;
  }
  EXPECT_TRUE(AtEnd(fromFile));
  EXPECT_GT(cases, 4000);
  CloseText(fromFile);
}

TEST_F(NamedFiles, ManyFilesOpenAtOnce) {
  constexpr int kFiles = 5;  // more than there are read-ahead buffers
  std::vector<std::string> texts;
  for (int i = 0; i < kFiles; ++i) {
    std::string text;
    for (int line = 0; line < 3000; ++line) text += std::to_string(i * 100000 + line) + "\r\n";
    texts.push_back(text);
    Write("f" + std::to_string(i), text);
  }
  TextFile files[kFiles];
  for (int i = 0; i < kFiles; ++i) OpenText(files[i], Path("f" + std::to_string(i)));
  for (int line = 0; line < 3000; ++line) {
    for (int i = 0; i < kFiles; ++i) {
      ASSERT_EQ(ReadField(files[i], 10).view(), std::to_string(i * 100000 + line));
      SkipLine(files[i]);
    }
  }
  for (TextFile& f : files) {
    EXPECT_TRUE(AtEnd(f));
    CloseText(f);
  }
}

// Another process may share a pipe: a fill takes what has come and does
// not wait for more, even when the pipe is opened by name.
TEST_F(NamedFiles, NamedPipeIsReadAsTheBytesCome) {
  ASSERT_EQ(mkfifo(Path("fifo").c_str(), 0600), 0);
  std::thread writer([this] {
    int fd = open(Path("fifo").c_str(), O_WRONLY);
    if (fd < 0) return;
    if (write(fd, "12\r\n", 4) != 4) std::abort();
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    close(fd);
  });
  TextFile f;
  OpenText(f, Path("fifo"));
  auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(ReadField(f, 10).view(), "12");
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(700));
  SkipLine(f);
  EXPECT_TRUE(AtEnd(f));  // once the writer has closed
  CloseText(f);
  writer.join();
}

TEST_F(NamedFiles, NameIsCutTo79Bytes) {
  std::string name(79 - dir_.size() - 1, 'n');
  Write(name, "cut\r\n");
  TextFile f;
  OpenText(f, Path(name) + "-not-part-of-the-name");
  EXPECT_EQ(std::string(f.name), Path(name));
  EXPECT_EQ(std::string(ReadField(f, 10).view()), "cut");
  CloseText(f);
}

TEST_F(NamedFiles, RefusedOpensStopWithTheirCode) {
  Write("file", "1\r\n");
  ASSERT_EQ(mkdir(Path("folder").c_str(), 0755), 0);
  TextFile f;
  EXPECT_STOP(OpenText(f, Path("missing")), 2);
  EXPECT_STOP(OpenText(f, Path("nodir/t.6")), 3);
  EXPECT_STOP(OpenText(f, Path("file/t.6")), 3);
  EXPECT_STOP(OpenText(f, Path("folder")), 5);
}

// Root reads every file, so a process running as root gives up its rights
// first (to the user nobody); exit 99 if it cannot.
void DropRoot() {
  if (geteuid() != 0) return;
  const passwd* nobody = getpwnam("nobody");
  uid_t uid = nobody ? nobody->pw_uid : 65534;
  gid_t gid = nobody ? nobody->pw_gid : 65534;
  if (setgroups(0, nullptr) != 0 || setgid(gid) != 0 || setuid(uid) != 0) _exit(99);
}

TEST_F(NamedFiles, UnreadableFileStopsWith5) {
  Write("secret", "1\r\n");
  ASSERT_EQ(chmod(Path("secret").c_str(), 0), 0);
  ASSERT_EQ(chmod(dir_.c_str(), 0755), 0);  // only the file's own mode refuses
  TextFile f;
  // The death test's child drops root before the open.
  EXPECT_STOP(
      {
        DropRoot();
        OpenText(f, Path("secret"));
      },
      5);
}

}  // namespace
}  // namespace textio
