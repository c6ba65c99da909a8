// gentests' progress at the terminal: asks once whether standard error is
// one, reads the clock, and writes the texts of progress.h there as the
// files are written. main.cpp counts; this draws.
#pragma once

#include <chrono>
#include <cstddef>

#include "tools/gentests/generator.h"
#include "tools/gentests/progress.h"

namespace gentests {

using Clock = std::chrono::steady_clock;

// What the progress draws from (progress.h), the clock it reads, and
// whether standard error is a terminal at all: asked once.
struct TerminalProgress {
  bool onTerminal = false;
  Clock::time_point start;
  ProgressCounts counts;
  Meter meter;
};

// The progress of writing the set of `options`, in `fileCount` files,
// from now on.
TerminalProgress StartProgress(const Options& options, std::size_t fileCount);

// Draws the progress line when it is due.
void TickProgress(TerminalProgress& progress);

// The summary after a complete run; else the line feed that ends the
// progress line before a message or a stop.
void EndProgress(const TerminalProgress& progress, bool complete);

}  // namespace gentests
