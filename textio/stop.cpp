// The stop sequence shared by the normal end, the error stop and the break,
// the start-up that prepares it, and the program's integer division.
#include "textio/stop.h"

#include "real/checked.h"
#include "textio/convert.h"
#include "textio/output.h"
#include "textio/platform.h"
#include "textio/textfile.h"

namespace textio {
namespace {

void (*breakAction)() = nullptr;
ProcessEnd processEnd = nullptr;

void PutDecimal3(ReportText& r, unsigned v) {
  r.bytes[r.length++] = static_cast<char>('0' + v / 100);
  r.bytes[r.length++] = static_cast<char>('0' + v / 10 % 10);
  r.bytes[r.length++] = static_cast<char>('0' + v % 10);
}

void PutHex4(ReportText& r, unsigned v) {
  static const char kDigits[] = "0123456789ABCDEF";
  for (int shift = 12; shift >= 0; shift -= 4) r.bytes[r.length++] = kDigits[(v >> shift) & 0xF];
}

void PutText(ReportText& r, const char* text) {
  while (*text) r.bytes[r.length++] = *text++;
}

// Steps common to every end: the console input and output closed (the
// output's last bytes written), the handlers given back. Gives the status
// of that last write.
IoStatus CloseConsole() {
  IoStatus written = CloseConsoleOutput();
  CloseConsoleInput();
  platform::RestoreSignalHandlers();
  return written;
}

[[noreturn]] void End(int code, const ReportText& report) {
  if (processEnd) processEnd(code, report);
  // Straight to descriptor 1, behind everything written before; if it is
  // refused too, the exit code still tells the error.
  if (report.length > 0) {
    platform::WriteAll(1, reinterpret_cast<const uint8_t*>(report.bytes), report.length, false);
  }
  platform::ExitProcess(code);
}

[[noreturn]] void EndWithoutReport(int code) { End(code, ReportText{}); }

[[noreturn]] void Report(int code, Location where) { End(code, FormatReport(code, where)); }

[[noreturn]] void ArithmeticStop(int code) {
  StopWithError(code, Location{Operation::kRealArithmetic, 0});
}

}  // namespace

ReportText FormatReport(int code, Location where) {
  ReportText r;
  PutText(r, "Runtime error ");
  PutDecimal3(r, static_cast<unsigned>(code) & 0xFF);
  PutText(r, " at ");
  PutHex4(r, static_cast<unsigned>(where.operation));
  r.bytes[r.length++] = ':';
  PutHex4(r, where.sysError);
  PutText(r, ".\r\n");
  return r;
}

void EndProgram(int code) {
  IoStatus written = CloseConsole();
  if (!written.ok()) {
    Report(written.code,
           Location{Operation::kConsoleWrite, static_cast<uint16_t>(written.sysError)});
  }
  EndWithoutReport(code);
}

void StopWithError(int code, Location where) {
  CloseConsole();  // a failure of the last write does not replace this error
  Report(code, where);
}

void StopOnFailure(IoStatus status, Operation op) {
  if (status.code == kCodeBreak) EndAtBreak();
  StopWithError(status.code, Location{op, static_cast<uint16_t>(status.sysError)});
}

void SetProcessEnd(ProcessEnd end) { processEnd = end; }

void SetBreakAction(void (*action)()) { breakAction = action; }

void EndAtBreak() {
  platform::ClearBreak();
  if (void (*action)() = breakAction) {
    breakAction = nullptr;  // a break during the action does not repeat it
    action();
  }
  CloseConsole();
  EndWithoutReport(kExitBreak);
}

void EndAtHangUp() {
  CloseConsole();
  EndWithoutReport(kExitHangUp);
}

void CheckBreak() {
  if (platform::BreakPending()) EndAtBreak();
}

int16_t IntegerDivide(int16_t a, int16_t b) {
  if (b == 0) StopWithError(kCodeZeroDivide, Location{Operation::kIntegerDivide, 0});
  // In 32 bits the one overflowing case, -32768 div -1, is 32768, whose
  // low 16 bits are -32768 again.
  int32_t q = int32_t{a} / int32_t{b};
  return Wrap16(q);
}

int16_t IntegerModulo(int16_t a, int16_t b) {
  if (b == 0) StopWithError(kCodeZeroDivide, Location{Operation::kIntegerDivide, 0});
  return static_cast<int16_t>(int32_t{a} % int32_t{b});
}

void StartUp() {
  platform::InstallSignalHandlers();
  OpenText(ConsoleInput, "");
  OpenConsoleOutput(StandardOutputDestination());
  real::SetArithmeticStop(ArithmeticStop);
}

}  // namespace textio
