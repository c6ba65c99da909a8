// The textio probe run as a process with its standard input and output on
// pipes, files, a pseudo terminal, /dev/full or nothing: when output
// reaches its destination, the report behind buffered output, exit codes,
// refused writes, terminal lines, the display of CP866 at a UTF-8
// terminal, and the break.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

#ifndef PROBE_PATH
#error "PROBE_PATH must name the probe program"
#endif

namespace {

struct Child {
  int in = -1;              // becomes descriptor 0 (-1: /dev/null)
  int out = -1;             // becomes descriptor 1 (-1: closed)
  bool terminal = false;    // `in` is a pty slave to become the controlling terminal
  const char* lcAll = "C";  // LC_ALL of the child
  void (*prepare)() = nullptr;
};

pid_t Spawn(const std::vector<std::string>& steps, const Child& c) {
  pid_t pid = fork();
  if (pid != 0) return pid;
  if (c.terminal) {
    setsid();
    ioctl(c.in, TIOCSCTTY, 0);
  }
  int in = c.in >= 0 ? c.in : open("/dev/null", O_RDONLY);
  dup2(in, 0);
  if (c.out >= 0) {
    dup2(c.out, 1);
  } else {
    close(1);
  }
  for (int fd = 3; fd < 256; ++fd) close(fd);
  setenv("LC_ALL", c.lcAll, 1);
  if (c.prepare) c.prepare();
  std::vector<char*> argv{const_cast<char*>(PROBE_PATH)};
  for (const std::string& s : steps) argv.push_back(const_cast<char*>(s.c_str()));
  argv.push_back(nullptr);
  execv(PROBE_PATH, argv.data());
  _exit(127);
}

// The exit code, or 1000 + the signal that killed it.
int Wait(pid_t pid) {
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : 1000 + WTERMSIG(status);
}

// What arrives within the time, until the end of the data at the latest.
std::string ReadFor(int fd, int milliseconds) {
  std::string got;
  struct pollfd p = {fd, POLLIN, 0};
  char chunk[512];
  while (poll(&p, 1, milliseconds) > 0) {
    ssize_t n = read(fd, chunk, sizeof chunk);
    if (n <= 0) break;
    got.append(chunk, static_cast<size_t>(n));
  }
  return got;
}

// Reads until `wanted` has arrived (or 5 seconds have passed).
std::string ReadUntil(int fd, const std::string& wanted) {
  std::string got;
  for (int i = 0; i < 50 && got.find(wanted) == std::string::npos; ++i) got += ReadFor(fd, 100);
  return got;
}

void Put(int fd, const std::string& bytes) {
  ASSERT_EQ(write(fd, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
}

struct Pipe {
  int r = -1, w = -1;
  Pipe() {
    int fds[2];
    if (pipe(fds) == 0) r = fds[0], w = fds[1];
  }
  void CloseRead() {
    if (r >= 0) close(r);
    r = -1;
  }
  void CloseWrite() {
    if (w >= 0) close(w);
    w = -1;
  }
  ~Pipe() {
    CloseRead();
    CloseWrite();
  }
};

// A pseudo terminal in canonical mode without echo and without output
// processing, so that the master sees exactly the bytes written.
struct Terminal {
  int master = -1, slave = -1;
  Terminal() {
    openpty(&master, &slave, nullptr, nullptr, nullptr);
    struct termios t;
    tcgetattr(slave, &t);
    t.c_lflag &= ~static_cast<tcflag_t>(ECHO);
    t.c_oflag &= ~static_cast<tcflag_t>(OPOST);
    tcsetattr(slave, TCSANOW, &t);
  }
  ~Terminal() {
    close(master);
    if (slave >= 0) close(slave);
  }
  // Once the child has the slave: the master then sees the end when the
  // child ends.
  void Hand() {
    close(slave);
    slave = -1;
  }
};

class TempFile {
 public:
  TempFile() {
    char pattern[] = "/tmp/textio-e2e-XXXXXX";
    fd_ = mkstemp(pattern);
    path_ = pattern;
  }
  ~TempFile() {
    close(fd_);
    unlink(path_.c_str());
  }
  int fd() const { return fd_; }
  std::string Contents() const {
    std::string all;
    char chunk[512];
    ssize_t n;
    off_t at = 0;
    while ((n = pread(fd_, chunk, sizeof chunk, at)) > 0) {
      all.append(chunk, static_cast<size_t>(n));
      at += n;
    }
    return all;
  }

 private:
  int fd_;
  std::string path_;
};

// The bytes of the probe's fill:n step.
std::string Letters(size_t n) {
  std::string out;
  for (size_t i = 0; i < n; ++i) out += static_cast<char>('a' + i % 26);
  return out;
}

// --- When output reaches its destination ---

TEST(ConsoleOutput, PipeGetsOnlyFullBlocksUntilTheEnd) {
  Pipe in, out;
  Child c;
  c.in = in.r;
  c.out = out.w;
  pid_t pid = Spawn({"text:prompt", "wait", "fill:130", "wait"}, c);
  out.CloseWrite();
  EXPECT_EQ(ReadFor(out.r, 300), "");  // the prompt waits in the buffer
  Put(in.w, "\r\n");
  std::string all = "prompt" + Letters(130);
  EXPECT_EQ(ReadFor(out.r, 500), all.substr(0, 128));
  Put(in.w, "\r\n");
  EXPECT_EQ(Wait(pid), 0);
  EXPECT_EQ(ReadFor(out.r, 500), all.substr(128));  // the rest, at the end
}

TEST(ConsoleOutput, TerminalSeesEachWriteBeforeTheWait) {
  Terminal t;
  Child c;
  c.in = c.out = t.slave;
  c.terminal = true;
  pid_t pid = Spawn({"text:first", "wait", "text:second", "wait", "text:third"}, c);
  t.Hand();
  EXPECT_EQ(ReadUntil(t.master, "first"), "first");
  Put(t.master, "abc\n");
  EXPECT_EQ(ReadUntil(t.master, "second"), "second");
  EXPECT_EQ(ReadFor(t.master, 200), "");  // the second WaitLine waits
  Put(t.master, "\n");
  EXPECT_EQ(ReadUntil(t.master, "third"), "third");
  EXPECT_EQ(Wait(pid), 0);
}

TEST(ConsoleOutput, Cp866IsShownAtAUtf8TerminalOnly) {
  const std::string steps = "hex:41B0E00D0A";  // A ░ р CR LF
  {
    Terminal t;
    Child c;
    c.in = c.out = t.slave;
    c.lcAll = "C.UTF-8";
    pid_t pid = Spawn({steps}, c);
    t.Hand();
    EXPECT_EQ(ReadUntil(t.master, "\r\n"), "A\xE2\x96\x91\xD1\x80\r\n");
    EXPECT_EQ(Wait(pid), 0);
  }
  Pipe out;
  Child c;
  c.out = out.w;
  c.lcAll = "C.UTF-8";
  pid_t pid = Spawn({steps}, c);
  out.CloseWrite();
  EXPECT_EQ(Wait(pid), 0);
  EXPECT_EQ(ReadFor(out.r, 500), "A\xB0\xE0\r\n");
}

// --- Terminal input ---

TEST(ConsoleInput, TerminalLinesArriveWithCrLf) {
  Terminal t;
  Child c;
  c.in = c.out = t.slave;
  c.terminal = true;
  pid_t pid = Spawn({"readint", "readint", "skip", "field:255", "skip", "atend"}, c);
  t.Hand();
  std::string longLine(200, 'y');
  Put(t.master, "  12 34\n" + longLine + "\n\x04");
  EXPECT_EQ(ReadUntil(t.master, "]T"), "12\r\n34\r\n[" + longLine + "]T");
  EXPECT_EQ(Wait(pid), 0);
}

// --- Exit codes and the report ---

struct EndCase {
  const char* name;
  std::vector<std::string> steps;
  std::string input;
  int exitCode;
  std::string output;
};

TEST(Stop, ReportFollowsTheBufferedOutput) {
  const EndCase cases[] = {
      {"normal end", {"text:x", "line"}, "", 0, "x\r\n"},
      {"end with a code", {"text:x", "end:7", "text:y"}, "", 7, "x"},
      {"error code's low 8 bits",
       {"text:x", "error:300"},
       "",
       44,
       "xRuntime error 044 at 0000:0000.\r\n"},
      {"missing file",
       {"text:hello", "line", "file:missing.txt"},
       "",
       2,
       "hello\r\nRuntime error 002 at 0001:0002.\r\n"},
      {"missing folder", {"file:nodir/t.6"}, "", 3, "Runtime error 003 at 0001:0002.\r\n"},
      {"Real overflow",
       {"fill:5", "overflow"},
       "",
       205,
       "abcdeRuntime error 205 at 0006:0000.\r\n"},
      {"integer division by zero", {"div0"}, "", 200, "Runtime error 200 at 0007:0000.\r\n"},
      {"bad number",
       {"readint", "readint"},
       "7 12abc 5",
       106,
       "7\r\nRuntime error 106 at 0005:0000.\r\n"},
      {"empty input gives 0",
       {"readint", "readreal", "atend"},
       "",
       0,
       "0\r\n 0.0000000000E+00\r\nT"},
      {"more than a block",
       {"fill:200", "error:5"},
       "",
       5,
       Letters(200) + "Runtime error 005 at 0000:0000.\r\n"},
  };
  for (const EndCase& e : cases) {
    SCOPED_TRACE(e.name);
    TempFile file;
    Pipe in;
    Child c;
    c.in = in.r;
    c.out = file.fd();
    pid_t pid = Spawn(e.steps, c);
    Put(in.w, e.input);
    in.CloseWrite();
    EXPECT_EQ(Wait(pid), e.exitCode);
    EXPECT_EQ(file.Contents(), e.output);
  }
}

// --- Refused writes ---

void LimitFileSizeTo100() {
  signal(SIGXFSZ, SIG_IGN);
  struct rlimit limit;
  limit.rlim_cur = limit.rlim_max = 100;
  setrlimit(RLIMIT_FSIZE, &limit);
}

TEST(Stop, RefusedWritesEndWithTheirCode) {
  {
    SCOPED_TRACE("/dev/full, a character device: the first write operation");
    Child c;
    c.out = open("/dev/full", O_WRONLY);
    EXPECT_EQ(Wait(Spawn({"text:x", "end:0"}, c)), 101);
    close(c.out);
  }
  {
    SCOPED_TRACE("a file that takes 100 bytes of a 128-byte block");
    TempFile file;
    Child c;
    c.out = file.fd();
    c.prepare = LimitFileSizeTo100;
    EXPECT_EQ(Wait(Spawn({"fill:300"}, c)), 101);
    EXPECT_EQ(file.Contents().size(), 100u);
  }
  {
    SCOPED_TRACE("a pipe without reader: EPIPE, not a death by SIGPIPE");
    Pipe out;
    out.CloseRead();
    Child c;
    c.out = out.w;
    EXPECT_EQ(Wait(Spawn({"text:x"}, c)), 32);
  }
  {
    SCOPED_TRACE("no standard output: EBADF");
    Child c;
    EXPECT_EQ(Wait(Spawn({"text:x"}, c)), 9);
  }
}

// --- The break ---

TEST(Break, EndsAWaitingReadWith255AndNoReport) {
  Pipe in, out;
  Child c;
  c.in = in.r;
  c.out = out.w;
  pid_t pid = Spawn({"fill:128", "text:tail", "wait", "text:never"}, c);
  out.CloseWrite();
  // The first block shows that the start-up is over: the handler is in place.
  ASSERT_EQ(ReadFor(out.r, 1000), Letters(128));
  usleep(100000);
  kill(pid, SIGINT);
  EXPECT_EQ(Wait(pid), 255);
  EXPECT_EQ(ReadFor(out.r, 500), "tail");
}

TEST(Break, CtrlCAtTheTerminal) {
  Terminal t;
  Child c;
  c.in = c.out = t.slave;
  c.terminal = true;
  pid_t pid = Spawn({"text:before", "wait", "text:never"}, c);
  t.Hand();
  ASSERT_EQ(ReadUntil(t.master, "before"), "before");
  Put(t.master, "\x03");
  EXPECT_EQ(Wait(pid), 255);
  EXPECT_EQ(ReadFor(t.master, 200), "");
}

}  // namespace
