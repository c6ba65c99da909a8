#include "tools/gentests/terminal_progress.h"

#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string>

namespace gentests {
namespace {

// A test hook, not for users: GENTESTS_PROGRESS_DELAY, in seconds, replaces
// the delay before the first line, so that the end-to-end test sees the
// progress without writing the gigabyte that a second of writing takes.
double FirstLineDelay() {
  const char* text = std::getenv("GENTESTS_PROGRESS_DELAY");
  if (text == nullptr) return kFirstLineDelay;
  char* end = nullptr;
  const double delay = std::strtod(text, &end);
  if (end == text || *end != '\0' || !(delay >= 0 && delay <= 1e6)) {
    return kFirstLineDelay;
  }
  return delay;
}

double Elapsed(const TerminalProgress& progress) {
  return std::chrono::duration<double>(Clock::now() - progress.start).count();
}

// Writes `text` to standard error in one write while this process is in
// the terminal's foreground: a run sent to the background draws nothing
// (and is not stopped for writing to the terminal). Keeps errno.
void ShowOnTerminal(const std::string& text) {
  if (text.empty() || tcgetpgrp(STDERR_FILENO) != getpgrp()) return;
  const int savedErrno = errno;
  const char* data = text.data();
  std::size_t left = text.size();
  while (left > 0) {
    const ssize_t written = write(STDERR_FILENO, data, left);
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) break;
    data += written;
    left -= static_cast<std::size_t>(written);
  }
  errno = savedErrno;
}

}  // namespace

TerminalProgress StartProgress(const Options& options, std::size_t fileCount) {
  TerminalProgress progress;
  progress.onTerminal = isatty(STDERR_FILENO) == 1;
  progress.start = Clock::now();
  progress.counts.fileCount = static_cast<int>(fileCount);
  progress.counts.expectedBytes = ExpectedBytes(options.cases, options.low, options.high);
  progress.meter.nextLineAt = FirstLineDelay();
  return progress;
}

void TickProgress(TerminalProgress& progress) {
  if (!progress.onTerminal) return;
  const MeterUpdate update = MeterTick(progress.meter, progress.counts, Elapsed(progress));
  progress.meter = update.meter;
  ShowOnTerminal(update.text);
}

void EndProgress(const TerminalProgress& progress, bool complete) {
  if (!progress.onTerminal) return;
  ShowOnTerminal(complete ? MeterSummary(progress.meter, progress.counts, Elapsed(progress))
                          : MeterLineEnd(progress.meter));
}

}  // namespace gentests
