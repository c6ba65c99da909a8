// POSIX calls behind textio: each wrapper makes the call, retries EINTR
// where that is safe, and turns a refusal into its run-time code. The break
// handler only sets a flag; the readers and writers look at it.
#include "textio/platform.h"

#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <cstring>
#include <string>

namespace textio {
namespace platform {
namespace {

volatile sig_atomic_t breakFlag = 0;
volatile sig_atomic_t resizeFlag = 0;
bool handlersInstalled = false;
bool resizeWatched = false;
struct sigaction savedInterrupt;
struct sigaction savedResize;

extern "C" void OnInterrupt(int) { breakFlag = 1; }
extern "C" void OnResize(int) { resizeFlag = 1; }

IoStatus Failure(int err, Call call) { return IoStatus{CodeOfErrno(err, call), err}; }

int CodeOfIoError(Call call) {
  switch (call) {
    case Call::kRead: return kCodeReadFault;
    case Call::kWrite: return kCodeWriteFault;
    default: return kCodeGeneralFailure;
  }
}

}  // namespace

int CodeOfErrno(int err, Call call) {
  switch (err) {
    case ENOENT: return kCodeFileNotFound;
    case ENOTDIR:
    case ENAMETOOLONG:
    case ELOOP: return kCodePathNotFound;
    case EMFILE:
    case ENFILE: return kCodeTooManyFiles;
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR: return kCodeAccessDenied;
    case ENOSPC:
    case EDQUOT:
    case EFBIG: return kCodeDiskWrite;
    case ENXIO:
    case ENODEV:
#ifdef ENOMEDIUM
    case ENOMEDIUM:
#endif
      return kCodeNotReady;
    case EIO: return CodeOfIoError(call);
    default: break;
  }
  if (err < 1 || err > 255 || IsOwnCode(err)) return kCodeGeneralFailure;
  return err;
}

namespace {

// ENOENT names no file in an existing folder (2) or a missing folder on
// the way (3, path not found).
IoStatus MissingFile(const char* name) {
  std::string folder(name);
  size_t slash = folder.find_last_of('/');
  struct stat st;
  if (slash != std::string::npos) {
    folder.resize(slash == 0 ? 1 : slash);
    if (stat(folder.c_str(), &st) != 0) return IoStatus{kCodePathNotFound, ENOENT};
  }
  return Failure(ENOENT, Call::kOpen);
}

}  // namespace

IoStatus OpenForReading(const char* name, int* fd) {
  int d;
  while ((d = open(name, O_RDONLY | O_CLOEXEC | O_NONBLOCK)) < 0) {
    if (errno == ENOENT) return MissingFile(name);
    if (errno != EINTR) return Failure(errno, Call::kOpen);
    if (breakFlag) return IoStatus{kCodeBreak, EINTR};
  }
  // Non-blocking only for the open; the reads block, after WaitForInput.
  const int flags = fcntl(d, F_GETFL);
  if (flags >= 0) fcntl(d, F_SETFL, flags & ~O_NONBLOCK);
  struct stat st;
  if (fstat(d, &st) == 0 && S_ISDIR(st.st_mode)) {
    close(d);
    return Failure(EISDIR, Call::kOpen);
  }
  *fd = d;
  return IoStatus{};
}

long MillisecondsNow() {
  struct timespec now;
  clock_gettime(CLOCK_MONOTONIC, &now);
  return now.tv_sec * 1000L + now.tv_nsec / 1000000L;
}

namespace {

// The flags' answer, with their signals blocked; kReady: none is set.
Wait PendingSignal(bool resizeEnds) {
  if (breakFlag) return Wait::kBreak;
  if (resizeEnds && resizeFlag) {
    resizeFlag = 0;
    return Wait::kResized;
  }
  return Wait::kReady;
}

}  // namespace

Wait WaitForInput(int fd, int timeoutMs, bool resizeEnds) {
  sigset_t watched, previous;
  sigemptyset(&watched);
  sigaddset(&watched, SIGINT);
  sigaddset(&watched, SIGWINCH);
  pthread_sigmask(SIG_BLOCK, &watched, &previous);
  const long deadline = MillisecondsNow() + timeoutMs;
  Wait result;
  for (;;) {
    result = PendingSignal(resizeEnds);
    if (result != Wait::kReady) break;
    const long left = timeoutMs < 0 ? -1 : deadline - MillisecondsNow();
    if (timeoutMs >= 0 && left <= 0) {
      result = Wait::kTimeout;
      break;
    }
    struct pollfd p = {fd, POLLIN, 0};
    struct timespec limit = {left / 1000, (left % 1000) * 1000000L};
    const int n = ppoll(&p, 1, left < 0 ? nullptr : &limit, &previous);
    // A failure of the wait itself is left to the read that follows.
    if (n > 0 || (n < 0 && errno != EINTR)) break;
  }
  pthread_sigmask(SIG_SETMASK, &previous, nullptr);
  return result;
}

IoStatus ReadBlock(int fd, uint8_t* buffer, size_t capacity, size_t* count, bool regularFile) {
  for (;;) {
    // A regular file has its bytes at hand: its read never waits for them.
    const bool pending = regularFile ? breakFlag != 0 : WaitForInput(fd, -1) == Wait::kBreak;
    if (pending) return IoStatus{kCodeBreak, EINTR};
    ssize_t n = read(fd, buffer, capacity);
    if (n >= 0) {
      *count = static_cast<size_t>(n);
      return IoStatus{};
    }
    if (errno != EINTR) return Failure(errno, Call::kRead);
  }
}

IoStatus ReadTerminalLine(int fd, uint8_t* buffer, size_t capacity, size_t* count) {
  // One byte of room is kept so that the '\n' can become CR LF.
  size_t n = 0;
  IoStatus status = ReadBlock(fd, buffer, capacity - 1, &n);
  if (!status.ok() || n == 0 || buffer[n - 1] != '\n') {
    *count = n;
    return status;
  }
  n -= 1;
  if (n > 0 && buffer[n - 1] == '\r') n -= 1;  // a terminal that sends CR LF
  buffer[n] = 13;
  buffer[n + 1] = 10;
  *count = n + 2;
  return status;
}

IoStatus CloseFile(int fd) {
  // After EINTR Linux has closed the descriptor already; retrying could
  // close another one.
  if (close(fd) == 0 || errno == EINTR) return IoStatus{};
  return Failure(errno, Call::kClose);
}

IoStatus WriteAll(int fd, const uint8_t* bytes, size_t n, bool regularFile) {
  while (n > 0) {
    ssize_t w = write(fd, bytes, n);
    if (w < 0) {
      if (errno == EINTR) continue;  // nothing was written; the break waits
      return Failure(errno, Call::kWrite);
    }
    size_t done = static_cast<size_t>(w);
    if (done < n && regularFile) return IoStatus{kCodeDiskWrite, 0};
    bytes += done;
    n -= done;
  }
  return IoStatus{};
}

bool IsTerminal(int fd) { return isatty(fd) == 1; }

bool IsCharDevice(int fd) {
  struct stat st;
  return fstat(fd, &st) == 0 && S_ISCHR(st.st_mode);
}

bool IsRegularFile(int fd) {
  struct stat st;
  return fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
}

void InstallSignalHandlers() {
  struct sigaction sa;
  std::memset(&sa, 0, sizeof sa);
  sa.sa_handler = OnInterrupt;
  sigemptyset(&sa.sa_mask);
  sa.sa_flags = 0;  // no SA_RESTART: a waiting read returns EINTR
  sigaction(SIGINT, &sa, &savedInterrupt);
  sa.sa_handler = SIG_IGN;
  sigaction(SIGPIPE, &sa, nullptr);
  handlersInstalled = true;
}

void RestoreSignalHandlers() {
  if (resizeWatched) sigaction(SIGWINCH, &savedResize, nullptr);
  resizeWatched = false;
  if (!handlersInstalled) return;
  sigaction(SIGINT, &savedInterrupt, nullptr);
  handlersInstalled = false;
}

void WatchResize() {
  struct sigaction sa;
  std::memset(&sa, 0, sizeof sa);
  sa.sa_handler = OnResize;
  sigemptyset(&sa.sa_mask);
  sa.sa_flags = SA_RESTART;  // ppoll returns EINTR all the same
  sigaction(SIGWINCH, &sa, &savedResize);
  resizeWatched = true;
}

bool BreakPending() { return breakFlag != 0; }
void ClearBreak() { breakFlag = 0; }

void ExitProcess(int code) { _exit(code & 0xFF); }

}  // namespace platform
}  // namespace textio
