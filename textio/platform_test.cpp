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
