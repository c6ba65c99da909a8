// Unit tests of the progress at a terminal: the texts of the figures, the
// estimate of the time left, and when the meter draws, over scripted runs
// of the clock; no terminal and no clock are involved.
#include "tools/gentests/progress.h"

#include "tools/gentests/generator.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <vector>

namespace gentests {
namespace {

TEST(DurationText, WholeSecondsMinutesAndHours) {
  struct Case {
    double seconds;
    const char* text;
  };
  const Case cases[] = {
      // Rounded to the second, half a second up.
      {0, "0:00"},
      {0.49, "0:00"},
      {0.5, "0:01"},
      {7, "0:07"},
      {59.49, "0:59"},
      // Into minutes and into hours, also by rounding.
      {59.5, "1:00"},
      {65, "1:05"},
      {3599.49, "59:59"},
      {3599.5, "1:00:00"},
      {3723, "1:02:03"},
      {360000, "100:00:00"},
      // Nothing to show below zero, and not a number; a huge figure stays a
      // figure.
      {-3, "0:00"},
      {std::nan(""), "0:00"},
      {1e300, "277777777:46:40"},
      {std::numeric_limits<double>::infinity(), "277777777:46:40"},
  };
  for (const Case& c : cases) EXPECT_EQ(DurationText(c.seconds), c.text) << c.seconds;
}

TEST(DecimalSizeText, BytesAndDecimalUnits) {
  struct Case {
    std::uint64_t bytes;
    const char* text;
  };
  const Case cases[] = {
      {0, "0 bytes"},     {999, "999 bytes"},       {1000, "1.0 kB"},
      {99949, "99.9 kB"}, {99950, "100 kB"},        {999499, "999 kB"},
      {999500, "1.0 MB"}, {43226640000, "43.2 GB"}, {18446744073709551615u, "18.4 EB"},
  };
  for (const Case& c : cases) EXPECT_EQ(DecimalSizeText(c.bytes), c.text) << c.bytes;
}

// The mean line over a range, by counting its lines: 1..10 has nine lines
// of 3 bytes and one of 4; -9..9 nine of 4 and ten of 3.
TEST(ExpectedBytes, MeanLineOfTheRange) {
  struct Case {
    std::uint64_t cases;
    int low, high;
    double bytes;
  };
  const Case table[] = {
      {0, 1, 10, 0},
      {1, 1, 10, 150 * 3.1},
      {1, -9, 9, 150 * 66.0 / 19},
      {1000, -32768, -32768, 1000 * 150 * 8.0},
      {kMaxCases, 7, 7, kMaxCases * 150 * 3.0},
  };
  for (const Case& c : table) {
    EXPECT_DOUBLE_EQ(ExpectedBytes(c.cases, c.low, c.high), c.bytes)
        << c.cases << " cases of " << c.low << ".." << c.high;
  }
  // A range of one value: every line has its length, the bound is exact.
  for (int value : {-32768, -10, 0, 99, 32767}) {
    EXPECT_DOUBLE_EQ(ExpectedBytes(5, value, value),
                     static_cast<double>(BytesNeeded(5, value, value)))
        << value;
  }
}

// The text the writer makes comes within a fraction of a percent of the
// expectation, over the whole 16-bit range (fixed seed).
TEST(ExpectedBytes, AgreesWithTheWrittenText) {
  const std::uint64_t seed = 31, cases = 400;
  Generator gen = SeedGenerator(seed);
  const UniformRange range = MakeRange(-32768, 32767);
  std::uint64_t written = 0;
  const BlockSink count = [&written](const char*, std::size_t length) {
    written += length;
    return true;
  };
  for (int size = experiment::kFirstSize; size <= experiment::kLastSize;
       size += experiment::kSizeStep) {
    ASSERT_TRUE(WriteFileText(size, cases, range, gen, count));
  }
  const double expected = ExpectedBytes(cases, -32768, 32767);
  EXPECT_NEAR(static_cast<double>(written), expected, expected * 0.002) << "seed " << seed;
}

TEST(SecondsLeft, TheRateSoFarOverWhatIsLeft) {
  struct Case {
    std::uint64_t written;
    double expected, elapsed;
    std::optional<double> left;
  };
  const Case cases[] = {
      // Nothing written: no rate, no estimate.
      {0, 4000, 2, std::nullopt},
      {0, 0, 2, std::nullopt},
      // A quarter in 2 s: three quarters in 6 s more.
      {1000, 4000, 2, 6.0},
      {3999, 4000, 1, 1.0 / 3999},
      // At or past the expectation (the draws can make a little more).
      {4000, 4000, 5, 0.0},
      {4100, 4000, 5, 0.0},
  };
  for (const Case& c : cases) {
    const std::optional<double> left = SecondsLeft(c.written, c.expected, c.elapsed);
    ASSERT_EQ(left.has_value(), c.left.has_value()) << c.written << " of " << c.expected;
    if (left) {
      EXPECT_DOUBLE_EQ(*left, *c.left) << c.written << " of " << c.expected;
    }
  }
}

ProgressCounts Counts(int files, std::uint64_t bytes, double expected) {
  ProgressCounts counts;
  counts.filesWritten = files;
  counts.fileCount = 10;
  counts.bytesWritten = bytes;
  counts.expectedBytes = expected;
  return counts;
}

TEST(ProgressLine, FilesBytesAndTimeLeft) {
  EXPECT_EQ(ProgressLine(Counts(3, 4500000000, 18000000000), 20),
            "gentests: 3 of 10 files, 4.5 GB written, about 1:00 left");
  EXPECT_EQ(ProgressLine(Counts(0, 0, 18000000000), 1), "gentests: 0 of 10 files, 0 bytes written");
  EXPECT_EQ(ProgressLine(Counts(9, 43226640000, 43226640000), 80),
            "gentests: 9 of 10 files, 43.2 GB written, about 0:00 left");
  EXPECT_EQ(SummaryLine(Counts(10, 43226640000, 43226640000), 83.4),
            "gentests: 10 files, 43226640000 bytes (43.2 GB) written in 1:23");
}

// --- The meter over scripted runs of the clock -------------------------------

struct Drawn {
  double at;
  std::string text;
};

struct Scripted {
  std::vector<Drawn> drawn;  // the texts written and when
  Meter meter;               // at the end
};

// Ticks the meter at each of `times`, the bytes growing with the time at
// `rate` bytes a second.
Scripted Script(const std::vector<double>& times, double rate, double expected) {
  Scripted run;
  for (double t : times) {
    const MeterUpdate update =
        MeterTick(run.meter, Counts(0, static_cast<std::uint64_t>(t * rate), expected), t);
    run.meter = update.meter;
    if (!update.text.empty()) run.drawn.push_back({t, update.text});
  }
  return run;
}

std::vector<double> Ticks(double until, double step) {
  std::vector<double> times;
  for (int i = 0; i * step <= until; ++i) times.push_back(i * step);
  return times;
}

// A run under a second draws nothing, not even at the end.
TEST(Meter, SilentBeforeTheFirstSecond) {
  const Scripted run = Script(Ticks(0.999, 0.001), 1e9, 1e12);
  EXPECT_TRUE(run.drawn.empty());
  const Meter& meter = run.meter;
  EXPECT_EQ(meter.width, 0u);
  EXPECT_EQ(MeterSummary(meter, Counts(10, 999000000, 999000000), 0.999), "");
  EXPECT_EQ(MeterLineEnd(meter), "");
}

// The first line at one second, then no two closer than kLineInterval and
// none missed for longer: about four a second, however often it is asked.
TEST(Meter, FirstAtOneSecondThenAFewASecond) {
  for (double step : {0.0001, 0.001, 0.07, 0.3}) {
    const std::vector<Drawn> drawn = Script(Ticks(10, step), 1e8, 1e12).drawn;
    ASSERT_FALSE(drawn.empty()) << "step " << step;
    EXPECT_GE(drawn.front().at, kFirstLineDelay) << "step " << step;
    EXPECT_LT(drawn.front().at, kFirstLineDelay + step + 1e-9) << "step " << step;
    for (std::size_t i = 1; i < drawn.size(); ++i) {
      const double gap = drawn[i].at - drawn[i - 1].at;
      EXPECT_GE(gap, kLineInterval - 1e-9) << "step " << step << " line " << i;
      EXPECT_LT(gap, kLineInterval + step + 1e-9) << "step " << step << " line " << i;
    }
  }
}

// Each text goes back to the line's start and covers the whole of the line
// before it: the line, then blanks only where a longer line stood.
TEST(Meter, EachLineCoversTheOneBefore) {
  // The estimate shrinks from hours to minutes to seconds, and so the line.
  const std::vector<Drawn> drawn = Script(Ticks(4000, 0.5), 1e6, 4100e6).drawn;
  std::size_t width = 0, shorter = 0;
  for (const Drawn& d : drawn) {
    ASSERT_EQ(d.text.front(), '\r') << "at " << d.at;
    const std::string shown = d.text.substr(1);
    const std::size_t end = shown.find_last_not_of(' ') + 1;
    EXPECT_EQ(shown.find('\n'), std::string::npos) << "at " << d.at;
    EXPECT_EQ(shown.substr(0, end),
              ProgressLine(Counts(0, static_cast<std::uint64_t>(d.at * 1e6), 4100e6), d.at))
        << "at " << d.at;
    EXPECT_EQ(shown.size(), std::max(width, end)) << "at " << d.at;
    if (end < width) ++shorter;
    width = end;
  }
  EXPECT_GE(shorter, 2u) << "the script never shortens the line";
}

// The end: the summary over the line with a line feed after a complete run;
// after a failure or a stop only the line feed.
TEST(Meter, EndsTheLine) {
  const Meter meter = Script(Ticks(2, 0.01), 1e6, 1e12).meter;
  ASSERT_GT(meter.width, 0u);
  const std::string summary = SummaryLine(Counts(10, 2000000, 2000000), 2.01);
  ASSERT_LT(summary.size(), meter.width);
  EXPECT_EQ(MeterSummary(meter, Counts(10, 2000000, 2000000), 2.01),
            "\r" + summary + std::string(meter.width - summary.size(), ' ') + "\n");
  EXPECT_EQ(MeterLineEnd(meter), "\n");
}

}  // namespace
}  // namespace gentests
