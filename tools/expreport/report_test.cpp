// expreport's pure part: the command line, the exact means, the expected
// means against a count over every possible case, the totals and rows of
// chosen sets (the worked example, totals that wrap up and down), and the
// table, CSV and gnuplot texts built from them.
#include "tools/expreport/report.h"

#include <gtest/gtest.h>

#include <set>
#include <sstream>

namespace expreport {
namespace {

// --- The command line ---

TEST(ParseArguments, TakesTheOptions) {
  ParsedArguments p =
      ParseArguments({"sets", "--csv", "a.csv", "--svg=b.svg", "--uniform", "-5..10"});
  ASSERT_EQ(p.error, "");
  EXPECT_EQ(p.options.dir, "sets");
  EXPECT_EQ(p.options.csvPath, "a.csv");
  EXPECT_EQ(p.options.svgPath, "b.svg");
  EXPECT_TRUE(p.options.uniform.given);
  EXPECT_EQ(p.options.uniform.low, -5);
  EXPECT_EQ(p.options.uniform.high, 10);

  p = ParseArguments({});
  EXPECT_EQ(p.error, "");
  EXPECT_EQ(p.options.dir, ".");
  EXPECT_FALSE(p.options.uniform.given);

  p = ParseArguments({"--", "--csv"});
  EXPECT_EQ(p.error, "");
  EXPECT_EQ(p.options.dir, "--csv");

  EXPECT_TRUE(ParseArguments({"--help", "--bogus"}).options.help);
  EXPECT_TRUE(ParseArguments({"--version"}).options.version);
  EXPECT_EQ(ParseArguments({"--uniform=-32768..32767"}).options.uniform.high, 32767);
}

TEST(ParseArguments, RefusesBadUsageInOneLine) {
  const std::vector<std::vector<std::string>> bad = {
      {"--bogus"},
      {"a", "b"},
      {""},
      {"--csv"},
      {"--csv="},
      {"--svg", ""},
      {"--uniform", "5"},
      {"--uniform", "10..1"},
      {"--uniform", "1..40000"},
      {"--uniform", "1..x"},
      {"--uniform", "..5"},
      {"--uniform", "-..5"},
      {"--help=1"},
  };
  for (const auto& args : bad) {
    const std::string error = ParseArguments(args).error;
    EXPECT_NE(error, "") << args[0];
    EXPECT_EQ(error.find('\n'), std::string::npos) << error;
  }
}

// --- Exact means ---

TEST(DecimalText, RoundsTheExactQuotient) {
  struct Case {
    int64_t num, den;
    const char* text;
  };
  const Case cases[] = {
      {10, 3, "3.3333"},
      {20, 3, "6.6667"},
      {-1, 3, "-0.3333"},
      {0, 7, "0.0000"},
      {24, 1, "24.0000"},
      {1, 20000, "0.0001"},  // halfway: up
      {-1, 20000, "-0.0001"},
      {1, 20001, "0.0000"},
      {-1, 30000, "0.0000"},  // rounds to zero: no minus sign
      {INT64_C(9000000000000000000), 1, "9000000000000000000.0000"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(DecimalText(c.num, c.den, 4), c.text) << c.num << "/" << c.den;
}

// --- Expected means against every case of n values from k ---

TEST(ExpectedMeans, MatchTheAverageOverAllCases) {
  const int sizes[][2] = {{1, 6}, {2, 6}, {3, 4}, {5, 3}, {4, 6}};
  for (const auto& kn : sizes) {
    const int k = kn[0];
    const int n = kn[1];
    double cases = 0, distinct = 0, scan = 0;
    std::vector<int> v(n, 0);
    for (;;) {
      cases += 1;
      distinct += static_cast<double>(std::set<int>(v.begin(), v.end()).size());
      int pairs = 0;
      for (int i = 0; i < n; ++i)
        for (int j = 0; j < i; ++j) pairs += v[i] == v[j];
      scan += n - pairs;
      int i = 0;
      while (i < n && ++v[i] == k) v[i++] = 0;
      if (i == n) break;
    }
    EXPECT_NEAR(ExpectedDistinct(k, n), distinct / cases, 1e-9) << k << " " << n;
    EXPECT_NEAR(ExpectedPairScan(k, n), scan / cases, 1e-9) << k << " " << n;
  }
}

TEST(ExpectedMeans, OnlyWhereThereIsAClosedForm) {
  double mean = 0;
  EXPECT_FALSE(ExpectedMean(kSubrounds, Uniform{}, 6, &mean));
  EXPECT_TRUE(ExpectedMean(kSubrounds, Uniform{true, 1, 10}, 6, &mean));
  EXPECT_NEAR(mean, 10 * (1 - 0.531441), 1e-12);
  EXPECT_FALSE(ExpectedMean(kSubrounds, Uniform{true, 0, 10}, 6, &mean));
  EXPECT_TRUE(ExpectedMean(kPairscan, Uniform{true, -5, 4}, 6, &mean));
  EXPECT_DOUBLE_EQ(mean, 6 - 30.0 / 20);
  EXPECT_FALSE(ExpectedMean(kPairhalf, Uniform{true, 1, 10}, 6, &mean));
  EXPECT_FALSE(ExpectedMean(kPairdiv, Uniform{true, 1, 10}, 6, &mean));
}

// --- Totals and rows ---

experiment::CaseArray Case(const std::vector<int>& values) {
  experiment::CaseArray a;
  for (size_t i = 0; i < values.size(); ++i) a.element[i + 1] = static_cast<int16_t>(values[i]);
  return a;
}

Row RowOf(int n, const std::vector<std::vector<int>>& cases, uint64_t repeat = 1,
          const Uniform& uniform = Uniform{}) {
  SizeTotals totals;
  for (uint64_t r = 0; r < repeat; ++r) {
    for (const auto& c : cases) AddCase(totals, Case(c), n);
  }
  return MakeRow(n, totals, uniform);
}

std::vector<int> Distinct(int n) {
  std::vector<int> v;
  for (int i = 1; i <= n; ++i) v.push_back(i);
  return v;
}

// The three cases of t.6 in the worked example: the programs print 0.10,
// 0.13, 0.12 and -0.01.
const std::vector<std::vector<int>> kExample = {
    {5, 3, 5, 5, 1, 3}, {1, 2, 3, 4, 5, 6}, {7, 7, 7, 7, 7, 7}};

TEST(MakeRow, TheWorkedExample) {
  const Row row = RowOf(6, kExample);
  EXPECT_TRUE(row.read);
  EXPECT_EQ(row.cases, 3u);
  const char* figures[] = {"0.10", "0.13", "0.12", "-0.01"};
  const char* means[] = {"3.3333", "4.1667", "4.0000", "-0.3333"};
  for (int m = 0; m < kMeasureCount; ++m) {
    EXPECT_EQ(row.figure[m], figures[m]) << kMeasureNames[m];
    EXPECT_EQ(row.mean[m], means[m]) << kMeasureNames[m];
    EXPECT_FALSE(row.wrapped[m]);
    EXPECT_EQ(row.expected[m], "");
  }
}

TEST(MakeRow, NoCases) {
  const Row row = RowOf(8, {});
  for (int m = 0; m < kMeasureCount; ++m) {
    EXPECT_EQ(row.figure[m], "0.00");
    EXPECT_EQ(row.mean[m], "");
  }
}

TEST(MakeRow, TotalsThatWrap) {
  // 24 distinct values count 24 in every measure: 1365 cases reach 32760,
  // case 1366 passes 32767. The Real total of pairhalf does not wrap.
  Row up = RowOf(24, {Distinct(24)}, 1366);
  EXPECT_EQ(up.figure[kSubrounds], "-327.52");
  EXPECT_EQ(up.figure[kPairhalf], "327.84");
  for (int m : {kSubrounds, kPairdiv, kPairscan}) {
    EXPECT_TRUE(up.wrapped[m]) << kMeasureNames[m];
    EXPECT_EQ(up.firstOutside[m], 1366u);
    EXPECT_EQ(up.exactTotal[m], 32784);
    EXPECT_EQ(up.mean[m], "24.0000");
  }
  EXPECT_FALSE(up.wrapped[kPairhalf]);
  EXPECT_FALSE(RowOf(24, {Distinct(24)}, 1365).wrapped[kSubrounds]);

  // 24 zeros: pairscan counts -252, so 131 cases pass -32768 (the programs
  // print 325.24).
  Row down = RowOf(24, {std::vector<int>(24, 0)}, 131);
  EXPECT_EQ(down.figure[kPairscan], "325.24");
  EXPECT_TRUE(down.wrapped[kPairscan]);
  EXPECT_EQ(down.firstOutside[kPairscan], 131u);
  EXPECT_EQ(down.exactTotal[kPairscan], -33012);
  EXPECT_EQ(down.mean[kPairscan], "-252.0000");
  EXPECT_FALSE(down.wrapped[kPairdiv]);
}

TEST(MakeRow, ExpectedMeansOfAUniformSet) {
  const Row row = RowOf(6, kExample, 1, Uniform{true, 1, 10});
  EXPECT_EQ(row.expected[kSubrounds], "4.6856");
  EXPECT_EQ(row.expected[kPairscan], "4.5000");
  EXPECT_EQ(row.expected[kPairhalf], "");
  EXPECT_EQ(row.expected[kPairdiv], "");
  EXPECT_EQ(RowOf(6, kExample, 1, Uniform{true, 0, 9}).expected[kSubrounds], "");
}

TEST(FailedRow, CarriesTheProgramsReport) {
  const Row missing = FailedRow(14, 2, {textio::Operation::kOpen, 2}, true, 0);
  EXPECT_FALSE(missing.read);
  EXPECT_EQ(missing.report, "Runtime error 002 at 0001:0002.");
  const Row unreadable = FailedRow(16, 161, {textio::Operation::kFill, 5}, false, 7);
  EXPECT_EQ(unreadable.report, "Runtime error 161 at 0002:0005.");
  EXPECT_EQ(unreadable.cases, 7u);
}

// --- Texts ---

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

size_t Columns(const std::string& s) {
  size_t n = 0;
  for (unsigned char c : s) n += (c & 0xC0) != 0x80;
  return n;
}

std::vector<Row> SomeRows() {
  return {RowOf(6, kExample), FailedRow(8, 2, {textio::Operation::kOpen, 2}, true, 0),
          RowOf(24, {Distinct(24)}, 1366)};
}

TEST(FormatTable, AlignsTheColumnsAndExplains) {
  const std::string table = FormatTable(SomeRows(), Uniform{}, "sets");
  const std::vector<std::string> lines = Lines(table);
  ASSERT_GE(lines.size(), 8u);
  EXPECT_EQ(lines[0], "expreport: t.6 \xE2\x80\xA6 t.24 in sets");
  // Header, rule and the rows of the sizes read end in the same column,
  // and every "│" of a row stands under the one of the header.
  const std::string& header = lines[3];
  for (int i : {4, 5, 7}) {
    EXPECT_EQ(Columns(lines[i]), Columns(header)) << lines[i];
  }
  EXPECT_EQ(lines[5].substr(0, 4), "   6");
  EXPECT_NE(lines[5].find("0.10 "), std::string::npos);
  EXPECT_NE(lines[7].find("-327.52\xE2\x80\xA0"), std::string::npos);  // the mark
  EXPECT_EQ(lines[6],
            "   8  t.8 not found: the programs stop here with Runtime error 002 at 0001:0002.");
  EXPECT_NE(
      table.find(
          "size 24, subrounds, pairdiv, pairscan: the total leaves the range at case 1366 of 1366; "
          "true total 32784, printed as \xE2\x88\x92"
          "32752 / 100"),
      std::string::npos);
  EXPECT_NE(table.find("The programs stop at size 8 with that report and exit code 2"),
            std::string::npos);
  EXPECT_EQ(table.find("expected"), std::string::npos);
}

TEST(FormatTable, NoNotesWithoutWrapsAndFailures) {
  const Uniform uniform{true, 1, 10};
  const std::string table = FormatTable({RowOf(6, kExample, 1, uniform)}, uniform, ".");
  EXPECT_EQ(table.find("\xE2\x80\xA0"), std::string::npos);
  EXPECT_EQ(table.find("stop"), std::string::npos);
  EXPECT_NE(table.find("expected mean (uniform 1..10)"), std::string::npos);
  EXPECT_NE(table.find("4.6856"), std::string::npos);
}

TEST(FormatCsv, HeaderAndRowsInOrder) {
  std::vector<Row> rows = SomeRows();
  rows[0] = RowOf(6, kExample, 1, Uniform{true, 1, 10});
  const std::vector<std::string> lines = Lines(FormatCsv(rows));
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(lines[0],
            "size,cases,subrounds,pairhalf,pairdiv,pairscan,subrounds_mean,pairhalf_mean,"
            "pairdiv_mean,pairscan_mean,subrounds_expected,pairscan_expected");
  EXPECT_EQ(lines[1], "6,3,0.10,0.13,0.12,-0.01,3.3333,4.1667,4.0000,-0.3333,4.6856,4.5000");
  EXPECT_EQ(lines[2], "8,,,,,,,,,,,");
  EXPECT_EQ(lines[3], "24,1366,-327.52,327.84,-327.52,-327.52,24.0000,24.0000,24.0000,24.0000,,");
}

TEST(GnuplotScript, FourSeriesAndTheExpectedOnesDashed) {
  std::string script;
  ASSERT_TRUE(GnuplotScript(SomeRows(), &script));
  for (const char* name : kMeasureNames) {
    EXPECT_NE(script.find("title '" + std::string(name) + "'"), std::string::npos) << name;
  }
  EXPECT_EQ(script.find("dt 2"), std::string::npos);
  EXPECT_NE(script.find("\n6 3.3333 4.1667 4.0000 -0.3333 NaN NaN\n"), std::string::npos);
  EXPECT_EQ(script.find("\n8 "), std::string::npos);  // the size not read

  ASSERT_TRUE(GnuplotScript({RowOf(6, kExample, 1, Uniform{true, 0, 9})}, &script));
  EXPECT_NE(script.find("title 'pairscan, expected'"), std::string::npos);
  EXPECT_EQ(script.find("title 'subrounds, expected'"), std::string::npos);

  EXPECT_FALSE(GnuplotScript({RowOf(6, {}), FailedRow(8, 2, {}, true, 0)}, &script));
}

}  // namespace
}  // namespace expreport
