// The exit codes of the three ends, and the arithmetic stops that StartUp
// wires in.
#include "textio/stop.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

#include "real/checked.h"
#include "real/int16.h"
#include "textio/output.h"
#include "textio/platform.h"
#include "textio/stop_expect.h"

namespace textio {
namespace {

TEST(StopDeathTest, ExitCodesAreTheLow8Bits) {
  EXPECT_STOP(EndProgram(0), 0);
  EXPECT_STOP(EndProgram(256 + 3), 3);
  EXPECT_STOP(StopWithError(2), 2);
  EXPECT_STOP(StopWithError(300), 300 - 256);
  EXPECT_STOP(StopOnFailure(IoStatus{kCodeBreak, 4}, Operation::kFill), 255);
  EXPECT_STOP(EndAtBreak(), 255);
}

// What the child wrote to its standard output, a pipe read after its end.
std::string ReportOf(void (*fault)()) {
  int fds[2];
  if (pipe(fds) != 0) return "no pipe";
  pid_t pid = fork();
  if (pid == 0) {
    dup2(fds[1], 1);
    StartUp();
    fault();
    _exit(1);
  }
  close(fds[1]);
  std::string out;
  char chunk[64];
  ssize_t n;
  while ((n = read(fds[0], chunk, sizeof chunk)) > 0) out.append(chunk, static_cast<size_t>(n));
  close(fds[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  return out + "exit " + std::to_string(WEXITSTATUS(status));
}

// Without StartUp the arithmetic ends the process with the code alone;
// with it the report tells the arithmetic as the failed operation.
TEST(StartUp, WiresTheArithmeticStop) {
  EXPECT_EQ(ReportOf([] {
              real::Real largest = real::MakeReal(real::kSigLimit - 1, 255, 0);
              real::checked::RealAdd(largest, largest);
            }),
            "Runtime error 205 at 0006:0000.\r\nexit 205");
  EXPECT_EQ(ReportOf([] { real::checked::RealDivide(real::RealFromInteger(1), real::Real{}); }),
            "Runtime error 200 at 0006:0000.\r\nexit 200");
  EXPECT_EQ(ReportOf([] { real::IntegerDivide(1, 0); }),
            "Runtime error 200 at 0007:0000.\r\nexit 200");
}

// A console that shows the break gets its turn before the stop closes the
// console output, and only at the break.
TEST(StartUp, BreakActionRunsFirstAndOnlyAtTheBreak) {
  auto showBreak = [] {
    static const uint8_t kShown[] = {'^', 'C'};
    platform::WriteAll(1, kShown, sizeof kShown, false);
  };
  SetBreakAction(showBreak);
  EXPECT_EQ(ReportOf([] {
              WriteText("x");  // a pipe: still in the buffer at the break
              raise(SIGINT);
              CheckBreak();
            }),
            "^Cxexit 255");
  EXPECT_EQ(ReportOf([] {
              WriteText("x");
              EndProgram(0);
            }),
            "xexit 0");
  SetBreakAction(nullptr);
}

}  // namespace
}  // namespace textio
