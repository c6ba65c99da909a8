// The causes of the notes on small files read as the programs read them:
// each fixture's cause, in words, with its fix; a cause shared by files
// told once; and the shell quoting of the fixes.
#include "tools/expreport/causes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "tools/expreport/test_file.h"
#include "tools/expreport/text.h"

namespace expreport {
namespace {

Row RowOf(int size, const std::string& data) {
  MemoryBytes bytes{data};
  BlockSource source(MemoryBytes::Read, &bytes, 4096);
  return MakeRow(size, ReadCases(source, size, Uniform{}).totals, Uniform{});
}

// n lines of the digits 1..9 in turn, `cases` times, with `end` for each
// line end.
std::string Lines(int lines, const std::string& end = "\r\n") {
  std::string out;
  for (int i = 0; i < lines; ++i) out += std::to_string(1 + i % 9) + end;
  return out;
}

std::string Utf16(const std::string& ascii) {
  std::string out = "\xFF\xFE";
  for (char c : ascii) out += std::string(1, c) + '\0';
  return out;
}

TEST(Causes, EachFixtureItsCauseAndFix) {
  const std::string twelve = Lines(12);  // two cases of 6
  const struct {
    const char* label;
    std::string data;
    const char* words;  // in the one finding
    Fix fix;
  } cases[] = {
      {"a byte-order mark", "\xEF\xBB\xBF" + twelve, "byte-order mark", Fix::kByteOrderMark},
      {"a header line", "value\r\n" + twelve, "header line: the first line is not a number",
       Fix::kHeaderLine},
      {"UTF-16 text", Utf16(twelve), "UTF-16 or UTF-32 text", Fix::kUtf16},
      {"LF line ends", Lines(12, "\n"), "LF line ends", Fix::kLineEnds},
      {"doubled line ends", Lines(6, "\r\r\n"), "each line end is doubled", Fix::kLineEnds},
      {"an empty line", "1\r\n\r\n" + Lines(10), "1 empty line, read as 0 (the first at line 2)",
       Fix::kEmptyLines},
      {"blanks behind", "1 \r\n2\t\r\n" + Lines(10), "2 lines have blanks or tabs", Fix::kBlanks},
      {"a Unicode minus",
       "\xE2\x88\x92"
       "1\r\n" +
           Lines(11),
       "Unicode minus or dash", Fix::kUnicodeMinus},
      {"a decimal number", "1.5\r\n" + Lines(11), "decimal number where an integer is meant",
       Fix::kNone},
      {"a short last case", Lines(9), "the last case has 3 lines of 6", Fix::kNone},
      {"a Ctrl-Z before the end", Lines(6) + "\x1a" + Lines(6), "a Ctrl-Z at line 7", Fix::kCtrlZ},
      {"a value outside 16 bits", "40000\r\n" + Lines(11), "outside -32768..32767", Fix::kNone},
      {"a long field", "00000000011\r\n" + Lines(11), "longer than the 10 characters", Fix::kNone},
      {"no case", "", "holds no case", Fix::kNone},
  };
  for (const auto& c : cases) {
    const std::vector<Finding> found = FindingsOf({RowOf(6, c.data)}, Uniform{});
    ASSERT_EQ(found.size(), 1u) << c.label << ": " << (found.empty() ? "" : found[0].text);
    EXPECT_NE(found[0].text.find(c.words), std::string::npos) << c.label << ": " << found[0].text;
    EXPECT_EQ(found[0].fix, c.fix) << c.label;
  }
  EXPECT_TRUE(FindingsOf({RowOf(6, twelve)}, Uniform{}).empty());
}

TEST(Causes, AcrossTheFiles) {
  // t.8 of half the cases of the others: its figure is half its mean.
  std::vector<Row> rows = {RowOf(6, Lines(600)), RowOf(8, Lines(400)), RowOf(10, Lines(1000))};
  std::vector<Finding> found = FindingsOf(rows, Uniform{});
  ASSERT_EQ(found.size(), 1u);
  EXPECT_EQ(found[0].size, 8);
  EXPECT_NE(found[0].text.find("has 50 cases where the other files have 100"), std::string::npos)
      << found[0].text;
  EXPECT_NE(found[0].text.find("0.50 times its mean, the others' 1.00 times theirs"),
            std::string::npos)
      << found[0].text;
  // A header line adds a case too, which follows from it: not told again.
  found =
      FindingsOf({RowOf(6, Lines(600)), RowOf(8, Lines(800)), RowOf(10, "value\r\n" + Lines(1000))},
                 Uniform{});
  ASSERT_EQ(found.size(), 1u);
  EXPECT_NE(found[0].text.find("header line"), std::string::npos) << found[0].text;
  // All alike: nothing to say.
  EXPECT_TRUE(FindingsOf({RowOf(6, Lines(6)), RowOf(8, Lines(8))}, Uniform{}).empty());
}

TEST(Causes, FixesQuoteEveryName) {
  EXPECT_EQ(ShellQuoted("a b"), "'a b'");
  EXPECT_EQ(ShellQuoted("it's"), "'it'\\''s'");
  EXPECT_EQ(ShellQuoted("$(rm -rf x)`y`"), "'$(rm -rf x)`y`'");
  EXPECT_EQ(FixCommand(Fix::kHeaderLine, "my sets/it's", {6}),
            "tail -n +2 'my sets/it'\\''s/t.6' > 'my sets/it'\\''s/t.6.fixed'");
  EXPECT_EQ(FixCommand(Fix::kCtrlZ, "d", {6, 8}),
            "for f in t.6 t.8; do tr -d '\\032' < 'd/'\"$f\" > 'd/'\"$f.fixed\"; done");
  EXPECT_EQ(FixCommand(Fix::kNone, "d", {6}), "");
}

}  // namespace
}  // namespace expreport
