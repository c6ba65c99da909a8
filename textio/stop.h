// The end of a run: the normal end, the stop with a run-time error report,
// and the break. Each runs the stop sequence once: flush and close the
// console output, close ConsoleInput (its source's release runs, so a
// console that changed terminal modes restores them there), give the
// break handler back, write the report (errors only) straight to
// descriptor 1, write the end note (if one is kept) to descriptor 2, end
// the process.
#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string_view>

#include "textio/failure.h"
#include "textio/report.h"
#include "textio/status.h"

namespace textio {

// The report line: report.h.

// The last step of every end, after the stop sequence: by default the
// report (length 0 for none: the normal end, the break, the hang-up) goes
// straight to descriptor 1 and the process ends with the low 8 bits of the
// code. A harness that must outlive a stop (the fuzz targets) installs its
// own end here, which must not return either; nullptr gives the default.
using ProcessEnd = void (*)(int code, const ReportText& report);
void SetProcessEnd(ProcessEnd end);

// The normal end with the given exit code (its low 8 bits). If the last
// bytes of the console output cannot be written, the run ends as
// StopWithError with the code of that write instead.
[[noreturn]] void EndProgram(int code);

// StopWithError, StopOnFailure and CheckBreak: failure.h.

// The break: the stop sequence with exit code 255 and no report.
[[noreturn]] void EndAtBreak();

// The terminal of a screen console is gone (end of file or a failure where
// a key was awaited; SIGHUP itself was ignored): the stop sequence, no
// report, exit code 129 as if the hang-up signal had ended the process.
[[noreturn]] void EndAtHangUp();

// A console that shows the break itself installs its action here (the
// screen console draws "^C" and a line end at its cursor). EndAtBreak runs
// it once, before the stop sequence; nullptr shows nothing.
void SetBreakAction(void (*action)());

// A line the run owes its standard error (usage.h: a program given
// arguments it ignores says so). KeepEndNote keeps a copy of the line, its
// pieces one after the other ending in a line feed, at most kMaxEndNote
// bytes of it (a longer one is cut and ends in a line feed). Every end,
// EndProgram, StopWithError, EndAtBreak and EndAtHangUp, writes it to
// descriptor 2 as its last step, after the stop sequence, so after a
// screen console has given the terminal back; WriteEndNote writes it at
// once instead. Either way it is written once; a refused write is not
// reported, as there is nothing to report it to.
constexpr size_t kMaxEndNote = 160;
void KeepEndNote(std::initializer_list<std::string_view> pieces);
void WriteEndNote();

// The note kept and not written yet (empty when there is none), for a
// fatal-signal handler that restores the terminal and ends the process
// without the stop sequence: the call only reads memory.
std::string_view PendingEndNote();

// The start-up of textio, before the program's first step: ConsoleInput
// opened on standard input, the console output on standard output (asking
// once whether it is a character device), the break handler and SIGPIPE
// ignored, and the arithmetic of real::checked and the integer division
// wired to StopWithError (after it, real::IntegerDivide by 0 stops the run
// with 200 at operation 0007).
void StartUp();

}  // namespace textio
