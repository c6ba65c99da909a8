// Unit tests of the gentests generator: known answers of the random
// generator and the draw, the range of the draws, the command line, and the
// file text as it reaches a sink. The known answers were computed from the
// published definitions by a separate model, not by this code.
#include "tools/gentests/generator.h"

#include "experiment/measures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace gentests {
namespace {

TEST(SplitMix64, PublishedOutputs) {
  struct Case {
    std::uint64_t seed;
    std::vector<std::uint64_t> outputs;
  };
  const Case cases[] = {
      {0, {0xE220A8397B1DCDAFu}},
      {1234567,
       {6457827717110365317u, 3203168211198807973u, 9817491932198370423u, 4593380528125082431u,
        16408922859458223821u}},
      // The four words that seed xoshiro256** for the default seed.
      {1, {0x910A2DEC89025CC1u, 0xBEEB8DA1658EEC67u, 0xF893A2EEFB32555Eu, 0x71C18690EE42C90Bu}},
  };
  for (const Case& c : cases) {
    std::uint64_t state = c.seed;
    for (std::size_t i = 0; i < c.outputs.size(); ++i) {
      EXPECT_EQ(SplitMix64Next(state), c.outputs[i]) << "seed " << c.seed << " output " << i;
    }
  }
}

TEST(Xoshiro256StarStar, FirstOutputsOfDefaultSeed) {
  const std::uint64_t expected[] = {0xB3F2AF6D0FC710C5u, 0x853B559647364CEAu, 0x92F89756082A4514u,
                                    0x642E1C7BC266A3A7u, 0xB27A48E29A233673u, 0x24C123126FFDA722u};
  Generator gen = SeedGenerator(kDefaultSeed);
  for (std::size_t i = 0; i < std::size(expected); ++i) {
    EXPECT_EQ(NextRandom(gen), expected[i]) << "output " << i;
  }
}

TEST(DrawValue, FirstDrawsOfDefaultSeed) {
  struct Case {
    int low, high;
    std::vector<int> draws;
  };
  const Case cases[] = {
      // The default range: the first lines of t.6 with the default options.
      {1, 10, {8, 6, 6, 4, 7, 2, 1, 4, 9, 6, 10, 10}},
      {-32768, 32767, {13298, 1339, 4856, -7122, 12922, -23359}},
  };
  for (const Case& c : cases) {
    Generator gen = SeedGenerator(kDefaultSeed);
    const UniformRange range = MakeRange(c.low, c.high);
    for (std::size_t i = 0; i < c.draws.size(); ++i) {
      EXPECT_EQ(DrawValue(gen, range), c.draws[i]) << c.low << ".." << c.high << " draw " << i;
    }
  }
}

TEST(AcceptWord, RejectsTheWordsThatWouldBias) {
  struct Case {
    int low, high;
    std::uint32_t word;
    bool accepted;
    int value;
  };
  const Case cases[] = {
      // span 10: 2^32 mod 10 = 6 words are rejected, those whose product's
      // low half is 0, 2 or 4.
      {1, 10, 0, false, 0},
      {1, 10, 429496730, false, 0},  // 10 * w = 2^32 + 4
      {1, 10, 429496729, true, 1},   // 10 * w = 2^32 - 6: the last word of value 1
      {1, 10, 429496731, true, 2},   // 10 * w = 2^32 + 14
      {1, 10, 0xFFFFFFFFu, true, 10},
      // span 3: only the word 0 is rejected.
      {0, 2, 0, false, 0},
      {0, 2, 1, true, 0},
      {0, 2, 0x55555556u, true, 1},
      {0, 2, 0xFFFFFFFFu, true, 2},
      // Powers of two reject nothing: the ends of the 16-bit range.
      {-32768, 32767, 0, true, -32768},
      {-32768, 32767, 0x80000000u, true, 0},
      {-32768, 32767, 0xFFFFFFFFu, true, 32767},
      {32766, 32767, 0xFFFFFFFFu, true, 32767},
      {-32768, -32767, 0, true, -32768},
      // A single value.
      {7, 7, 0, true, 7},
      {-32768, -32768, 0xFFFFFFFFu, true, -32768},
  };
  for (const Case& c : cases) {
    const std::optional<std::int32_t> value = AcceptWord(c.word, MakeRange(c.low, c.high));
    const bool accepted = value.has_value();
    EXPECT_EQ(accepted, c.accepted) << c.low << ".." << c.high << " word " << c.word;
    if (accepted && c.accepted) {
      EXPECT_EQ(*value, c.value) << c.low << ".." << c.high << " word " << c.word;
    }
  }
}

// Fixed seed; every value of a small range is drawn about equally often, no
// value falls outside, and the ends of the 16-bit range are reached.
TEST(DrawValue, StaysInRangeAndCoversIt) {
  struct Case {
    int low, high;
  };
  const Case cases[] = {{1, 10},        {-3, 3},          {5, 5},         {-32768, -32767},
                        {32766, 32767}, {-32768, -32753}, {32752, 32767}, {-32768, 32767}};
  const std::uint64_t seed = 20240917;
  for (const Case& c : cases) {
    Generator gen = SeedGenerator(seed);
    const UniformRange range = MakeRange(c.low, c.high);
    const int span = c.high - c.low + 1;
    const int perValue = span > 100 ? 16 : 2000;
    const int draws = span * perValue;
    std::map<int, int> counts;
    for (int i = 0; i < draws; ++i) ++counts[DrawValue(gen, range)];
    ASSERT_GE(counts.begin()->first, c.low) << "seed " << seed;
    ASSERT_LE(counts.rbegin()->first, c.high) << "seed " << seed;
    EXPECT_EQ(counts.count(c.low), 1u) << c.low << ".." << c.high << " seed " << seed;
    EXPECT_EQ(counts.count(c.high), 1u) << c.low << ".." << c.high << " seed " << seed;
    if (span > 100) continue;
    EXPECT_EQ(counts.size(), static_cast<std::size_t>(span));
    const double allowed = 5 * std::sqrt(static_cast<double>(perValue));
    for (const auto& [value, count] : counts) {
      EXPECT_LE(std::abs(count - perValue), allowed)
          << "value " << value << " of " << c.low << ".." << c.high << " seed " << seed;
    }
  }
}

// Ranges whose span divides 2^32 reject no word, so each draw takes exactly
// one generator output; the files' contents depend on that.
TEST(DrawValue, OneOutputPerDrawWithoutRejection) {
  const int ranges[][2] = {{5, 5}, {0, 1}, {1, 16}, {-32768, 32767}};
  for (const auto& r : ranges) {
    Generator drawn = SeedGenerator(3);
    Generator stepped = SeedGenerator(3);
    const UniformRange range = MakeRange(r[0], r[1]);
    for (int i = 0; i < 1000; ++i) {
      DrawValue(drawn, range);
      NextRandom(stepped);
    }
    EXPECT_TRUE(std::equal(std::begin(drawn.s), std::end(drawn.s), std::begin(stepped.s)))
        << r[0] << ".." << r[1];
  }
}

// ---------------------------------------------------------------------------
// The command line.

bool SameOptions(const Options& a, const Options& b) {
  return a.dir == b.dir && a.cases == b.cases && a.low == b.low && a.high == b.high &&
         a.seed == b.seed && a.force == b.force && a.help == b.help && a.version == b.version;
}

Options With(void (*change)(Options&)) {
  Options options;
  change(options);
  return options;
}

TEST(ParseArguments, GoodArgumentLists) {
  struct Case {
    std::vector<std::string> args;
    Options expected;
  };
  const Case cases[] = {
      // Defaults: the current directory, 100 cases of 1..10, seed 1.
      {{}, Options{}},
      {{"out"}, With([](Options& o) { o.dir = "out"; })},
      {{"--", "-odd"}, With([](Options& o) { o.dir = "-odd"; })},
      {{"-"}, With([](Options& o) { o.dir = "-"; })},
      // Counts, including none at all and the largest.
      {{"--cases", "0"}, With([](Options& o) { o.cases = 0; })},
      {{"--cases=1000000"}, With([](Options& o) { o.cases = 1000000; })},
      {{"--cases", "1000000000000"}, With([](Options& o) { o.cases = 1000000000000; })},
      // A repeated option takes its last value, as GNU tools do; the range
      // is checked on the values that stand at the end.
      {{"--cases", "5", "--cases", "7"}, With([](Options& o) { o.cases = 7; })},
      {{"--seed", "3", "--seed=4"}, With([](Options& o) { o.seed = 4; })},
      {{"--min", "-5", "--max", "9", "--min", "2"},
       With([](Options& o) { o.low = 2, o.high = 9; })},
      {{"--max=3", "--max", "8"}, With([](Options& o) { o.high = 8; })},
      {{"--max", "0", "--max", "10"}, Options{}},
      {{"--force", "d", "--force"}, With([](Options& o) { o.dir = "d", o.force = true; })},
      // The whole 16-bit range, a single value, a negative value as the next argument.
      {{"--min", "-32768", "--max", "32767"},
       With([](Options& o) { o.low = -32768, o.high = 32767; })},
      {{"--min=5", "--max=5"}, With([](Options& o) { o.low = 5, o.high = 5; })},
      {{"--max", "-1", "--min", "-5"}, With([](Options& o) { o.low = -5, o.high = -1; })},
      {{"--min", "-0"}, With([](Options& o) { o.low = 0; })},
      // Seeds: both ends.
      {{"--seed", "0"}, With([](Options& o) { o.seed = 0; })},
      {{"--seed", "18446744073709551615"}, With([](Options& o) { o.seed = UINT64_MAX; })},
      // Options and the directory in any order.
      {{"--force", "d", "--seed", "9"},
       With([](Options& o) { o.dir = "d", o.force = true, o.seed = 9; })},
      // --help, -h or --version anywhere before "--" is the one option
      // applied, whatever else stands before or after it; the first wins.
      {{"--help"}, With([](Options& o) { o.help = true; })},
      {{"d", "-h", "--bogus", "e"}, With([](Options& o) { o.help = true; })},
      {{"--bogus", "--cases", "x", "--help"}, With([](Options& o) { o.help = true; })},
      {{"--version", "x"}, With([](Options& o) { o.version = true; })},
      {{"--cases", "5", "--version"}, With([](Options& o) { o.version = true; })},
      {{"--min", "9", "--max", "1", "--version"}, With([](Options& o) { o.version = true; })},
      {{"--version", "--help"}, With([](Options& o) { o.version = true; })},
      // ... but not as an option's value or after "--".
      {{"--", "--help"}, With([](Options& o) { o.dir = "--help"; })},
      {{"--cases=5", "--", "--version"},
       With([](Options& o) { o.cases = 5, o.dir = "--version"; })},
  };
  for (const Case& c : cases) {
    const ParsedArguments parsed = ParseArguments(c.args);
    std::string joined;
    for (const std::string& arg : c.args) joined += " [" + arg + "]";
    EXPECT_EQ(parsed.error, "") << joined;
    EXPECT_TRUE(SameOptions(parsed.options, c.expected)) << joined;
  }
}

TEST(ParseArguments, BadArgumentLists) {
  const std::string kCount = "--cases wants a whole number 0..1000000000000, not ";
  const std::string kValue = " wants a whole number -32768..32767, not ";
  const std::string kSeed = "--seed wants a whole number 0..18446744073709551615, not ";
  struct Case {
    std::vector<std::string> args;
    std::string error;
  };
  const Case cases[] = {
      // Unknown options and values where none belong.
      {{"--bogus"}, "unknown option --bogus (try --help)"},
      {{"-x"}, "unknown option -x (try --help)"},
      {{"--cases5"}, "unknown option --cases5 (try --help)"},
      {{"--force=yes"}, "option --force takes no value"},
      {{"--help=1"}, "option --help takes no value"},
      {{"--version=1", "x"}, "option --version takes no value"},
      {{"--seed", "--help"}, kSeed + "\"--help\""},
      // A missing value.
      {{"--cases"}, "option --cases needs a value"},
      {{"d", "--seed"}, "option --seed needs a value"},
      // Counts: negative, not a number, too large.
      {{"--cases", "-1"}, kCount + "\"-1\""},
      {{"--cases", "ten"}, kCount + "\"ten\""},
      {{"--cases", ""}, kCount + "\"\""},
      {{"--cases=+5"}, kCount + "\"+5\""},
      {{"--cases", "1e3"}, kCount + "\"1e3\""},
      {{"--cases", " 5"}, kCount + "\" 5\""},
      {{"--cases", "1000000000001"}, kCount + "\"1000000000001\""},
      // Range values outside 16 bits or not numbers.
      {{"--min", "-32769"}, "--min" + kValue + "\"-32769\""},
      {{"--max", "32768"}, "--max" + kValue + "\"32768\""},
      {{"--max", "99999999999999999999"}, "--max" + kValue + "\"99999999999999999999\""},
      {{"--min", "-"}, "--min" + kValue + "\"-\""},
      {{"--min", "1.5"}, "--min" + kValue + "\"1.5\""},
      {{"--min", "--", "--max", "5"}, "--min" + kValue + "\"--\""},
      // A later good value does not mend an earlier bad one.
      {{"--cases", "x", "--cases", "5"}, kCount + "\"x\""},
      {{"--seed=-1", "--seed", "2"}, kSeed + "\"-1\""},
      // A greater than B, also against a default and after a repeated option.
      {{"--min", "5", "--min", "20"}, "--min 20 is greater than --max 10"},
      {{"--min", "5", "--max", "4"}, "--min 5 is greater than --max 4"},
      {{"--min", "20"}, "--min 20 is greater than --max 10"},
      {{"--max", "0"}, "--min 1 is greater than --max 0"},
      // Seeds: negative, too large, not decimal.
      {{"--seed", "-1"}, kSeed + "\"-1\""},
      {{"--seed", "18446744073709551616"}, kSeed + "\"18446744073709551616\""},
      {{"--seed", "0x10"}, kSeed + "\"0x10\""},
      // Directories: more than one, or an empty name.
      {{"a", "b"}, "more than one directory: a and b"},
      {{"a", "--", "b"}, "more than one directory: a and b"},
      {{""}, "the directory name is empty"},
  };
  for (const Case& c : cases) {
    std::string joined;
    for (const std::string& arg : c.args) joined += " [" + arg + "]";
    EXPECT_EQ(ParseArguments(c.args).error, c.error) << joined;
  }
}

// ---------------------------------------------------------------------------
// The file text.

struct Collected {
  std::string text;
  std::vector<std::size_t> blockLengths;
};

Collected Collect(int size, std::uint64_t cases, int low, int high, std::uint64_t seed,
                  std::size_t blockSize = kBlockBytes) {
  Collected out;
  Generator gen = SeedGenerator(seed);
  const BlockSink sink = [&out](const char* data, std::size_t length) {
    out.text.append(data, length);
    out.blockLengths.push_back(length);
    return true;
  };
  EXPECT_TRUE(WriteFileText(size, cases, MakeRange(low, high), gen, sink, blockSize));
  return out;
}

TEST(WriteFileText, DefaultSeedKnownText) {
  EXPECT_EQ(Collect(6, 2, 1, 10, kDefaultSeed).text,
            "8\r\n6\r\n6\r\n4\r\n7\r\n2\r\n1\r\n4\r\n9\r\n6\r\n10\r\n10\r\n");
}

// A range of one value gives that value's line every time: the number forms.
TEST(WriteFileText, NumberForms) {
  struct Case {
    int value;
    const char* line;
  };
  const Case cases[] = {{-32768, "-32768\r\n"}, {-10000, "-10000\r\n"}, {-10, "-10\r\n"},
                        {-9, "-9\r\n"},         {-1, "-1\r\n"},         {0, "0\r\n"},
                        {9, "9\r\n"},           {10, "10\r\n"},         {100, "100\r\n"},
                        {9999, "9999\r\n"},     {32767, "32767\r\n"}};
  for (const Case& c : cases) {
    std::string expected;
    for (int i = 0; i < 8; ++i) expected += c.line;
    EXPECT_EQ(Collect(8, 1, c.value, c.value, 5).text, expected) << c.value;
  }
}

// The text read back line by line gives the values a fresh generator draws,
// in order, over the whole 16-bit range.
TEST(WriteFileText, ParsesBackToTheDraws) {
  const std::uint64_t seed = 77;
  const std::string text = Collect(24, 500, -32768, 32767, seed).text;
  Generator gen = SeedGenerator(seed);
  const UniformRange range = MakeRange(-32768, 32767);
  std::size_t pos = 0;
  int lines = 0;
  while (pos < text.size()) {
    const std::size_t end = text.find("\r\n", pos);
    ASSERT_NE(end, std::string::npos) << "line " << lines << " seed " << seed;
    const std::string line = text.substr(pos, end - pos);
    ASSERT_EQ(line.find_first_not_of("-0123456789"), std::string::npos) << line;
    EXPECT_EQ(std::stoi(line), DrawValue(gen, range)) << "line " << lines << " seed " << seed;
    pos = end + 2;
    ++lines;
  }
  EXPECT_EQ(lines, 24 * 500);
}

// Small blocks cut the text in other places but never change it, never
// exceed the block size and never come empty.
TEST(WriteFileText, BlockSizeDoesNotChangeTheText) {
  const Collected whole = Collect(10, 300, -32768, 32767, 4);
  ASSERT_EQ(whole.blockLengths.size(), 1u);
  for (std::size_t blockSize :
       {std::size_t{8}, std::size_t{9}, std::size_t{15}, std::size_t{4096}}) {
    const Collected cut = Collect(10, 300, -32768, 32767, 4, blockSize);
    EXPECT_EQ(cut.text, whole.text) << "block size " << blockSize;
    for (std::size_t length : cut.blockLengths) {
      EXPECT_GT(length, 0u) << "block size " << blockSize;
      EXPECT_LE(length, blockSize) << "block size " << blockSize;
    }
  }
}

// The next file's draws go on from the state this one's leave, whatever
// the block size.
TEST(WriteFileText, LeavesTheGeneratorAfterItsDraws) {
  const UniformRange range = MakeRange(-32768, 32767);  // one output per draw
  for (std::size_t blockSize : {std::size_t{8}, std::size_t{100}, kBlockBytes}) {
    Generator written = SeedGenerator(12);
    Generator stepped = SeedGenerator(12);
    const BlockSink keep = [](const char*, std::size_t) { return true; };
    EXPECT_TRUE(WriteFileText(14, 30, range, written, keep, blockSize));
    for (int i = 0; i < 14 * 30; ++i) NextRandom(stepped);
    EXPECT_TRUE(std::equal(std::begin(written.s), std::end(written.s), std::begin(stepped.s)))
        << "block size " << blockSize;
  }
}

TEST(WriteFileText, NoCasesNoText) {
  const Collected none = Collect(6, 0, 1, 10, 1);
  EXPECT_EQ(none.text, "");
  EXPECT_TRUE(none.blockLengths.empty());
}

// A failing sink stops the writing at once.
TEST(WriteFileText, StopsWhenTheSinkFails) {
  Generator gen = SeedGenerator(1);
  int calls = 0;
  const BlockSink failing = [&calls](const char*, std::size_t) {
    ++calls;
    return false;
  };
  EXPECT_FALSE(WriteFileText(24, 1000, MakeRange(1, 10), gen, failing, 64));
  EXPECT_EQ(calls, 1);
  calls = 0;
  EXPECT_FALSE(WriteFileText(6, 1, MakeRange(1, 10), gen, failing));  // only the last block
  EXPECT_EQ(calls, 1);
}

// --- Guards before writing ---------------------------------------------------

// The bound is exact for a range of one value, and the writer's text agrees.
TEST(BytesNeeded, BoundsTheTextOfTheTenFiles) {
  struct Case {
    std::uint64_t cases;
    int low, high;
    std::uint64_t bytes;
  };
  const Case table[] = {
      {0, 1, 10, 0},
      {1, 1, 10, 150 * 4},
      {100, 1, 10, 100 * 150 * 4},
      {1, -9, 5, 150 * 4},
      {1, -5, 10, 150 * 4},
      {1, -32768, -32768, 150 * 8},
      {1, 0, 0, 150 * 3},
      {kMaxCases, -32768, 32767, kMaxCases * 150 * 8},
  };
  for (const Case& c : table) {
    EXPECT_EQ(BytesNeeded(c.cases, c.low, c.high), c.bytes)
        << c.cases << " " << c.low << ".." << c.high;
  }
  for (int value : {-32768, -10, 7, 32767}) {
    std::uint64_t written = 0;
    for (int size = experiment::kFirstSize; size <= experiment::kLastSize;
         size += experiment::kSizeStep) {
      written += Collect(size, 3, value, value, 1).text.size();
    }
    EXPECT_EQ(written, BytesNeeded(3, value, value)) << value;
  }
  std::uint64_t written = 0;
  for (int size = experiment::kFirstSize; size <= experiment::kLastSize;
       size += experiment::kSizeStep) {
    written += Collect(size, 20, -32768, 32767, 9).text.size();
  }
  EXPECT_LE(written, BytesNeeded(20, -32768, 32767));
}

TEST(SizeText, ExactBytesAndDecimalUnits) {
  struct Case {
    std::uint64_t bytes;
    const char* text;
  };
  const Case table[] = {
      {0, "0 bytes"},
      {999, "999 bytes"},
      {1000, "1000 bytes (1.0 kB)"},
      {1049, "1049 bytes (1.0 kB)"},
      {1050, "1050 bytes (1.1 kB)"},
      {99949, "99949 bytes (99.9 kB)"},
      {99950, "99950 bytes (100 kB)"},
      // Rounded to 1000 of a unit: the next unit.
      {999499, "999499 bytes (999 kB)"},
      {999500, "999500 bytes (1.0 MB)"},
      {4500000000, "4500000000 bytes (4.5 GB)"},
      {60000000000000, "60000000000000 bytes (60.0 TB)"},
      {18446744073709551615u, "18446744073709551615 bytes (18.4 EB)"},
  };
  for (const Case& c : table) EXPECT_EQ(SizeText(c.bytes), c.text) << c.bytes;
}

// The counts the bounds rest on: n for distinct values in all three
// measures, n - n(n-1)/2 for equal values in pairscan, and for 24 values of
// 10 kinds spread evenly pairscan's 24 - 18.
TEST(AssessWrap, RestsOnTheExtremeCountsOfTheMeasures) {
  for (int n = experiment::kFirstSize; n <= experiment::kLastSize; n += experiment::kSizeStep) {
    experiment::CaseArray distinct, equal;
    for (int i = 1; i <= n; ++i) {
      distinct.element[i] = static_cast<std::int16_t>(i);
      equal.element[i] = 7;
    }
    EXPECT_EQ(experiment::PairDivCount(distinct, n), n);
    EXPECT_EQ(experiment::PairScanCount(distinct, n), n);
    EXPECT_EQ(experiment::PairScanCount(equal, n), n - n * (n - 1) / 2);
    EXPECT_EQ(experiment::CountRounds(distinct, n), n);
  }
  experiment::CaseArray spread;
  for (int i = 1; i <= 24; ++i) spread.element[i] = static_cast<std::int16_t>(1 + i % 10);
  EXPECT_EQ(experiment::PairScanCount(spread, 24), 6);
}

TEST(AssessWrap, BoundaryCaseCountsAndRanges) {
  struct Case {
    std::uint64_t cases;
    int low, high;
    WrapRisk subrounds, pairdiv, pairscan;  // first size, safe cases
  };
  const Case table[] = {
      // Values that can all differ: n per case; pairscan down to -252 for 24.
      {130, 1, 32767, {0, 1365}, {0, 1365}, {0, 130}},
      {131, 1, 32767, {0, 1365}, {0, 1365}, {24, 130}},
      {1365, 1, 32767, {0, 1365}, {0, 1365}, {10, 130}},  // 1365 * 35 > 32768
      {1366, 1, 32767, {24, 1365}, {24, 1365}, {10, 130}},
      {2000, 1, 32767, {18, 1365}, {18, 1365}, {8, 130}},  // 2000 * 16 = 32000
      {kMaxCases, -32768, 32767, {6, 1365}, {6, 1365}, {6, 130}},
      // Ten values: at most 10 rounds, pairdiv's n - 1 from t.10 on.
      {2000, 1, 10, {0, 3276}, {18, 1424}, {8, 130}},
      // One value: 1 round; pairscan's count is always n - n(n-1)/2.
      {100, 1, 1, {0, 32767}, {0, 1424}, {0, 130}},
      // Zeros and negatives: subrounds up to n.
      {1366, -5, 3, {24, 1365}, {0, 1424}, {10, 130}},
      // A total of exactly 32767 fits: values 1..7 give subrounds up to 7
      // rounds from t.8 on and pairdiv up to 7 in t.8, and 4681 * 7 = 32767.
      {4681, 1, 7, {0, 4681}, {10, 1424}, {6, 130}},
      {4682, 1, 7, {8, 4681}, {8, 1424}, {6, 130}},
  };
  for (const Case& c : table) {
    const WrapRisks risks = AssessWrap(c.cases, c.low, c.high);
    const std::pair<WrapRisk, WrapRisk> programs[] = {
        {risks.subrounds, c.subrounds}, {risks.pairdiv, c.pairdiv}, {risks.pairscan, c.pairscan}};
    for (const auto& [got, want] : programs) {
      EXPECT_EQ(got.firstSize, want.firstSize)
          << c.cases << " cases of " << c.low << ".." << c.high;
      EXPECT_EQ(got.safeCases, want.safeCases)
          << c.cases << " cases of " << c.low << ".." << c.high;
    }
    const bool wraps = c.subrounds.firstSize + c.pairdiv.firstSize + c.pairscan.firstSize != 0;
    EXPECT_EQ(WrapWarning(c.cases, c.low, c.high).empty(), !wraps) << c.cases;
  }
  EXPECT_EQ(WrapWarning(2000, 1, 10),
            "warning: with 2000 cases a 16-bit total can wrap, and the average shown is then "
            "wrong: pairdiv from t.18 (1424 cases are safe), pairscan from t.8 (130 cases are "
            "safe)");
}

}  // namespace
}  // namespace gentests
