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

// What the child wrote to its standard output (and, when asked, to its
// standard error, into the same pipe), read after its end.
std::string ReportOf(void (*fault)(), bool withStandardError = false) {
  int fds[2];
  if (pipe(fds) != 0) return "no pipe";
  pid_t pid = fork();
  if (pid == 0) {
    dup2(fds[1], 1);
    if (withStandardError) dup2(fds[1], 2);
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

// The end note comes last, behind the report, on every end; written at
// once, it is not written again.
TEST(EndNote, WrittenOnceByEveryEnd) {
  struct Case {
    const char* name;
    void (*run)();
    const char* output;
  };
  const Case cases[] = {
      {"none kept", [] { EndProgram(0); }, "exit 0"},
      {"normal end",
       [] {
         KeepEndNote({"p: ", "note", "\n"});
         EndProgram(3);
       },
       "p: note\nexit 3"},
      {"error stop",
       [] {
         KeepEndNote({"p: note\n"});
         StopWithError(2);
       },
       "Runtime error 002 at 0000:0000.\r\np: note\nexit 2"},
      {"break",
       [] {
         KeepEndNote({"p: note\n"});
         raise(SIGINT);
         CheckBreak();
       },
       "p: note\nexit 255"},
      {"hang-up",
       [] {
         KeepEndNote({"p: note\n"});
         EndAtHangUp();
       },
       "p: note\nexit 129"},
      {"written at once",
       [] {
         KeepEndNote({"p: note\n"});
         WriteEndNote();
         WriteText("x");
         EndProgram(0);
       },
       "p: note\nxexit 0"},
      {"kept again, the last one counts",
       [] {
         KeepEndNote({"p: first\n"});
         KeepEndNote({"p: second\n"});
         EndProgram(0);
       },
       "p: second\nexit 0"},
  };
  for (const Case& c : cases) EXPECT_EQ(ReportOf(c.run, true), c.output) << c.name;
}

TEST(EndNote, LongNoteIsCutAndStillEndsTheLine) {
  const std::string full(kMaxEndNote + 40, 'a');
  KeepEndNote({"p: ", full, "\n"});
  EXPECT_EQ(PendingEndNote(), "p: " + std::string(kMaxEndNote - 4, 'a') + "\n");
  KeepEndNote({"p: just fits", std::string(kMaxEndNote - 13, '.'), "\n"});
  EXPECT_EQ(PendingEndNote().size(), kMaxEndNote);
  EXPECT_EQ(PendingEndNote().substr(kMaxEndNote - 2), ".\n");
  KeepEndNote({});
  EXPECT_EQ(PendingEndNote(), "");
}

}  // namespace
}  // namespace textio
