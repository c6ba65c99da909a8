// gentests, the progress at a terminal: the line that tells, while the
// files are written, how many are complete, the bytes written and the time
// left, redrawn in place; the summary that replaces it at the end; and when
// each is due. Pure: main.cpp asks the clock and whether standard error is
// a terminal, and writes the text these functions give.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

namespace gentests {

// The first line appears kFirstLineDelay seconds after the writing starts,
// so a run shorter than that shows nothing; later lines follow at most
// every kLineInterval seconds.
constexpr double kFirstLineDelay = 1.0;
constexpr double kLineInterval = 0.25;

// How far the writing has come.
struct ProgressCounts {
  int filesWritten = 0;  // complete files
  int fileCount = 0;     // files in the set
  std::uint64_t bytesWritten = 0;
  double expectedBytes = 0;  // ExpectedBytes of the set
};

// The seconds left at the rate so far, elapsed * (expected - written) /
// written: nothing before the first byte, 0 once the expected bytes are
// reached.
std::optional<double> SecondsLeft(std::uint64_t bytesWritten, double expectedBytes, double elapsed);

// A duration rounded to whole seconds (half a second up): "0:07", "12:05",
// "1:02:03"; hours without a limit. Negative or not a number: "0:00".
std::string DurationText(double seconds);

// "gentests: 3 of 10 files, 4.5 GB written, about 1:05 left"; without the
// estimate before the first byte.
std::string ProgressLine(const ProgressCounts& counts, double elapsed);

// "gentests: 10 files, 43226640000 bytes (43.2 GB) written in 1:23"
std::string SummaryLine(const ProgressCounts& counts, double elapsed);

// The progress line on the terminal: when it may be drawn next, and how
// wide the one shown is.
struct Meter {
  double nextLineAt = kFirstLineDelay;  // seconds since the writing started
  std::size_t width = 0;                // of the line shown; 0 while none is
};

// What to write to the terminal, and the meter after it.
struct MeterUpdate {
  Meter meter;
  std::string text;  // empty: nothing to write
};

// At `elapsed` seconds: when a line is due, the text that draws it over the
// one shown (a carriage return, the line, blanks over the rest of a longer
// line before it); else no text and the meter as it is.
MeterUpdate MeterTick(const Meter& meter, const ProgressCounts& counts, double elapsed);

// At the end of a complete run: the summary drawn over the progress line,
// ending in a line feed; nothing when no line was shown.
std::string MeterSummary(const Meter& meter, const ProgressCounts& counts, double elapsed);

// Before an error message or a stop: the line feed that ends the progress
// line, so that what follows starts on a line of its own; nothing when no
// line was shown.
std::string MeterLineEnd(const Meter& meter);

}  // namespace gentests
