// gentests, the progress at a terminal (see progress.h): the texts are made
// from the counts and the seconds elapsed; the meter remembers the width of
// the line shown, so that a shorter line blanks what a longer one left.
#include "tools/gentests/progress.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "tools/gentests/generator.h"

namespace gentests {

namespace {

// Longer than any run: keeps the conversion to an integer defined.
constexpr double kLongestDuration = 1e12;

// `line` over the one shown, `width` wide.
std::string Overwrite(const std::string& line, std::size_t width) {
  std::string text = "\r" + line;
  if (line.size() < width) text.append(width - line.size(), ' ');
  return text;
}

}  // namespace

std::optional<double> SecondsLeft(std::uint64_t bytesWritten, double expectedBytes,
                                  double elapsed) {
  if (bytesWritten == 0) return std::nullopt;
  const double written = static_cast<double>(bytesWritten);
  if (written >= expectedBytes) return 0.0;
  return elapsed * (expectedBytes - written) / written;
}

std::string DurationText(double seconds) {
  if (!(seconds > 0)) seconds = 0;  // also not a number
  const auto whole =
      static_cast<unsigned long long>(std::floor(std::min(seconds, kLongestDuration) + 0.5));
  char text[40];
  if (whole < 3600) {
    std::snprintf(text, sizeof text, "%llu:%02llu", whole / 60, whole % 60);
  } else {
    std::snprintf(text, sizeof text, "%llu:%02llu:%02llu", whole / 3600, whole / 60 % 60,
                  whole % 60);
  }
  return text;
}

std::string ProgressLine(const ProgressCounts& counts, double elapsed) {
  std::string line = "gentests: " + std::to_string(counts.filesWritten) + " of " +
                     std::to_string(counts.fileCount) + " files, " +
                     DecimalSizeText(counts.bytesWritten) + " written";
  if (const auto left = SecondsLeft(counts.bytesWritten, counts.expectedBytes, elapsed)) {
    line += ", about " + DurationText(*left) + " left";
  }
  return line;
}

std::string SummaryLine(const ProgressCounts& counts, double elapsed) {
  return "gentests: " + std::to_string(counts.filesWritten) + " files, " +
         SizeText(counts.bytesWritten) + " written in " + DurationText(elapsed);
}

MeterUpdate MeterTick(const Meter& meter, const ProgressCounts& counts, double elapsed) {
  if (elapsed < meter.nextLineAt) return {meter, ""};
  const std::string line = ProgressLine(counts, elapsed);
  return {{elapsed + kLineInterval, line.size()}, Overwrite(line, meter.width)};
}

std::string MeterSummary(const Meter& meter, const ProgressCounts& counts, double elapsed) {
  if (meter.width == 0) return "";
  return Overwrite(SummaryLine(counts, elapsed), meter.width) + "\n";
}

std::string MeterLineEnd(const Meter& meter) { return meter.width == 0 ? "" : "\n"; }

}  // namespace gentests
