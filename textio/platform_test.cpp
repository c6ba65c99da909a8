// The platform layer against the real system: refused writes (a closed
// pipe, /dev/full, a file size limit), terminal lines over a pseudo
// terminal, interrupted reads with and without the break, and the errno
// numbers that must not pass for textio's own.
#include "textio/platform.h"

#include <errno.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <pty.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

namespace textio {
namespace platform {
namespace {

TEST(CodeOfErrno, OwnCodesAreNeverImitated) {
  struct {
    int err;
    Call call;
    int code;
  } cases[] = {
      {ENOENT, Call::kOpen, 2},
      {EISDIR, Call::kRead, 5},
      {EIO, Call::kRead, 161},  // 5 would read as access denied
      {EIO, Call::kWrite, 160},
      {EPIPE, Call::kWrite, 32},
      {EBADF, Call::kWrite, 9},
      {ENETUNREACH, Call::kWrite, 162},  // Linux 101, the disk write error
      {ECONNRESET, Call::kRead, 162},    // Linux 104, a TextFile not open
      {0, Call::kRead, 162},
  };
  for (const auto& c : cases) EXPECT_EQ(CodeOfErrno(c.err, c.call), c.code) << "errno " << c.err;
}

TEST(WriteAll, RefusedWrites) {
  InstallSignalHandlers();  // SIGPIPE ignored
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  close(fds[0]);
  const uint8_t bytes[] = "abc";
  IoStatus status = WriteAll(fds[1], bytes, 3, false);
  EXPECT_EQ(status.code, 32);
  EXPECT_EQ(status.sysError, EPIPE);
  close(fds[1]);
  RestoreSignalHandlers();

  int full = open("/dev/full", O_WRONLY);
  ASSERT_GE(full, 0);
  EXPECT_EQ(WriteAll(full, bytes, 3, false).code, 101);
  close(full);
}

// A file size limit makes write() take fewer bytes than given, as a disk
// that fills up in the middle of a block does.
void WriteBeyondLimit(int fd) {
  signal(SIGXFSZ, SIG_IGN);
  struct rlimit limit;
  limit.rlim_cur = limit.rlim_max = 100;
  setrlimit(RLIMIT_FSIZE, &limit);
  uint8_t block[128] = {};
  std::_Exit(WriteAll(fd, block, sizeof block, true).code);
}

TEST(WriteAllDeathTest, ShortWriteToAFileIsADiskWriteError) {
  char path[] = "/tmp/textio-limit-XXXXXX";
  int fd = mkstemp(path);
  ASSERT_GE(fd, 0);
  EXPECT_EXIT(WriteBeyondLimit(fd), testing::ExitedWithCode(101), "");
  struct stat st;
  ASSERT_EQ(fstat(fd, &st), 0);
  EXPECT_EQ(st.st_size, 100);
  close(fd);
  unlink(path);
}

TEST(ReadTerminalLine, EachLineEndsWithCrLf) {
  int master, slave;
  ASSERT_EQ(openpty(&master, &slave, nullptr, nullptr, nullptr), 0);
  std::string typed = "abc\n" + std::string(200, 'y') + "\n\n\x04";
  ASSERT_EQ(write(master, typed.data(), typed.size()), static_cast<ssize_t>(typed.size()));
  const std::string expected[] = {"abc\r\n", std::string(127, 'y'), std::string(73, 'y') + "\r\n",
                                  "\r\n", ""};
  for (const std::string& line : expected) {
    uint8_t buffer[128];
    size_t count = 99;
    ASSERT_TRUE(ReadTerminalLine(slave, buffer, sizeof buffer, &count).ok());
    EXPECT_EQ(std::string(reinterpret_cast<char*>(buffer), count), line);
  }
  close(master);
  close(slave);
}

extern "C" void Ignore(int) {}

// A child process sends the signal while the read waits, then data.
IoStatus ReadInterrupted(int sig, std::string* got) {
  int fds[2];
  if (pipe(fds) != 0) return IoStatus{-2, errno};
  pid_t parent = getpid();
  pid_t pid = fork();
  if (pid == 0) {
    usleep(50000);
    kill(parent, sig);
    usleep(50000);
    (void)!write(fds[1], "data", 4);
    _exit(0);
  }
  uint8_t buffer[128];
  size_t count = 0;
  IoStatus status = ReadBlock(fds[0], buffer, sizeof buffer, &count);
  got->assign(reinterpret_cast<char*>(buffer), count);
  waitpid(pid, nullptr, 0);
  close(fds[0]);
  close(fds[1]);
  return status;
}

TEST(ReadBlock, InterruptionRetriedUnlessTheBreakIsPending) {
  struct sigaction sa = {}, old;
  sa.sa_handler = Ignore;  // without SA_RESTART, like the break handler
  sigaction(SIGUSR1, &sa, &old);
  std::string got;
  EXPECT_TRUE(ReadInterrupted(SIGUSR1, &got).ok());
  EXPECT_EQ(got, "data");
  sigaction(SIGUSR1, &old, nullptr);

  InstallSignalHandlers();
  IoStatus status = ReadInterrupted(SIGINT, &got);
  EXPECT_EQ(status.code, kCodeBreak);
  EXPECT_TRUE(BreakPending());
  ClearBreak();
  RestoreSignalHandlers();
}

// A child process sends `sig` to the test after `delayUs`.
pid_t SignalLater(int sig, useconds_t delayUs) {
  const pid_t parent = getpid();
  const pid_t pid = fork();
  if (pid == 0) {
    usleep(delayUs);
    kill(parent, sig);
    _exit(0);
  }
  return pid;
}

// What ends a wait: the break pending before it or coming during it, a
// resize when asked for (taken once), input, and the time; another
// signal only interrupts it.
TEST(WaitForInput, EndsAtTheBreakTheResizeInputOrTheTime) {
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  InstallSignalHandlers();
  WatchResize();

  raise(SIGINT);  // pending before the wait: no wait at all
  EXPECT_EQ(WaitForInput(fds[0], -1), Wait::kBreak);
  ClearBreak();
  pid_t child = SignalLater(SIGINT, 50000);
  EXPECT_EQ(WaitForInput(fds[0], -1), Wait::kBreak);
  waitpid(child, nullptr, 0);
  ClearBreak();

  raise(SIGWINCH);
  EXPECT_EQ(WaitForInput(fds[0], 50), Wait::kTimeout) << "a resize ends only a wait that asks";
  EXPECT_EQ(WaitForInput(fds[0], 5000, true), Wait::kResized);
  EXPECT_EQ(WaitForInput(fds[0], 50, true), Wait::kTimeout) << "the resize was taken";
  child = SignalLater(SIGWINCH, 50000);
  EXPECT_EQ(WaitForInput(fds[0], -1, true), Wait::kResized);
  waitpid(child, nullptr, 0);

  struct sigaction sa = {}, old;
  sa.sa_handler = Ignore;
  sigaction(SIGUSR1, &sa, &old);
  child = SignalLater(SIGUSR1, 20000);
  const long start = MillisecondsNow();
  EXPECT_EQ(WaitForInput(fds[0], 200, true), Wait::kTimeout);
  EXPECT_GE(MillisecondsNow() - start, 200) << "cut short by another signal";
  waitpid(child, nullptr, 0);
  sigaction(SIGUSR1, &old, nullptr);

  ASSERT_EQ(write(fds[1], "x", 1), 1);
  EXPECT_EQ(WaitForInput(fds[0], -1, true), Wait::kReady);
  RestoreSignalHandlers();
  close(fds[0]);
  close(fds[1]);
}

// A FIFO opens at once whether a writer has come or not; its reads wait
// for the writer, and the break ends that wait.
TEST(OpenForReading, FifoOpensAtOnceAndItsReadWaitsForTheWriter) {
  char dir[] = "/tmp/platform-test-XXXXXX";
  ASSERT_NE(mkdtemp(dir), nullptr);
  const std::string fifo = std::string(dir) + "/t.6";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  InstallSignalHandlers();
  uint8_t buffer[128];
  size_t count = 0;

  int fd = -1;
  ASSERT_TRUE(OpenForReading(fifo.c_str(), &fd).ok());
  pid_t child = SignalLater(SIGINT, 50000);
  EXPECT_EQ(ReadBlock(fd, buffer, sizeof buffer, &count).code, kCodeBreak);
  waitpid(child, nullptr, 0);
  ClearBreak();

  child = fork();
  if (child == 0) {
    usleep(50000);
    const int w = open(fifo.c_str(), O_WRONLY);
    (void)!write(w, "data", 4);
    _exit(0);
  }
  ASSERT_TRUE(ReadBlock(fd, buffer, sizeof buffer, &count).ok());
  EXPECT_EQ(std::string(reinterpret_cast<char*>(buffer), count), "data");
  waitpid(child, nullptr, 0);
  ASSERT_TRUE(ReadBlock(fd, buffer, sizeof buffer, &count).ok());
  EXPECT_EQ(count, 0u) << "the writer has gone: the end";
  close(fd);
  RestoreSignalHandlers();
  unlink(fifo.c_str());
  rmdir(dir);
}

TEST(OpenForReading, MissingFolderIsPathNotFound) {
  int fd = -1;
  IoStatus status = OpenForReading("no-such-folder/t.6", &fd);
  EXPECT_EQ(status.code, 3);
  EXPECT_EQ(status.sysError, ENOENT);
  EXPECT_EQ(OpenForReading("no-such-file", &fd).code, 2);
  EXPECT_EQ(OpenForReading("/", &fd).code, 5);
}

}  // namespace
}  // namespace platform
}  // namespace textio
