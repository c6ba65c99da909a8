// The chart's texts: the folder's name as the title shows it (in the
// script and in the SVG's own <title>), the means minus the expected means,
// the second panel and the mention of the error bars.
#include "tools/expreport/chart.h"
#include "tools/expreport/chart_names.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "experiment/measures.h"
#include "tools/expreport/rows.h"
#include "tools/expreport/totals.h"

namespace expreport {
namespace {

Row RowOf(int n, const std::vector<std::vector<int>>& cases, uint64_t repeat = 1,
          const Uniform& uniform = Uniform{}) {
  SizeTotals totals;
  experiment::CaseArray a;
  for (uint64_t r = 0; r < repeat; ++r) {
    for (const auto& c : cases) {
      for (size_t i = 0; i < c.size(); ++i) a.element[i + 1] = static_cast<int16_t>(c[i]);
      AddCase(totals, a, n);
    }
  }
  return MakeRow(n, totals, uniform);
}

// `count` cases of n values in 1..10 from a fixed sequence.
std::vector<std::vector<int>> Drawn(int n, int count) {
  std::vector<std::vector<int>> cases(count, std::vector<int>(n));
  uint32_t state = 12345u + static_cast<uint32_t>(n);
  for (auto& c : cases) {
    for (int& v : c) {
      state = state * 1103515245u + 12345u;
      v = static_cast<int>(state >> 16) % 10 + 1;
    }
  }
  return cases;
}

const Uniform kOneToTen{true, 1, 10};

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// The titles of the panels, top first, as written in the script.
std::vector<std::string> PanelTitles(const std::string& script) {
  std::vector<std::string> titles;
  for (const std::string& line : Lines(script)) {
    if (line.rfind("set title '", 0) == 0) titles.push_back(line);
  }
  return titles;
}

std::string Repeated(const std::string& piece, int times) {
  std::string out;
  for (int i = 0; i < times; ++i) out += piece;
  return out;
}

// --- The folder's name ---

TEST(ChartFolderText, ShowsTheNameAsItIsButWhatCouldBreakIt) {
  const std::string e = "e\xCC\x81";  // e and a combining acute: one column
  const struct {
    std::string name, shown, inScript;
  } cases[] = {
      {"examples", "examples", "examples"},
      {"Messreihe M\xC3\xBCnchen", "Messreihe M\xC3\xBCnchen", "Messreihe M\xC3\xBCnchen"},
      {"say \"hi\" \\ to C:\\", "say \"hi\" \\ to C:\\", "say \"hi\" \\ to C:\\"},
      {"it's 'here'", "it's 'here'", "it''s ''here''"},
      {"`date` @x $y", "`date` @x $y", "`date` @x $y"},
      {"a & <b>", "a & <b>", "a & <b>"},
      // Control bytes, C1 and bidirectional controls, and bytes that are
      // no UTF-8: a stray lead, an overlong form, a surrogate, a sequence
      // cut off at the end.
      {"ctl\x01\ttab\nnl\x7F", "ctl\\x01\\x09tab\\x0Anl\\x7F", "ctl\\x01\\x09tab\\x0Anl\\x7F"},
      {"c1\xC2\x85 rtl\xE2\x80\xAE", "c1\\xC2\\x85 rtl\\xE2\\x80\\xAE",
       "c1\\xC2\\x85 rtl\\xE2\\x80\\xAE"},
      {"bad\xFF\xC3(", "bad\\xFF\\xC3(", "bad\\xFF\\xC3("},
      {"\xC0\xAF \xED\xA0\x80 ab\xE2\x82", "\\xC0\\xAF \\xED\\xA0\\x80 ab\\xE2\\x82",
       "\\xC0\\xAF \\xED\\xA0\\x80 ab\\xE2\\x82"},
      // Longer than 40 columns: cut at the start, at a folder if one fits.
      {"/home/anna/experiments/2024-06-01 Messreihe M\xC3\xBCnchen/run 7",
       "\xE2\x80\xA6/2024-06-01 Messreihe M\xC3\xBCnchen/run 7",
       "\xE2\x80\xA6/2024-06-01 Messreihe M\xC3\xBCnchen/run 7"},
      {"/data/" + std::string(45, 'x'), "\xE2\x80\xA6" + std::string(39, 'x'),
       "\xE2\x80\xA6" + std::string(39, 'x')},
      {"/data/" + std::string(38, 'y') + "/", "\xE2\x80\xA6" + std::string(38, 'y') + "/",
       "\xE2\x80\xA6" + std::string(38, 'y') + "/"},
      {std::string(40, 'z'), std::string(40, 'z'), std::string(40, 'z')},
      {"a" + std::string(40, 'z'), "\xE2\x80\xA6" + std::string(39, 'z'),
       "\xE2\x80\xA6" + std::string(39, 'z')},
      // Wide characters take two columns, an escape four (never split), a
      // combining mark none (and never follows the ellipsis).
      {Repeated("\xE6\xBC\xA2", 30), "\xE2\x80\xA6" + Repeated("\xE6\xBC\xA2", 19),
       "\xE2\x80\xA6" + Repeated("\xE6\xBC\xA2", 19)},
      {std::string(11, '\x01'), "\xE2\x80\xA6" + Repeated("\\x01", 9),
       "\xE2\x80\xA6" + Repeated("\\x01", 9)},
      {Repeated(e, 40), Repeated(e, 40), Repeated(e, 40)},
      {"x" + Repeated(e, 40), "\xE2\x80\xA6" + Repeated(e, 39), "\xE2\x80\xA6" + Repeated(e, 39)},
  };
  const std::vector<Row> rows = {RowOf(6, Drawn(6, 3))};
  for (const auto& c : cases) {
    EXPECT_EQ(ChartFolderText(c.name), c.shown) << c.name;
    EXPECT_EQ(ChartName(c.name), "expreport: mean count per case, " + c.shown) << c.name;
    std::string script;
    ASSERT_TRUE(GnuplotScript(rows, c.name, &script));
    const std::vector<std::string> titles = PanelTitles(script);
    ASSERT_EQ(titles.size(), 1u) << script;
    EXPECT_EQ(titles[0], "set title 'Mean count per case, " + c.inScript +
                             ", 3 cases per size (bars: 95 % intervals)' noenhanced")
        << c.name;
    for (char b : script) {
      EXPECT_TRUE(b == '\n' || static_cast<unsigned char>(b) >= 0x20) << c.name;
    }
  }
}

TEST(RetitleSvg, NamesTheDocumentAndEscapesTheTitle) {
  const std::string head = "<?xml version=\"1.0\"?>\n<svg \n width=\"900\"\n>\n\n";
  const std::string body = "\n<desc>d</desc>\n<g id=\"p\"><title>subrounds</title></g>\n</svg>\n";
  const struct {
    std::string svg, title, retitled;
  } cases[] = {
      // gnuplot's own title goes, a series' title stays.
      {head + "<title>Gnuplot</title>" + body, "expreport: mean count per case, examples",
       head + "<title>expreport: mean count per case, examples</title>" + body},
      {head + "<title>Gnuplot</title>" + body, "a & <b> \"c\" 'd' M\xC3\xBCnchen",
       head + "<title>a &amp; &lt;b&gt; &quot;c&quot; &apos;d&apos; M\xC3\xBCnchen</title>" + body},
      {head + "<title>Gnuplot</title>" + body, "x\x01\xFF</title>",
       head + "<title>x\\x01\\xFF&lt;/title&gt;</title>" + body},
      // No title of its own: one goes right after the start tag.
      {head + body, "t", head.substr(0, head.size() - 2) + "\n<title>t</title>\n\n" + body},
      {"<svg a='1'><g><title>s</title></g></svg>", "t",
       "<svg a='1'>\n<title>t</title><g><title>s</title></g></svg>"},
      // Nothing to retitle.
      {"", "t", ""},
      {"gnuplot: no chart", "t", "gnuplot: no chart"},
      {"<svg width='9'", "t", "<svg width='9'"},
  };
  for (const auto& c : cases) EXPECT_EQ(RetitleSvg(c.svg, c.title), c.retitled) << c.svg;
}

// --- The means minus the expected means ---

// The expected means, by their own formulas in floating point.
double ExpectedSubrounds(int k, int n) { return k * (1 - std::pow(1 - 1.0 / k, n)); }
double ExpectedPairscan(int k, int n) { return n - n * (n - 1) / (2.0 * k); }

TEST(DeviationText, TheMeanMinusTheExpectedMeanExactly) {
  // One case of six distinct values: 6 distinct, against 4.68559.
  const Row distinct = RowOf(6, {{1, 2, 3, 4, 5, 6}}, 1, kOneToTen);
  EXPECT_EQ(DeviationText(distinct, kSubrounds), "1.3144");
  // One value six times: 1 distinct.
  EXPECT_EQ(DeviationText(RowOf(6, {std::vector<int>(6, 7)}, 1, kOneToTen), kSubrounds), "-3.6856");
  // Nothing to subtract from or to subtract.
  EXPECT_EQ(DeviationText(distinct, kPairhalf), "");
  EXPECT_EQ(DeviationText(distinct, kPairdiv), "");
  EXPECT_EQ(DeviationText(RowOf(6, {{1, 2, 3, 4, 5, 6}}), kSubrounds), "");
  EXPECT_EQ(DeviationText(RowOf(6, {{1, 2, 3, 4, 5, 6}}, 1, Uniform{true, 0, 9}), kSubrounds), "");
  EXPECT_EQ(DeviationText(RowOf(6, {}, 1, kOneToTen), kPairscan), "");
  EXPECT_EQ(DeviationText(FailedRow(6, 2, {}, true, 0), kPairscan), "");

  // Against the formulas, for either sign and for means far and near the
  // expected ones (the sample sizes of a real set and of a large one).
  const struct {
    int n, count;
    uint64_t repeat;
    Uniform uniform;
  } sets[] = {{6, 3, 1, kOneToTen},         {12, 100, 1, kOneToTen},    {24, 100, 1, kOneToTen},
              {24, 7, 1, {true, 1, 10000}}, {18, 100, 1000, kOneToTen}, {8, 50, 1, {true, 1, 20}}};
  for (const auto& s : sets) {
    const Row row = RowOf(s.n, Drawn(s.n, s.count), s.repeat, s.uniform);
    const int k = s.uniform.high - s.uniform.low + 1;
    const double expected[kMeasureCount] = {ExpectedSubrounds(k, s.n), 0, 0,
                                            ExpectedPairscan(k, s.n)};
    for (int m : {kSubrounds, kPairscan}) {
      const double mean =
          static_cast<double>(row.cell[m].halves) / (2.0 * static_cast<double>(row.cases));
      const std::string text = DeviationText(row, Measure(m));
      ASSERT_FALSE(text.empty()) << s.n << " " << kMeasureNames[m];
      EXPECT_NEAR(std::strtod(text.c_str(), nullptr), mean - expected[m], 0.00005 + 1e-9)
          << s.n << " " << kMeasureNames[m] << " " << text;
      EXPECT_EQ(text.size() - text.find('.'), 5u) << text;
    }
  }
}

// --- The panels ---

// The field of size n's data line in the column that the plot clause with
// this title takes as y ("using X:column").
std::string DataField(const std::string& script, int n, const std::string& title) {
  const size_t at = script.find("title '" + title + "'");
  const size_t using_ = script.rfind("using ", at);
  if (at == std::string::npos || using_ == std::string::npos) return "no clause";
  const size_t column = std::stoul(script.substr(script.find(':', using_) + 1));
  for (const std::string& line : Lines(script)) {
    std::istringstream in(line);
    std::vector<std::string> fields;
    for (std::string f; in >> f;) fields.push_back(f);
    if (!fields.empty() && fields[0] == std::to_string(n)) return fields.at(column - 1);
  }
  return "no data line";
}

TEST(GnuplotScript, ASecondPanelExactlyWhereThereAreExpectedMeans) {
  const std::vector<std::vector<int>> cases = Drawn(6, 20);
  const struct {
    const char* label;
    Uniform uniform;
    bool subrounds, pairscan;
  } sets[] = {
      {"no model", Uniform{}, false, false},
      {"1..10", kOneToTen, true, true},
      {"0..9: subrounds has no closed form", Uniform{true, 0, 9}, false, true},
  };
  for (const auto& s : sets) {
    const std::vector<Row> rows = {RowOf(6, cases, 1, s.uniform), FailedRow(8, 2, {}, true, 0),
                                   RowOf(10, Drawn(10, 20), 1, s.uniform)};
    std::string script;
    ASSERT_TRUE(GnuplotScript(rows, "sets", &script)) << s.label;
    const bool two = s.subrounds || s.pairscan;
    EXPECT_EQ(script.find("set multiplot\n") != std::string::npos, two) << s.label;
    EXPECT_EQ(script.find("\nunset multiplot\n") != std::string::npos, two) << s.label;
    EXPECT_EQ(PanelTitles(script).size(), two ? 2u : 1u) << s.label;
    EXPECT_EQ(script.find("plot 0 with lines") != std::string::npos, two) << s.label;
    const bool drawn[kMeasureCount] = {s.subrounds, false, false, s.pairscan};
    for (int m = 0; m < kMeasureCount; ++m) {
      const std::string title = std::string(kMeasureNames[m]) + " − expected";
      if (!drawn[m]) {
        EXPECT_EQ(script.find("'" + title + "'"), std::string::npos) << s.label << ": " << title;
        continue;
      }
      EXPECT_EQ(DataField(script, 6, title), DeviationText(rows[0], Measure(m))) << s.label;
      EXPECT_EQ(DataField(script, 10, title), DeviationText(rows[2], Measure(m))) << s.label;
    }
    // No line across size 8 in either panel.
    EXPECT_NE(script.find("\n\n10 "), std::string::npos) << s.label;
  }
}

TEST(GnuplotScript, TheTitlesMentionTheBarsWhereTheyCanBeSeen) {
  std::vector<Row> few, many, fixed, single;
  for (int n : {6, 12, 24}) {
    few.push_back(RowOf(n, Drawn(n, 100), 1, kOneToTen));
    many.push_back(RowOf(n, Drawn(n, 100), 1000, kOneToTen));    // the same means, 100000 cases
    fixed.push_back(RowOf(n, {Drawn(n, 1)[0]}, 50, kOneToTen));  // no spread at all
    single.push_back(RowOf(n, Drawn(n, 1), 1, kOneToTen));       // no interval
  }
  const std::string bars = " (bars: 95 % intervals)' noenhanced";
  const struct {
    const char* label;
    const std::vector<Row>& rows;
    bool top, bottom;
  } sets[] = {
      {"100 cases", few, true, true},
      {"100000 cases: bars thinner than the lines", many, false, true},
      {"identical cases", fixed, false, false},
      {"one case", single, false, false},
  };
  for (const auto& s : sets) {
    std::string script;
    ASSERT_TRUE(GnuplotScript(s.rows, "sets", &script)) << s.label;
    const std::vector<std::string> titles = PanelTitles(script);
    ASSERT_EQ(titles.size(), 2u) << s.label;
    const auto mentions = [&](const std::string& title) {
      return title.size() > bars.size() &&
             title.compare(title.size() - bars.size(), bars.size(), bars) == 0;
    };
    EXPECT_EQ(mentions(titles[0]), s.top) << s.label << ": " << titles[0];
    EXPECT_EQ(mentions(titles[1]), s.bottom) << s.label << ": " << titles[1];
  }
  // Without a model there is the one panel, with the same rule.
  std::vector<Row> plain;
  for (int n : {6, 12, 24}) plain.push_back(RowOf(n, Drawn(n, 100), 1000));
  std::string script;
  ASSERT_TRUE(GnuplotScript(plain, "sets", &script));
  EXPECT_EQ(PanelTitles(script),
            std::vector<std::string>{
                "set title 'Mean count per case, sets, 100000 cases per size' noenhanced"});
}

}  // namespace
}  // namespace expreport
