// expreport's pure part: the command line, the exact means, the expected
// means against a count over every possible case, the totals and rows of
// chosen sets (the worked example, totals that wrap up and down), and the
// table, CSV and gnuplot texts built from them.
#include "tools/expreport/chart.h"
#include "tools/expreport/csv.h"
#include "tools/expreport/notes.h"
#include "tools/expreport/options.h"
#include "tools/expreport/rows.h"
#include "tools/expreport/statistics.h"
#include "tools/expreport/table.h"
#include "tools/expreport/text.h"
#include "tools/expreport/totals.h"

#include <gtest/gtest.h>

#include "experiment/measures.h"

#include <algorithm>
#include <iterator>
#include <random>
#include <set>
#include <sstream>

namespace expreport {
namespace {

// --- The command line ---

TEST(ParseArguments, TakesTheOptions) {
  // Both spellings of a value are covered, "--csv a.csv" and "--svg=b.svg". "-5..10" starts with a
  // minus sign but is still taken as the value of --uniform, not as an unknown option.
  ParsedArguments p =
      ParseArguments({"sets", "--csv", "a.csv", "--svg=b.svg", "--uniform", "-5..10"});
  // A failed parse ends the test here, since the options checked below mean nothing once there is
  // an error.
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

  // After "--" an argument is no longer read as an option, so "--csv" becomes the folder name
  // instead of an option that lacks its value.
  p = ParseArguments({"--", "--csv"});
  EXPECT_EQ(p.error, "");
  EXPECT_EQ(p.options.dir, "--csv");

  // Only the help flag is checked here: it must be set even though an unknown option follows.
  EXPECT_TRUE(ParseArguments({"--help", "--bogus"}).options.help);
  EXPECT_TRUE(ParseArguments({"--version"}).options.version);
  EXPECT_EQ(ParseArguments({"--uniform=-32768..32767"}).options.uniform.high, 32767);
  p = ParseArguments({"--strict", "--jobs=3", "--csv", "-"});
  EXPECT_EQ(p.error, "");
  EXPECT_TRUE(p.options.strict);
  EXPECT_EQ(p.options.jobs, 3);
  EXPECT_EQ(p.options.csvPath, "-");
  // 0 means that --jobs was not given. The refusal of "--jobs 0" in the next test keeps the two
  // cases apart.
  EXPECT_EQ(ParseArguments({}).options.jobs, 0);
}

TEST(ParseArguments, RefusesBadUsageInOneLine) {
  // The list covers an unknown option, a second or an empty folder, absent or empty values, ranges
  // that are malformed, reversed or beyond 16 bits, a value given to a flag, and job counts
  // outside 1..1024. Repeating an option is refused even when both values agree, as in "--svg=a
  // --svg a", and also across the two spellings.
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
      {"--csv", "a", "--csv", "b"},
      {"--svg=a", "--svg", "a"},
      {"--uniform", "1..2", "--uniform=1..3"},
      {"--strict", "--strict"},
      {"--strict=1"},
      {"--jobs", "0"},
      {"--jobs", "x"},
      {"--jobs", "1025"},
      {"--jobs", "2", "--jobs", "2"},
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
  // Halves round away from zero: 1/20000 is 0.00005 and gives 0.0001, its negative gives -0.0001,
  // while 1/20001 lies just below the half and gives 0.0000. The last case fits in 64 bits, but
  // its numerator times 10^4 does not, so scaling it in int64_t would overflow.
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
    int64_t cases = 0, distinct = 0, scan = 0;
    std::vector<int> v(n, 0);
    for (;;) {
      cases += 1;
      distinct += static_cast<int64_t>(std::set<int>(v.begin(), v.end()).size());
      int pairs = 0;
      for (int i = 0; i < n; ++i)
        for (int j = 0; j < i; ++j) pairs += v[i] == v[j];
      scan += n - pairs;
      int i = 0;
      while (i < n && ++v[i] == k) v[i++] = 0;
      if (i == n) break;
    }
    // Equal to 20 decimals, rounded alike: the same fraction.
    EXPECT_EQ(exact::DecimalText(exact::ExpectedDistinct(k, n), 12),
              DecimalText(distinct, cases, 12))
        << k << " " << n;
    EXPECT_EQ(exact::DecimalText(exact::ExpectedPairScan(k, n), 12), DecimalText(scan, cases, 12))
        << k << " " << n;
  }
}

TEST(ExpectedMeans, OnlyWhereThereIsAClosedForm) {
  exact::Fraction mean;
  EXPECT_FALSE(ExpectedMean(kSubrounds, Uniform{}, 6, &mean));
  EXPECT_TRUE(ExpectedMean(kSubrounds, Uniform{true, 1, 10}, 6, &mean));
  EXPECT_EQ(exact::DecimalText(mean, 6), "4.685590");  // 10 (1 - 0.531441)
  EXPECT_FALSE(ExpectedMean(kSubrounds, Uniform{true, 0, 10}, 6, &mean));
  EXPECT_TRUE(ExpectedMean(kPairscan, Uniform{true, -5, 4}, 6, &mean));
  EXPECT_EQ(exact::DecimalText(mean, 6), "4.500000");  // 6 - 30 / 20
  EXPECT_FALSE(ExpectedMean(kPairhalf, Uniform{true, 1, 10}, 6, &mean));
  EXPECT_FALSE(ExpectedMean(kPairdiv, Uniform{true, 1, 10}, 6, &mean));
}

// --- Totals and rows ---

experiment::CaseArray Case(const std::vector<int>& values) {
  // The elements are filled from index 1 on; index 0 is not set here.
  experiment::CaseArray a;
  for (size_t i = 0; i < values.size(); ++i) a.element[i + 1] = static_cast<int16_t>(values[i]);
  return a;
}

// The whole list is added `repeat` times, in order, through the same AddCase and MakeRow that the
// tests examine. The order matters to firstOutside, which names the first case whose running total
// leaves the 16-bit range.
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
    EXPECT_EQ(FigureText(row.cell[m]), figures[m]) << kMeasureNames[m];
    EXPECT_EQ(MeanText(row, Measure(m)), means[m]) << kMeasureNames[m];
    EXPECT_FALSE(row.cell[m].wrapped);
    EXPECT_EQ(ExpectedText(row.cell[m]), "");
  }
}

TEST(MakeRow, NoCases) {
  const Row row = RowOf(8, {});
  for (int m = 0; m < kMeasureCount; ++m) {
    EXPECT_EQ(FigureText(row.cell[m]), "0.00");
    EXPECT_EQ(MeanText(row, Measure(m)), "");
  }
}

TEST(MakeRow, TotalsThatWrap) {
  // 24 distinct values count 24 in every measure: 1365 cases reach 32760,
  // case 1366 passes 32767. The Real total of pairhalf does not wrap.
  Row up = RowOf(24, {Distinct(24)}, 1366);
  EXPECT_EQ(FigureText(up.cell[kSubrounds]), "-327.52");
  EXPECT_EQ(FigureText(up.cell[kPairhalf]), "327.84");
  for (int m : {kSubrounds, kPairdiv, kPairscan}) {
    EXPECT_TRUE(up.cell[m].wrapped) << kMeasureNames[m];
    EXPECT_EQ(up.cell[m].firstOutside, 1366u);
    EXPECT_EQ(up.cell[m].exactTotal, 32784);
    EXPECT_EQ(MeanText(up, Measure(m)), "24.0000");
  }
  EXPECT_FALSE(up.cell[kPairhalf].wrapped);
  EXPECT_FALSE(RowOf(24, {Distinct(24)}, 1365).cell[kSubrounds].wrapped);

  // 24 zeros: pairscan counts -252, so 131 cases pass -32768 (the programs
  // print 325.24).
  Row down = RowOf(24, {std::vector<int>(24, 0)}, 131);
  EXPECT_EQ(FigureText(down.cell[kPairscan]), "325.24");
  EXPECT_TRUE(down.cell[kPairscan].wrapped);
  EXPECT_EQ(down.cell[kPairscan].firstOutside, 131u);
  EXPECT_EQ(down.cell[kPairscan].exactTotal, -33012);
  EXPECT_EQ(MeanText(down, Measure(kPairscan)), "-252.0000");
  EXPECT_FALSE(down.cell[kPairdiv].wrapped);
}

TEST(MakeRow, ExpectedMeansOfAUniformSet) {
  const Row row = RowOf(6, kExample, 1, Uniform{true, 1, 10});
  EXPECT_EQ(ExpectedText(row.cell[kSubrounds]), "4.6856");
  EXPECT_EQ(ExpectedText(row.cell[kPairscan]), "4.5000");
  EXPECT_EQ(ExpectedText(row.cell[kPairhalf]), "");
  EXPECT_EQ(ExpectedText(row.cell[kPairdiv]), "");
  EXPECT_EQ(ExpectedText(RowOf(6, kExample, 1, Uniform{true, 0, 9}).cell[kSubrounds]), "");
}

// The report shows the runtime error code in three digits. After it comes 0001 for an open or 0002
// for a fill, then the system error. A read that fails part way keeps the number of cases read
// before it, here 7.
TEST(FailedRow, CarriesTheProgramsReport) {
  const Row missing = FailedRow(14, 2, {textio::Operation::kOpen, 2}, true, 0);
  EXPECT_FALSE(missing.read);
  EXPECT_EQ(missing.report, "Runtime error 002 at 0001:0002.");
  const Row unreadable = FailedRow(16, 161, {textio::Operation::kFill, 5}, false, 7);
  EXPECT_EQ(unreadable.report, "Runtime error 161 at 0002:0005.");
  EXPECT_EQ(unreadable.cases, 7u);
}

// --- The totals at the edge of the 16-bit range ---

// Distinct(k) repeated to 24 elements: subrounds counts k distinct values.
std::vector<int> Values(int distinct, int n = 24) {
  // The values run 1..distinct over and over, so Values(7) is 1 2 ... 7 1 2 ... and Values(1) is
  // all ones. `distinct` must be at least 1, as it divides, and at most n for the case to hold
  // that many kinds.
  std::vector<int> v;
  for (int i = 0; i < n; ++i) v.push_back(1 + i % distinct);
  return v;
}

TEST(MakeRow, LeavesTheRangeAtTheFirstCaseOutsideIt) {
  // 1365 cases of 24 distinct values and one of 7: exactly 32767, still in
  // range; the next case passes it.
  std::vector<std::vector<int>> cases(1365, Distinct(24));
  cases.push_back(Values(7));
  EXPECT_FALSE(RowOf(24, cases).cell[kSubrounds].wrapped);
  EXPECT_EQ(RowOf(24, cases).cell[kSubrounds].firstOutside, 0u);
  cases.push_back(Values(1));
  const Row row = RowOf(24, cases);
  EXPECT_EQ(row.cell[kSubrounds].exactTotal, 32768);
  EXPECT_TRUE(row.cell[kSubrounds].wrapped);
  EXPECT_EQ(row.cell[kSubrounds].firstOutside, 1367u);
}

// The text with every run of blanks and line ends as one blank.
std::string Squeezed(const std::string& text) {
  std::string out;
  for (char c : text) {
    const char d = c == '\n' ? ' ' : c;
    if (d != ' ' || out.empty() || out.back() != ' ') out += d;
  }
  return out;
}

TEST(MakeRow, MarksOnlyATotalThatIsNotTheTrueOne) {
  // pairscan: 1366 cases of 24 (out at 32784), then one of 24 equal values
  // (-252) brings it back to 32532, which the 16-bit total holds too.
  std::vector<std::vector<int>> cases(1366, Distinct(24));
  cases.push_back(std::vector<int>(24, 5));
  const Row row = RowOf(24, cases);
  EXPECT_EQ(row.cell[kPairscan].exactTotal, 32532);
  EXPECT_EQ(FigureText(row.cell[kPairscan]), "325.32");
  EXPECT_FALSE(row.cell[kPairscan].wrapped);
  EXPECT_TRUE(row.cell[kSubrounds].wrapped);  // 32785: still outside
  const std::string table = Squeezed(FormatTable({row}, Uniform{}, "."));
  EXPECT_NE(table.find(" 24 subrounds 1366 of 1367 32785 "), std::string::npos) << table;
  EXPECT_EQ(table.find("subrounds, pairscan"), std::string::npos) << table;
}

// --- The spread, against the deviations of every count ---

// True when text, a number with `decimals` decimals, is sqrt(num / den)
// rounded to them (halves up): (2r - 1)^2 den <= 4 num 10^(2d) < (2r + 1)^2 den.
__extension__ typedef __int128 i128;
// The test squares both sides, so it needs no floating point. The text is read as an integer r
// without its point, and the factor 100000000 is 10^8, which ties the function to four decimals
// and to texts without a minus sign. For 5/3 and "1.2910", r is 12910: 25819^2 * 3 = 1999862283 is
// at most 2000000000, and 25821^2 * 3 = 2000172123 is above it.
bool IsRoundedRoot(const std::string& text, i128 num, i128 den) {
  i128 r = 0;
  for (char c : text) {
    if (c != '.') r = 10 * r + (c - '0');
  }
  const i128 scaled = 4 * num * 100000000;
  // For r = 0 the lower bound is dropped: (2r - 1)^2 would be 1 there, and a true spread of 0
  // would fail against it.
  return (r == 0 || (2 * r - 1) * (2 * r - 1) * den <= scaled) &&
         scaled < (2 * r + 1) * (2 * r + 1) * den;
}

TEST(Spread, MatchesTheDeviationsOfEveryCount) {
  for (uint32_t seed = 1; seed <= 60; ++seed) {
    std::mt19937 random(seed);
    const int n = 6 + 2 * static_cast<int>(random() % 10);
    const int k = 1 + static_cast<int>(random() % 6);
    const int count = 2 + static_cast<int>(random() % 150);
    std::vector<std::vector<int>> cases;
    for (int c = 0; c < count; ++c) {
      std::vector<int> v;
      for (int i = 0; i < n; ++i) v.push_back(static_cast<int>(random() % k) - (seed % 3 == 0));
      cases.push_back(v);
    }
    const Row row = RowOf(n, cases);
    for (int m = 0; m < kMeasureCount; ++m) {
      // The counts in halves, by the plain loops of the measures.
      std::vector<i128> x;
      i128 sum = 0;
      for (const auto& v : cases) {
        experiment::CaseArray a = Case(v);
        const int c = m == kSubrounds  ? 2 * experiment::literal::CountRounds(a, n)
                      : m == kPairhalf ? n + experiment::literal::BoundedPairScan(a, n)
                      : m == kPairdiv  ? 2 * experiment::literal::PairDivCount(a, n)
                                       : 2 * experiment::literal::PairScanCount(a, n);
        x.push_back(c);
        sum += c;
      }
      // s^2 = sum (N x - S)^2 / (N^2 (N - 1)) in halves^2, so / 4 in counts.
      i128 deviations = 0;
      for (i128 xi : x) deviations += (count * xi - sum) * (count * xi - sum);
      const i128 den = i128{4} * count * count * (count - 1);
      EXPECT_TRUE(IsRoundedRoot(SdText(row, Measure(m)), deviations, den))
          << "seed " << seed << " " << kMeasureNames[m] << " sd " << SdText(row, Measure(m));
      // h^2 = 1.96^2 s^2 / N.
      EXPECT_TRUE(
          IsRoundedRoot(HalfWidthText(row, Measure(m)), deviations * 38416, den * count * 10000))
          << "seed " << seed << " " << kMeasureNames[m] << " half-width "
          << HalfWidthText(row, Measure(m));
    }
  }
}

// The arguments are the number of cases, the sum of the counts, the sum of their squares, the
// units per count and the decimals. The variance is (N * squares - sum^2) / (N (N - 1)): (120 -
// 100) / 12 = 5/3 in the first check. With 2 units per count the result is halved at the end.
TEST(Spread, ChosenCounts) {
  // Counts 1, 2, 3, 4: sd sqrt(5/3) = 1.29099, half-width 1.96 * 1.29099 / 2.
  EXPECT_EQ(SdText(4, 10, 30, 1, 4), "1.2910");
  EXPECT_EQ(HalfWidthText(4, 10, 30, 1, 4), "1.2652");
  EXPECT_EQ(SdText(3, 6, 12, 1, 4), "0.0000");  // all equal
  EXPECT_EQ(SdText(1, 6, 36, 1, 4), "");        // one case: no spread
  EXPECT_EQ(HalfWidthText(0, 0, 0, 1, 4), "");
  // Halves: counts 0.5 and 1.5 (halves 1 and 3): sd sqrt(1/2).
  EXPECT_EQ(SdText(2, 4, 10, 2, 4), "0.7071");
}

TEST(MakeRow, MarksAnExpectedMeanOutsideTheInterval) {
  // Values 1..2 drawn as 1 2 1 2 ...: every case has 2 distinct values,
  // sd 0, so the expected 1.9688 of uniform 1..2 at n = 6 lies outside.
  const Row row = RowOf(6, {Values(2, 6), Values(2, 6)}, 1, Uniform{true, 1, 2});
  EXPECT_EQ(ExpectedText(row.cell[kSubrounds]), "1.9688");
  EXPECT_TRUE(row.cell[kSubrounds].expectedOutside);
  // Cases of 1 and of 2 distinct values: mean 1.5 +- 1.96 * 0.7071 / 1.414.
  const Row wide = RowOf(6, {Values(1, 6), Values(2, 6)}, 1, Uniform{true, 1, 2});
  EXPECT_FALSE(wide.cell[kSubrounds].expectedOutside);
}

TEST(MakeRow, MarksOnlyWhatLiesOutside) {
  // n = 6, uniform 1..2: the expected subrounds is 2 - 2 / 64 = 1.96875.
  // With x of N = 64 cases of 2 distinct values and the rest of 1, the mean
  // is 1 + x / N and h^2 = 1.96^2 x (N - x) / (N^2 (N - 1)); the boundary
  // lies between two of them, found here in long double, far enough from
  // both for its rounding.
  const long double e = 1.96875L, n = 64;
  int inside = -1;
  for (int x = 0; x <= 64; ++x) {
    const long double d = e - (1 + x / n);
    const long double h2 = 1.96L * 1.96L * x * (n - x) / (n * n * (n - 1));
    if (d * d < h2 * (1 - 1e-9L) && (inside < 0 || x < inside)) inside = x;
  }
  ASSERT_GT(inside, 0);
  for (int x : {inside - 1, inside, 63, 64}) {
    std::vector<std::vector<int>> cases;
    for (int c = 0; c < 64; ++c) cases.push_back(Values(c < x ? 2 : 1, 6));
    const Row row = RowOf(6, cases, 1, Uniform{true, 1, 2});
    const long double d = e - (1 + x / n);
    const long double h2 = 1.96L * 1.96L * x * (n - x) / (n * n * (n - 1));
    EXPECT_EQ(row.cell[kSubrounds].expectedOutside, d * d > h2) << x << " cases of 2 values";
  }
  // All of 2 values: sd 0, and 1.96875 lies outside.
  EXPECT_TRUE(RowOf(6, std::vector<std::vector<int>>(64, Values(2, 6)), 1, Uniform{true, 1, 2})
                  .cell[kSubrounds]
                  .expectedOutside);
}

TEST(MakeRow, NoExpectedMeanWhenTheDataLeaveTheRange) {
  SizeTotals totals;
  AddCase(totals, Case(Values(3, 6)), 6);
  totals.notes.outsideUniform.count = 1;
  const Row row = MakeRow(6, totals, Uniform{true, 1, 2});
  EXPECT_EQ(ExpectedText(row.cell[kSubrounds]), "");
  EXPECT_EQ(ExpectedText(row.cell[kPairscan]), "");
}

// --- Texts ---

std::vector<std::string> Lines(const std::string& text) {
  // A final line feed adds no extra empty line, but blank lines inside the text are kept, so the
  // indexes used by the tests count them.
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// The lines joined by one blank each, without their indents.
std::string Joined(const std::string& text) {
  // The tests search this joined form for long notes, so a phrase is found wherever the formatter
  // broke the line. Lines of blanks alone add nothing.
  std::string joined;
  for (const std::string& line : Lines(text)) {
    const size_t start = line.find_first_not_of(' ');
    if (start != std::string::npos) joined += (joined.empty() ? "" : " ") + line.substr(start);
  }
  return joined;
}

// UTF-8 continuation bytes, 10xxxxxx in binary, are not counted, so the two bytes of the
// plus-minus sign make one column. This takes every character to be one column wide.
size_t Columns(const std::string& s) {
  size_t n = 0;
  for (unsigned char c : s) n += (c & 0xC0) != 0x80;
  return n;
}

// One ordinary row, one missing file and one wrapped total. The table and CSV tests refer to these
// by position, so a new row belongs at the end.
std::vector<Row> SomeRows() {
  return {RowOf(6, kExample), FailedRow(8, 2, {textio::Operation::kOpen, 2}, true, 0),
          RowOf(24, {Distinct(24)}, 1366)};
}

// A row with a note of every kind.
Row NotedRow() {
  SizeTotals totals;
  AddCase(totals, Case(Values(3, 6)), 6);
  DataNotes& d = totals.notes;
  d.lines = 7;
  d.loneLf = 600;
  d.lastCaseLines = 1;
  d.fillZeros = 5;
  d.notInteger = {2, 3, std::string("1\n2\x01\"\\", 6)};
  d.outside16 = {1, 4, 40000};
  d.longFields = {1, 5, "12345678901"};
  d.ctrlZ = true;
  d.ctrlZOffset = 99;
  d.ctrlZLine = 6;
  d.afterCtrlZ = 12;
  d.outsideUniform = {3, 1, -7};
  return MakeRow(6, totals, Uniform{true, 1, 10});
}

TEST(FormatTable, FitsEightyColumnsAndExplains) {
  std::vector<Row> rows = SomeRows();
  rows.push_back(FailedRow(10, 161, {textio::Operation::kFill, 5}, false, 1234567));
  rows.push_back(NotedRow());
  rows.push_back(RowOf(14, {std::vector<int>(24, 0), std::vector<int>(24, 0)}));
  for (const Uniform& uniform : {Uniform{}, Uniform{true, -32768, 32767}}) {
    const std::string table = FormatTable(rows, uniform, "sets");
    for (const std::string& line : Lines(table)) {
      EXPECT_LE(Columns(line), 80u) << line;
      EXPECT_NE(line.back(), ' ') << line;
    }
    EXPECT_EQ(table.find("\xE2\x88\x92"), std::string::npos);  // only the ASCII minus
    const std::vector<std::string> lines = Lines(table);
    EXPECT_EQ(lines[0], "expreport: t.6 \xE2\x80\xA6 t.24 in sets");
    EXPECT_EQ(lines[3].substr(0, 4), "size");
    EXPECT_EQ(lines[4], "   6      3       0.10       0.13      0.12      -0.01");
    // Missing and unreadable: one form.
    EXPECT_EQ(lines[5], "   8  t.8: not found; Runtime error 002 at 0001:0002.");
    EXPECT_EQ(lines[7],
              "  10  t.10: a read fails after 1234567 cases; Runtime error 161 at 0002:0005.");
    EXPECT_NE(lines[6].find("-327.52\xE2\x80\xA0"), std::string::npos);  // the mark
    // Counts 3, 6, 1: sd 2.5166, half-width 1.96 * 2.5166 / sqrt(3).
    EXPECT_NE(table.find("   6   3.3333 \xC2\xB1"
                         "2.8478   4.1667 \xC2\xB1"),
              std::string::npos)
        << table;
    EXPECT_NE(Squeezed(table).find(" 24 subrounds, pairdiv, pairscan 1366 of 1366 32784 -327.52"),
              std::string::npos)
        << table;
    EXPECT_NE(Joined(table).find("The programs stop at size 8 with that report and exit code 2"),
              std::string::npos);
    EXPECT_EQ(table.find("expected mean of uniform") == std::string::npos, !uniform.given);
  }
}

// Each refusal of an open has its own words; any other code the general ones.
TEST(FormatTable, NamesEachRefusedOpen) {
  // The runtime error is printed in decimal and the system error as four hexadecimal digits: 20
  // appears as 0014 and 13 as 000D. Code 162 stands for those without words of their own.
  const struct {
    int code;
    uint16_t sysError;
    const char* line;
  } kCases[] = {
      {2, 2, "   8  t.8: not found; Runtime error 002 at 0001:0002."},
      {3, 20, "   8  t.8: path not found; Runtime error 003 at 0001:0014."},
      {4, 24, "   8  t.8: too many open files; Runtime error 004 at 0001:0018."},
      {5, 13, "   8  t.8: access denied; Runtime error 005 at 0001:000D."},
      {162, 21, "   8  t.8: cannot be opened; Runtime error 162 at 0001:0015."},
  };
  for (const auto& c : kCases) {
    const Row row = FailedRow(8, c.code, {textio::Operation::kOpen, c.sysError}, true, 0);
    const std::vector<std::string> lines = Lines(FormatTable({row}, Uniform{}, "sets"));
    EXPECT_NE(std::find(lines.begin(), lines.end(), c.line), lines.end()) << c.line;
  }
}

TEST(FormatDataNotes, CausesWithTheirFixes) {
  // LF line ends explain the short case, the long field and the line that
  // is no integer; the Ctrl-Z and the values outside --uniform stand apart.
  const std::string notes =
      FormatDataNotes({NotedRow(), RowOf(8, kExample)}, Uniform{true, 1, 10}, "sets");
  for (const std::string& line : Lines(notes)) {
    if (line.rfind("    fix: ", 0) != 0) {
      EXPECT_LE(Columns(line), 80u) << line;
    }
  }
  const std::string joined = Joined(notes);
  const char* expected[] = {
      "t.6: LF line ends (line feeds without a CR): the programs end a line only at CR",
      "fix: LC_ALL=C sed 's/\\r*$/\\r/' 'sets/t.6' > 'sets/t.6.fixed'",
      "t.6: a Ctrl-Z at line 6 ends the data; the 12 bytes behind it are not read.",
      "fix: tr -d '\\032' < 'sets/t.6' > 'sets/t.6.fixed'",
      "t.6: 3 values lie outside 1..10 of --uniform (the first in case 1: -7), so it has no "
      "expected mean.",
  };
  for (const char* note : expected) EXPECT_NE(joined.find(note), std::string::npos) << note;
  for (const char* folded : {"last case", "longer than", "not an integer"}) {
    EXPECT_EQ(joined.find(folded), std::string::npos) << folded;
  }
  EXPECT_EQ(joined.find("t.8"), std::string::npos);
  EXPECT_EQ(FormatDataNotes({RowOf(8, kExample)}, Uniform{}, "sets"), "");
  EXPECT_FALSE(AnyDataNote({RowOf(8, kExample)}, Uniform{}));
}

TEST(QuotedText, ShowsEveryByteSafely) {
  EXPECT_EQ(QuotedText(std::string("a\r\n\t\x1a\x7f\xff\"\\", 9), 20),
            "\"a\\r\\n\\t\\x1A\\x7F\\xFF\\\"\\\\\"");
  // The limit counts the bytes of the source, and the dots stand inside the quotes to mark the
  // cut.
  EXPECT_EQ(QuotedText("abcdef", 3), "\"abc...\"");
}

std::vector<std::string> Fields(const std::string& line) {
  std::vector<std::string> fields;
  std::string field;
  std::istringstream in(line);
  while (std::getline(in, field, ',')) fields.push_back(field);
  // getline gives no field after a final comma, so "a,b," would yield two fields; the third, empty
  // one is added here. Quoting is not understood, so the lines must hold no commas inside a field.
  if (!line.empty() && line.back() == ',') fields.push_back("");
  return fields;
}

TEST(FormatCsv, EveryFigureItsSpreadMarksAndNotes) {
  std::vector<Row> rows = SomeRows();
  rows[0] = RowOf(6, kExample, 1, Uniform{true, 1, 10});
  rows.push_back(NotedRow());
  const std::vector<std::string> lines = Lines(FormatCsv(rows));
  ASSERT_EQ(lines.size(), 5u);
  const std::vector<std::string> header = Fields(lines[0]);
  EXPECT_EQ(Fields(kCsvHeader), header);
  for (size_t i = 1; i < lines.size(); ++i) EXPECT_EQ(Fields(lines[i]).size(), header.size());
  auto field = [&](size_t line, const std::string& name) {
    const size_t column = std::find(header.begin(), header.end(), name) - header.begin();
    return Fields(lines[line]).at(column);
  };
  EXPECT_EQ(lines[1].substr(0, 68),
            "6,3,0.10,0.13,0.12,-0.01,3.3333,4.1667,4.0000,-0.3333,4.6856,4.5000,");
  EXPECT_EQ(field(1, "subrounds_sd"), "2.5166");  // counts 3, 6, 1
  EXPECT_EQ(field(1, "pairscan_ci95"), HalfWidthText(rows[0], Measure(kPairscan)));
  EXPECT_EQ(field(1, "subrounds_expected_outside"), "0");
  EXPECT_EQ(field(1, "pairhalf_wrapped"), "0");
  // A size not read: empty but for the size and why, as a stable token.
  EXPECT_EQ(lines[2], "8" + std::string(header.size() - 1, ',') + "002 open");
  EXPECT_EQ(field(1, "unread"), "");
  EXPECT_EQ(Lines(FormatCsv({FailedRow(16, 161, {textio::Operation::kFill, 5}, false, 7)}))[1],
            "16" + std::string(header.size() - 1, ',') + "161 read");
  EXPECT_EQ(field(3, "subrounds_wrapped"), "1");
  EXPECT_EQ(field(3, "pairhalf_wrapped"), "0");
  EXPECT_EQ(field(3, "lone_lf"), "0");
  const char* counts[][2] = {{"lone_lf", "600"},       {"short_case_zeros", "5"},
                             {"not_integer", "2"},     {"outside_16_bits", "1"},
                             {"long_fields", "1"},     {"after_ctrl_z", "12"},
                             {"outside_uniform", "3"}, {"subrounds_expected", ""}};
  for (const auto& c : counts) EXPECT_EQ(field(4, c[0]), c[1]) << c[0];
}

// The data line of size n in the script's data block, as fields.
std::vector<std::string> DataLine(const std::string& script, int n) {
  // The first line whose first word is n counts as the data line, so no earlier line of the script
  // may start with that bare number. A size without data gives an empty list.
  for (const std::string& line : Lines(script)) {
    std::istringstream in(line);
    std::vector<std::string> fields;
    for (std::string f; in >> f;) fields.push_back(f);
    if (!fields.empty() && fields[0] == std::to_string(n)) return fields;
  }
  return {};
}

// The column that the plot clause with this title takes as y.
size_t ColumnOf(const std::string& script, const std::string& title) {
  // The closing quote belongs to the search, so the title 'subrounds' does not match 'subrounds,
  // expected'. The clause is then found backwards from the title, and stoul reads the digits up to
  // the next other character. Gnuplot counts columns from 1, which leaves 0 free to mean not
  // found.
  const size_t at = script.find("title '" + title + "'");
  const size_t using_ = script.rfind("using 1:", at);
  if (at == std::string::npos || using_ == std::string::npos) return 0;
  return std::stoul(script.substr(using_ + 8));
}

TEST(GnuplotScript, EachCurveDrawsItsOwnColumn) {
  std::vector<Row> rows = {RowOf(6, kExample, 1, Uniform{true, 1, 10}),
                           FailedRow(8, 2, {}, true, 0), RowOf(10, {}),
                           RowOf(12, {Distinct(12), Values(3, 12)}, 1, Uniform{true, 1, 10})};
  std::string script;
  ASSERT_TRUE(GnuplotScript(rows, "it's here", &script));
  const std::vector<std::string> six = DataLine(script, 6);
  ASSERT_FALSE(six.empty()) << script;
  for (int m = 0; m < kMeasureCount; ++m) {
    const size_t column = ColumnOf(script, kMeasureNames[m]);
    ASSERT_GT(column, 0u) << kMeasureNames[m];
    EXPECT_EQ(six.at(column - 1), MeanText(rows[0], Measure(m))) << kMeasureNames[m];
  }
  for (int m : {kSubrounds, kPairscan}) {
    const std::string title = std::string(kMeasureNames[m]) + ", expected";
    const size_t column = ColumnOf(script, title);
    ASSERT_GT(column, 0u) << title;
    EXPECT_EQ(six.at(column - 1), ExpectedText(rows[0].cell[m])) << title;
    EXPECT_EQ(DataLine(script, 12).at(column - 1), ExpectedText(rows[3].cell[m])) << title;
  }
  // The error bars: mean and half-width of each measure.
  for (int m = 0; m < kMeasureCount; ++m) {
    const size_t mean = ColumnOf(script, kMeasureNames[m]);
    const std::string bars = "using 1:" + std::to_string(mean) + ":";
    const size_t at = script.find(bars);
    ASSERT_NE(at, std::string::npos) << kMeasureNames[m];
    const size_t half = std::stoul(script.substr(at + bars.size()));
    EXPECT_EQ(six.at(half - 1), HalfWidthText(rows[0], Measure(m))) << kMeasureNames[m];
  }
  // No line across sizes 8 and 10: a blank line between the data of 6 and 12.
  EXPECT_NE(script.find("\n\n12 "), std::string::npos) << script;
  EXPECT_EQ(script.find("\n8 "), std::string::npos);
  EXPECT_NE(script.find("it''s here, 2 to 3 cases per size"), std::string::npos) << script;
  EXPECT_NE(script.find("set key outside"), std::string::npos);

  ASSERT_TRUE(GnuplotScript({RowOf(6, kExample, 1, Uniform{true, 0, 9})}, "sets", &script));
  EXPECT_NE(script.find("title 'pairscan, expected'"), std::string::npos);
  EXPECT_EQ(script.find("title 'subrounds, expected'"), std::string::npos);
  EXPECT_EQ(script.find("dt 2 lw 1.5 lc rgb '#1f77b4'"), std::string::npos);

  EXPECT_FALSE(GnuplotScript({RowOf(6, {}), FailedRow(8, 2, {}, true, 0)}, "sets", &script));
}

TEST(WorseExit, TheOrderOfTheCodes) {
  // A note on the data (5) never hides another failure.
  const int order[] = {kExitOutput,    kExitDataFile, kExitNoCases,
                       kExitNoGnuplot, kExitStrict,   kExitOk};
  for (size_t i = 0; i < std::size(order); ++i) {
    for (size_t j = i; j < std::size(order); ++j) {
      EXPECT_EQ(WorseExit(order[i], order[j]), order[i]);
      EXPECT_EQ(WorseExit(order[j], order[i]), order[i]);
    }
  }
}

}  // namespace
}  // namespace expreport
