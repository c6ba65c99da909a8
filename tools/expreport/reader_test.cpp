// The reader of expreport against the programs' own reading (ReadCase and
// AtEnd over a TextFile on the same bytes): the same cases from chosen
// files and from random bytes of the characters that matter, in blocks of
// every size; and the notes of each kind, one small file each.
#include "tools/expreport/test_file.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "experiment/driver.h"
#include "textio/textfile.h"

namespace expreport {

// A failed comparison of notes shows every field.
void PrintTo(const DataNotes& d, std::ostream* os) {
  *os << "{lines " << d.lines << ", loneLf " << d.loneLf << ", lastCaseLines " << d.lastCaseLines
      << ", fillZeros " << d.fillZeros << ", notInteger " << d.notInteger.count << "@"
      << d.notInteger.where << " [" << d.notInteger.sample << "], outside16 " << d.outside16.count
      << "@" << d.outside16.where << " " << d.outside16.sample << ", longFields "
      << d.longFields.count << "@" << d.longFields.where << " [" << d.longFields.sample
      << "], ctrlZ " << d.ctrlZ << " at " << d.ctrlZOffset << " line " << d.ctrlZLine << " +"
      << d.afterCtrlZ << ", outsideUniform " << d.outsideUniform.count << "@"
      << d.outsideUniform.where << " " << d.outsideUniform.sample << ", mark " << d.byteOrderMark;
  for (const auto* f :
       {&d.wideText, &d.emptyLines, &d.blanksAround, &d.unicodeMinus, &d.decimals, &d.otherText}) {
    *os << ", " << f->count << "@" << f->where << " [" << f->sample << "]";
  }
  *os << "}";
}

namespace {

// --- The programs' reading, over the bytes in memory ---

struct Memory {
  // The whole content of the simulated test file, which may hold any byte.
  std::string data;
  // Bytes already copied into the TextFile's buffer. FillFromMemory moves it on, so each refill
  // goes on where the last one stopped.
  size_t delivered = 0;
};

// Plays the part of the file system for a TextFile: it copies the next bytes, at most kBufferSize,
// and reports their number with a default status. Once the data is used up the count is 0.
textio::IoStatus FillFromMemory(textio::TextFile& f, uint16_t* count) {
  Memory& m = *static_cast<Memory*>(f.source.context);
  const size_t n = std::min<size_t>(textio::kBufferSize, m.data.size() - m.delivered);
  std::memcpy(f.buffer, m.data.data() + m.delivered, n);
  m.delivered += n;
  *count = static_cast<uint16_t>(n);
  return {};
}

// The expected side of the comparisons. It loops AtEnd and ReadCase until the data ends, so it
// settles how many cases a file has as well as what is in them. memory and source are locals that
// the TextFile points into, so the cases are copied out before returning.
std::vector<std::vector<int16_t>> ProgramCases(const std::string& data, int n) {
  Memory memory{data};
  textio::Source source;
  source.fill = FillFromMemory;
  source.context = &memory;
  textio::TextFile file;
  textio::OpenSource(file, source);
  std::vector<std::vector<int16_t>> cases;
  while (!textio::AtEnd(file)) {
    experiment::CaseArray a;
    experiment::ReadCase(file, n, a);
    // Elements are numbered from 1, so a case of size n is element[1] to element[n]; element[0] is
    // left out.
    cases.emplace_back(a.element + 1, a.element + 1 + n);
  }
  return cases;
}

// --- The reader, over the bytes delivered `block` at a time ---

struct Seen {
  // The case size. A CaseSink is told the number of cases but not their size, so Collect takes it
  // from here.
  int n;
  std::vector<std::vector<int16_t>> cases;
};

// The CaseSink of these tests. It copies the elements out at once, because the reader fills the
// same batch again after a flush.
void Collect(const experiment::CaseArray* cases, int count, void* context) {
  Seen& seen = *static_cast<Seen*>(context);
  for (int k = 0; k < count; ++k) {
    seen.cases.emplace_back(cases[k].element + 1, cases[k].element + 1 + seen.n);
  }
}

FileReading ReadAll(const std::string& data, int n, size_t block, Seen* seen = nullptr,
                    const Uniform& uniform = Uniform{}, size_t failAt = std::string::npos,
                    size_t blockSize = 4096) {
  MemoryBytes bytes{data, block, failAt};
  BlockSource source(MemoryBytes::Read, &bytes, blockSize);
  return ReadCases(source, n, uniform, seen ? Collect : nullptr, seen);
}

SizeTotals Read(const std::string& data, int n, size_t block, Seen* seen = nullptr,
                const Uniform& uniform = Uniform{}) {
  return ReadAll(data, n, block, seen, uniform).totals;
}

// Reads the same bytes both ways and compares every element. How a file is cut into blocks must
// not show in the result, so each block size is held against the one expected list.
void ExpectSameCases(const std::string& data, int n, const std::string& label) {
  const auto expected = ProgramCases(data, n);
  // Blocks of 1 part every CR from its LF. Blocks below 12 bytes are too short for the loop of
  // TakeCommonLines and leave all lines to Feed; 128 mixes both ways, and 1 << 20 hands over each
  // of these files whole.
  for (size_t block : {size_t{1}, size_t{2}, size_t{3}, size_t{7}, size_t{128}, size_t{1} << 20}) {
    Seen seen{n, {}};
    const SizeTotals totals = Read(data, n, block, &seen);
    EXPECT_EQ(seen.cases, expected) << label << ", blocks of " << block;
    // The cases seen by the sink and those counted by AddCases come from separate statements in
    // Flush, so the count is checked on its own.
    EXPECT_EQ(totals.cases, expected.size()) << label;
  }
}

TEST(ReadCases, ReadsAsTheProgramsRead) {
  const struct {
    const char* label;
    std::string data;
  } files[] = {
      {"plain", "5\r\n3\r\n5\r\n5\r\n1\r\n3\r\n1\r\n2\r\n3\r\n"},
      {"no final line end", "1\r\n2\r\n3"},
      {"CR only", "1\r2\r3\r4\r"},
      {"LF only", "1\n2\n3\n4\n"},
      {"LF before CR", "1\n\r\n2\r\n"},
      {"CR CR LF", "1\r\r\n2\r\n"},
      {"empty", ""},
      {"a blank line at the end", "1\r\n2\r\n3\r\n\r\n"},
      {"blanks, signs, hex", "  7\r\n+8\r\n-9\r\n$1F\r\n-$10\r\n 7 \r\n"},
      {"outside 16 bits", "40000\r\n-40000\r\n2147483647\r\n2147483648\r\n$FFFFFFFF\r\n"},
      {"long lines", "12345678901\r\n-123456789\r\n1234567890123\r\n          5\r\n"},
      {"Ctrl-Z inside a case",
       "1\r\n2\r\n\x1a"
       "3\r\n4\r\n"},
      {"Ctrl-Z inside a line",
       "12\x1a"
       "3\r\n"},
      {"Ctrl-Z at the start",
       "\x1a"
       "1\r\n"},
      {"Ctrl-Z behind a CR", "1\r\x1a\n2\r\n"},
      {"ten digits", "1234567890\r\n0000000001\r\n-000000001\r\n9999999999\r\n-1234567890\r\n"},
      {"bytes above 127",
       "\xff\r\n\x80"
       "1\r\n"},
  };
  for (const auto& file : files) {
    for (int n : {1, 3, 6}) ExpectSameCases(file.data, n, file.label);
  }
}

TEST(ReadCases, ReadsRandomBytesAsTheProgramsRead) {
  const char alphabet[] = "0123456789-+ $AF\r\r\r\n\n\n\x1a";
  for (uint32_t seed = 1; seed <= 400; ++seed) {
    std::mt19937 random(seed);
    std::string data;
    const size_t length = random() % 300;
    const bool ctrlZ = seed % 4 == 0;  // only one file in four may end early
    for (size_t i = 0; i < length; ++i) {
      char c = alphabet[random() % (sizeof alphabet - 1)];
      if (c == '\x1a' && !ctrlZ) c = '7';
      data += c;
    }
    ExpectSameCases(data, 1 + static_cast<int>(random() % 24), "seed " + std::to_string(seed));
  }
}

TEST(ReadCases, ReadsLongRunsOfCommonLinesAsTheProgramsRead) {
  // Mostly lines of one digit, which the reader takes eight at a time,
  // with other lines among them at random places.
  const char* const others[] = {"10\r\n", "-3\r\n", "7\n",       "\r\n",
                                " 5\r\n", "x\r\n",  "40000\r\n", "123456789012\r\n"};
  for (uint32_t seed = 1; seed <= 40; ++seed) {
    std::mt19937 random(seed);
    std::string data;
    for (int line = 0; line < 3000; ++line) {
      if (random() % 25 == 0) {
        data += others[random() % std::size(others)];
      } else {
        data += static_cast<char>('0' + random() % 10);
        data += "\r\n";
      }
    }
    const int n = 1 + static_cast<int>(random() % 24);
    ExpectSameCases(data, n, "seed " + std::to_string(seed));
    // Every line ends in CR here, and the first one that is no integer is
    // the first "x", empty line, or line that an LF alone joins to the next.
    const size_t empty = data.rfind("\r\n", 0) == 0 ? 0 : data.find("\n\r\n");
    const size_t bad = std::min({data.find("x"), data.find("7\n"),
                                 empty == std::string::npos || empty == 0 ? empty : empty + 1});
    const uint64_t badLine =
        bad == std::string::npos ? 0 : std::count(data.begin(), data.begin() + bad, '\r') + 1;
    for (size_t block : {size_t{5}, size_t{1000}}) {
      const DataNotes notes = Read(data, n, block).notes;
      EXPECT_EQ(notes.lines, static_cast<uint64_t>(std::count(data.begin(), data.end(), '\r')));
      EXPECT_EQ(notes.notInteger.where, badLine) << "seed " << seed;
    }
  }
}

// --- The notes, a small file for each kind ---

TEST(ReadCases, NotesEachKind) {
  struct Fixture {
    const char* label;
    int n;
    std::string data;
    DataNotes expected;
  };
  auto notes = [](auto fill) {
    DataNotes d;
    fill(d);
    return d;
  };
  const Fixture fixtures[] = {
      {"clean, no final line end", 2, "1\r\n2\r\n3\r\n4", notes([](DataNotes& d) { d.lines = 4; })},
      {"a Ctrl-Z as the last byte", 2, "1\r\n2\r\n\x1a", notes([](DataNotes& d) {
         d.lines = 2;
         d.ctrlZ = true;
         d.ctrlZOffset = 6;
         d.ctrlZLine = 3;
       })},
      {"LF line ends", 3, "1\n2\n3\n", notes([](DataNotes& d) {
         d.lines = 1;
         d.loneLf = 3;
         d.lastCaseLines = 1;
         d.fillZeros = 2;
         d.notInteger = {1, 1, "1\n2\n3\n"};
         d.otherText = d.notInteger;
       })},
      {"a short last case", 3, "1\r\n2\r\n3\r\n4\r\n", notes([](DataNotes& d) {
         d.lines = 4;
         d.lastCaseLines = 1;
         d.fillZeros = 2;
       })},
      {"lines that are no integer", 3, "1\r\nx7\r\n\r\n", notes([](DataNotes& d) {
         d.lines = 3;
         d.notInteger = {2, 2, "x7"};
         d.emptyLines = {1, 3, ""};
         d.otherText = {1, 2, "x7"};
       })},
      {"values outside 16 bits", 3, "32767\r\n-32768\r\n40000\r\n$FFFF\r\n-32769\r\n1\r\n",
       notes([](DataNotes& d) {
         d.lines = 6;
         d.outside16 = {3, 3, 40000};
       })},
      {"a field longer than 10", 2, "0000000001\r\n00000000011\r\n", notes([](DataNotes& d) {
         d.lines = 2;
         d.longFields = {1, 2, "00000000011"};
       })},
      {"a Ctrl-Z before the end", 2,
       "1\r\n2\r\n\x1a"
       "3\r\n4\r\n",
       notes([](DataNotes& d) {
         d.lines = 2;
         d.ctrlZ = true;
         d.ctrlZOffset = 6;
         d.ctrlZLine = 3;
         d.afterCtrlZ = 6;
       })},
      {"a Ctrl-Z inside a line", 2,
       "1\r\n12\x1a"
       "3\r\n",
       notes([](DataNotes& d) {
         d.lines = 2;
         d.ctrlZ = true;
         d.ctrlZOffset = 5;
         d.ctrlZLine = 2;
         d.afterCtrlZ = 3;
       })},
      // The causes of lines that are no integers, each line under one.
      {"a byte-order mark", 2,
       "\xEF\xBB\xBF"
       "5\r\n6\r\n",
       notes([](DataNotes& d) {
         d.lines = 2;
         d.byteOrderMark = true;
         d.notInteger = {1, 1,
                         "\xEF\xBB\xBF"
                         "5"};
       })},
      {"a header line behind a byte-order mark", 1, "\xEF\xBB\xBFvalue\r\n6\r\n",
       notes([](DataNotes& d) {
         d.lines = 2;
         d.byteOrderMark = true;
         d.notInteger = {1, 1, "\xEF\xBB\xBFvalue"};
         d.otherText = d.notInteger;
       })},
      // "5", "6" in UTF-16LE: lines "5\0", "\0\n\0" "6\0" and "\0\n\0".
      {"UTF-16", 2,
       std::string("5\0\r\0\n\0"
                   "6\0\r\0\n\0",
                   12),
       notes([](DataNotes& d) {
         d.lines = 3;
         d.loneLf = 2;
         d.lastCaseLines = 1;
         d.fillZeros = 1;
         d.notInteger = {3, 1, std::string("5\0", 2)};
         d.wideText = {3, 1, std::string("5\0", 2)};
       })},
      {"doubled line ends", 2, "1\r\r\n2\r\r\n", notes([](DataNotes& d) {
         d.lines = 4;
         d.notInteger = {2, 2, ""};
         d.emptyLines = {2, 2, ""};
       })},
      {"blanks, a Unicode minus, decimals", 6,
       "  7\r\n8\t\r\n\xE2\x88\x92"
       "5\r\n1.5\r\n2,0\r\n?\r\n",
       notes([](DataNotes& d) {
         d.lines = 6;
         d.notInteger = {5, 2, "8\t"};  // blanks in front are allowed
         d.blanksAround = {1, 2, "8\t"};
         d.unicodeMinus = {1, 3,
                           "\xE2\x88\x92"
                           "5"};
         d.decimals = {2, 4, "1.5"};
         d.otherText = {1, 6, "?"};
       })},
  };
  for (const Fixture& f : fixtures) {
    for (size_t block : {size_t{1}, size_t{4}, size_t{4096}}) {
      const DataNotes d = Read(f.data, f.n, block).notes;
      const DataNotes& e = f.expected;
      const std::string label = std::string(f.label) + ", blocks of " + std::to_string(block);
      EXPECT_EQ(d, e) << label;
      EXPECT_EQ(d.Any(), e.loneLf + e.fillZeros + e.notInteger.count + e.outside16.count +
                                 e.longFields.count + e.afterCtrlZ >
                             0)
          << label;
    }
  }
}

TEST(ReadCases, NotesValuesOutsideTheUniformRange) {
  // The zeros that fill a short last case are values the measures see too.
  const DataNotes d =
      Read("3\r\n10\r\n11\r\n4\r\n5\r\n", 2, 3, nullptr, Uniform{true, 1, 10}).notes;
  EXPECT_EQ(d.outsideUniform, (FirstSeen<int16_t>{2, 2, 11}));
  EXPECT_EQ(Read("3\r\n10\r\n", 2, 3, nullptr, Uniform{true, 1, 10}).notes.outsideUniform.count,
            0u);
}

// A read that fails: the file's reading ends with the failure and the
// whole cases in front of it, never with totals of a case cut short.
TEST(ReadCases, AFailedReadEndsTheFileWithTheCasesBeforeIt) {
  const std::string data = "1\r\n2\r\n3\r\n4\r\n5\r\n6\r\n7\r\n";  // 21 bytes, 3 bytes a line
  const struct {
    size_t failAt;
    bool failed;
    uint64_t cases;  // whole cases before the failure, or read in all
  } cases[] = {
      {0, true, 0},  {1, true, 0},  {4, true, 0},  {6, true, 1},  {7, true, 1},
      {13, true, 2}, {18, true, 3}, {20, true, 3}, {21, true, 3},
  };
  for (const auto& c : cases) {
    for (size_t block : {size_t{1}, size_t{5}, size_t{100}}) {
      for (size_t blockSize : {size_t{256}, size_t{4096}}) {
        const FileReading r = ReadAll(data, 2, block, nullptr, Uniform{}, c.failAt, blockSize);
        const std::string label =
            "fails at " + std::to_string(c.failAt) + ", reads of " + std::to_string(block);
        EXPECT_EQ(!r.failure.ok(), c.failed) << label;
        EXPECT_EQ(r.failure.code, c.failed ? textio::kCodeAccessDenied : 0) << label;
        EXPECT_EQ(r.casesBeforeFailure, c.cases) << label;
      }
    }
  }
  // Behind a Ctrl-Z the programs read no more: a failure there is none.
  const FileReading r = ReadAll(
      "1\r\n2\r\n\x1a"
      "3\r\n4\r\n",
      2, 3, nullptr, Uniform{}, 9);
  EXPECT_TRUE(r.failure.ok());
  EXPECT_EQ(r.totals.cases, 1u);
  // And none without one: all 21 bytes are read before the read that fails.
  const FileReading whole = ReadAll(data, 7, 3, nullptr, Uniform{}, 21);
  EXPECT_FALSE(whole.failure.ok());
  EXPECT_EQ(whole.casesBeforeFailure, 1u);
}

}  // namespace
}  // namespace expreport
