// The stop sequence shared by the normal end, the error stop and the break,
// and the start-up that prepares it.
#include "textio/stop.h"

#include "real/checked.h"
#include "real/int16.h"
#include "textio/output.h"
#include "textio/platform.h"
#include "textio/textfile.h"

namespace textio {
namespace {

void (*breakAction)() = nullptr;
ProcessEnd processEnd = nullptr;

// The end note; a length of 0 is none (or written already).
char endNote[kMaxEndNote];
volatile size_t endNoteLength = 0;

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
  WriteEndNote();
  platform::ExitProcess(code);
}

[[noreturn]] void EndWithoutReport(int code) { End(code, ReportText{}); }

[[noreturn]] void Report(int code, Location where) { End(code, FormatReport(code, where)); }

[[noreturn]] void ArithmeticStop(int code) {
  StopWithError(code, Location{Operation::kRealArithmetic, 0});
}

[[noreturn]] void IntegerDivideStop() {
  StopWithError(real::kCodeZeroDivide, Location{Operation::kIntegerDivide, 0});
}

}  // namespace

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

void KeepEndNote(std::initializer_list<std::string_view> pieces) {
  endNoteLength = 0;  // a fatal signal meanwhile sees none, not half of one
  size_t n = 0;
  for (std::string_view piece : pieces) n += piece.copy(endNote + n, kMaxEndNote - n);
  if (n > 0 && endNote[n - 1] != '\n') endNote[n - 1] = '\n';  // cut short
  endNoteLength = n;
}

void WriteEndNote() {
  const std::string_view note = PendingEndNote();
  endNoteLength = 0;
  platform::WriteAll(2, reinterpret_cast<const uint8_t*>(note.data()), note.size(), false);
}

std::string_view PendingEndNote() { return std::string_view(endNote, endNoteLength); }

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

void StartUp() {
  platform::InstallSignalHandlers();
  OpenText(ConsoleInput, "");
  OpenConsoleOutput(StandardOutputDestination());
  real::SetArithmeticStop(ArithmeticStop);
  real::SetIntegerDivideStop(IntegerDivideStop);
}

}  // namespace textio
