// The screen programs on a pseudo terminal that goes away while they wait
// for a key: with SIGHUP ignored (as under nohup) the read sees the end of
// the terminal, which must end the run with 129, never as typed lines; with
// SIGHUP in force the signal ends it.
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

#ifndef MINSTEP_PATH
#error "MINSTEP_PATH and DELTAMIN_PATH must name the programs"
#endif

namespace {

struct Case {
  const char* name;
  const char* program;
  const char* prompt;   // shown when the program first waits
  const char* typed;    // then sent
  const char* awaited;  // shown once the typed keys are taken
  bool ignoreHangUp;
  int expected;  // exit code, or 1000 + the signal that ended it
};

// The program on a new pty as its controlling terminal, in `folder`.
pid_t Start(const Case& c, const std::string& folder, int* master) {
  const pid_t pid = forkpty(master, nullptr, nullptr, nullptr);
  if (pid != 0) return pid;
  if (c.ignoreHangUp) signal(SIGHUP, SIG_IGN);
  setenv("TERM", "vt100", 1);
  setenv("LC_ALL", "C.UTF-8", 1);
  if (chdir(folder.c_str()) != 0) _exit(126);
  execl(c.program, c.program, static_cast<char*>(nullptr));
  _exit(127);
}

// Reads until `wanted` has arrived; false after 5 seconds without it.
bool ReadUntil(int fd, const std::string& wanted) {
  std::string got;
  struct pollfd p = {fd, POLLIN, 0};
  for (int i = 0; i < 50 && got.find(wanted) == std::string::npos; ++i) {
    if (poll(&p, 1, 100) <= 0) continue;
    char chunk[512];
    const ssize_t n = read(fd, chunk, sizeof chunk);
    if (n <= 0) return false;
    got.append(chunk, static_cast<size_t>(n));
  }
  return got.find(wanted) != std::string::npos;
}

// The exit code (1000 + signal), or -1 when it has not ended within 5 s.
int WaitFor(pid_t pid) {
  for (int i = 0; i < 500; ++i) {
    int status = 0;
    if (waitpid(pid, &status, WNOHANG) == pid) {
      return WIFEXITED(status) ? WEXITSTATUS(status) : 1000 + WTERMSIG(status);
    }
    usleep(10000);
  }
  kill(pid, SIGKILL);
  waitpid(pid, nullptr, 0);
  return -1;
}

std::string ReadingsFolder() {
  char name[] = "/tmp/numcon-hangup-XXXXXX";
  if (mkdtemp(name) == nullptr) return "";
  const std::string folder = name;
  FILE* f = fopen((folder + "/inp1.txt").c_str(), "wb");
  for (int k = 1; k <= 106; ++k) fprintf(f, "x%03d %s\r\n", k, k == 2 ? "10.25" : "10");
  fclose(f);
  return folder;
}

constexpr char kCount[] = "n  = ";
constexpr char kStep[] = "h= 0.250";

TEST(HangUp, LostTerminalWhileWaitingForAKey) {
  const Case cases[] = {
      // Under nohup: the end of the terminal is a hang-up, at every wait.
      {"deltamin at the count", DELTAMIN_PATH, kCount, "", "", true, 129},
      {"deltamin inside a line", DELTAMIN_PATH, kCount, "12", "12", true, 129},
      {"deltamin at the final pause", DELTAMIN_PATH, kCount, "2 1 3\r", "dmin=", true, 129},
      {"minstep at the first pause", MINSTEP_PATH, kStep, "", "", true, 129},
      // The echo of Enter: the cursor addressed to the start of line 2.
      {"minstep at the second pause", MINSTEP_PATH, kStep, "\r", "\x1b[2;1H", true, 129},
      // SIGHUP in force: the signal itself ends the run, as before.
      {"deltamin, SIGHUP not ignored", DELTAMIN_PATH, kCount, "", "", false, 1000 + SIGHUP},
      {"minstep, SIGHUP not ignored", MINSTEP_PATH, kStep, "", "", false, 1000 + SIGHUP},
  };
  const std::string folder = ReadingsFolder();
  ASSERT_FALSE(folder.empty());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    int master = -1;
    const pid_t pid = Start(c, folder, &master);
    ASSERT_GT(pid, 0);
    EXPECT_TRUE(ReadUntil(master, c.prompt));
    if (*c.typed) {
      ASSERT_EQ(write(master, c.typed, strlen(c.typed)), static_cast<ssize_t>(strlen(c.typed)));
      EXPECT_TRUE(ReadUntil(master, c.awaited));
    }
    close(master);
    EXPECT_EQ(WaitFor(pid), c.expected);
  }
  unlink((folder + "/inp1.txt").c_str());
  rmdir(folder.c_str());
}

}  // namespace
