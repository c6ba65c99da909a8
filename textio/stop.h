// The end of a run: the normal end, the stop with a run-time error report,
// and the break. Each runs the stop sequence once: flush and close the
// console output, close ConsoleInput (its source's release runs, so a
// console that changed terminal modes restores them there), give the
// break handler back, write the report (errors only) straight to
// descriptor 1, end the process.
#pragma once

#include <cstdint>

namespace textio {

// Run-time codes raised by textio itself; the platform's own codes come from
// platform::CodeOfErrno.
constexpr int kCodeDiskWrite = 101;     // a file took fewer bytes than given
constexpr int kCodeNotOpen = 103;       // CloseText of a closed TextFile
constexpr int kCodeNotForInput = 104;   // reading a TextFile not open for input
constexpr int kCodeBadNumber = 106;     // a token that is not a number
constexpr int kCodeZeroDivide = 200;    // integer or Real division by zero
constexpr int kCodeOverflow = 205;      // Real overflow in program arithmetic
constexpr int kExitBreak = 255;         // the break: exit code, no report
constexpr int kExitHangUp = 129;        // the terminal lost: as after SIGHUP

// Not a run-time code: a platform call gave up because the break is pending.
constexpr int kCodeBreak = -1;

// The outcome of one source, destination or platform call: code 0 on
// success, a run-time code (or kCodeBreak) on failure, and the system's
// errno behind it (0 when there is none).
struct IoStatus {
  int code = 0;
  int sysError = 0;
  bool ok() const { return code == 0; }
};

// The location printed in the report as XXXX:YYYY.
//
//   XXXX  the operation that failed:
//         0000  StopWithError called by the program itself
//         0001  OpenText: opening the file
//         0002  a fill: reading the next block of a TextFile's source
//         0003  CloseText: releasing the source, or the TextFile not open
//         0004  the console output: writing a block to its destination
//         0005  ReadInteger / ReadReal: the token is not a number
//         0006  Real arithmetic of the program (overflow, division by zero)
//         0007  integer division of the program by zero
//         0008  ReadField, SkipLine, AtEnd, ReadInteger, ReadReal or
//               WaitLine on a TextFile that is not open for input
//   YYYY  the system's errno of the failure in hexadecimal (Linux numbers),
//         0000 when no system call failed.
enum class Operation : uint16_t {
  kProgram = 0,
  kOpen = 1,
  kFill = 2,
  kRelease = 3,
  kConsoleWrite = 4,
  kNumberToken = 5,
  kRealArithmetic = 6,
  kIntegerDivide = 7,
  kNotForInput = 8,
};

struct Location {
  Operation operation = Operation::kProgram;
  uint16_t sysError = 0;
};

// The report line: "Runtime error NNN at XXXX:YYYY." and CR LF, NNN the low
// 8 bits of the code in three decimal digits, XXXX and YYYY upper-case hex.
struct ReportText {
  char bytes[33];  // exactly the 33 bytes of the line
  uint8_t length = 0;
};
ReportText FormatReport(int code, Location where);

// The normal end with the given exit code (its low 8 bits). If the last
// bytes of the console output cannot be written, the run ends as
// StopWithError with the code of that write instead.
[[noreturn]] void EndProgram(int code);

// The stop with the report; the exit code is the low 8 bits of the code.
[[noreturn]] void StopWithError(int code, Location where = {});

// The stop for a failed call of operation `op` (kCodeBreak: the break).
[[noreturn]] void StopOnFailure(IoStatus status, Operation op);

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

// Ends the run through EndAtBreak when the break key has been pressed since
// start-up. Called at every console read and write.
void CheckBreak();

// Integer division of the program, truncating toward zero, on 16-bit
// signed values (-32768 div -1 wraps to -32768); a divisor of 0 stops the
// run with 200. IntegerModulo is the matching remainder (sign of a).
int16_t IntegerDivide(int16_t a, int16_t b);
int16_t IntegerModulo(int16_t a, int16_t b);

// The start-up of textio, before the program's first step: ConsoleInput
// opened on standard input, the console output on standard output (asking
// once whether it is a character device), the break handler and SIGPIPE
// ignored, and the arithmetic of real::checked wired to StopWithError.
void StartUp();

}  // namespace textio
