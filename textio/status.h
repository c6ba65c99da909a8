// The bottom of textio, included by every layer above it: the run-time
// codes, the outcome of a source, destination or platform call (IoStatus),
// and the location a report prints (Location). Each code is named once,
// here or (the arithmetic's) in real/checked.h; the families of textio's
// own codes, from which an errno passed through must stay apart, are
// spelt from these names.
#pragma once

#include <cstdint>

#include "real/checked.h"

namespace textio {

// The platform's refusals of an open (platform::CodeOfErrno).
constexpr int kCodeFileNotFound = 2;  // no file of that name
constexpr int kCodePathNotFound = 3;  // a folder on the way is missing
constexpr int kCodeTooManyFiles = 4;  // no descriptor free
constexpr int kCodeAccessDenied = 5;  // the file may not be read

// Run-time codes raised by textio itself, in the family from 100 to 106.
constexpr int kFileCodesFirst = 100;   // where the family begins
constexpr int kCodeDiskWrite = 101;    // a file took fewer bytes than given
constexpr int kCodeNotOpen = 103;      // CloseText of a closed TextFile
constexpr int kCodeNotForInput = 104;  // reading a TextFile not open for input
constexpr int kCodeBadNumber = 106;    // a token that is not a number

// A device failure: 150 plus the device's failure number, 0 to 12.
constexpr int kCodeDeviceFailure = 150;
constexpr int kCodeNotReady = kCodeDeviceFailure + 2;         // 152
constexpr int kCodeWriteFault = kCodeDeviceFailure + 10;      // 160, EIO of a write
constexpr int kCodeReadFault = kCodeDeviceFailure + 11;       // 161, EIO of a read
constexpr int kCodeGeneralFailure = kCodeDeviceFailure + 12;  // 162

// The arithmetic of the program raises real::kCodeZeroDivide (200: integer
// or Real division by zero) and real::kCodeOverflow (205: Real overflow),
// defined with the checked Real operations below textio (real/checked.h).

constexpr int kExitBreak = 255;   // the break: exit code, no report
constexpr int kExitHangUp = 129;  // the terminal lost: as after SIGHUP

// Not a run-time code: a platform call gave up because the break is pending.
constexpr int kCodeBreak = -1;

// The families of textio's own codes, first to last: the file codes (the
// misuse codes 102 and 105 among them), the device failures and the
// arithmetic.
struct CodeFamily {
  int first;
  int last;
};
constexpr CodeFamily kOwnCodeFamilies[] = {
    {kFileCodesFirst, kCodeBadNumber},
    {kCodeDeviceFailure, kCodeGeneralFailure},
    {real::kCodeZeroDivide, real::kCodeOverflow},
};

// True for a number that textio raises itself, which an errno passed
// through must not imitate.
constexpr bool IsOwnCode(int code) {
  for (const CodeFamily& family : kOwnCodeFamilies) {
    if (code >= family.first && code <= family.last) return true;
  }
  return false;
}
static_assert(IsOwnCode(kCodeDiskWrite) && IsOwnCode(kCodeNotOpen) && IsOwnCode(kCodeNotForInput) &&
                  IsOwnCode(kCodeBadNumber) && IsOwnCode(kCodeNotReady) &&
                  IsOwnCode(kCodeWriteFault) && IsOwnCode(kCodeReadFault) &&
                  IsOwnCode(real::kCodeZeroDivide) && IsOwnCode(real::kCodeOverflow) &&
                  !IsOwnCode(kCodeAccessDenied),
              "every code textio raises lies in one of its families");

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

}  // namespace textio
