// The POSIX calls of textio: descriptors, the terminal and character-device
// tests, signals and the end of the process (the terminal's character set
// is display.h, the other part of the platform layer). Every failure comes
// back as an IoStatus with the run-time code of the errno (CodeOfErrno).
#pragma once

#include <cstddef>
#include <cstdint>

#include "textio/status.h"

namespace textio {
namespace platform {

// Which call failed; EIO maps to a read or write fault by it.
enum class Call : uint8_t { kOpen, kRead, kWrite, kClose };

// Run-time code of a refused call (Linux errno numbers):
//
//   ENOENT                        2  file not found (an open whose folder
//                                    is missing: 3)
//   ENOTDIR, ENAMETOOLONG, ELOOP  3  path not found
//   EMFILE, ENFILE                4  too many open files
//   EACCES, EPERM, EROFS, EISDIR  5  access denied (a directory is opened
//                                    as a file that may not be read)
//   ENOSPC, EDQUOT, EFBIG       101  disk write error (so is a regular file
//                                    taking fewer bytes than given)
//   ENXIO, ENODEV, ENOMEDIUM    152  device not ready
//   EIO                         160  write fault (a write)
//                               161  read fault (a read)
//                               162  general failure (an open or a close)
//   any other errno                  the errno itself: EBADF 9 (a closed
//                                    descriptor), EAGAIN 11, EPIPE 32 (a
//                                    pipe without reader; SIGPIPE is ignored)
//                                    ... but a number that would read as one
//                                    of textio's own codes (IsOwnCode of
//                                    status.h) or lies outside 1 to 255
//                                    becomes 162.
int CodeOfErrno(int err, Call call);

// open(name, O_RDONLY), retried on EINTR unless the break is pending; a
// directory is refused with EISDIR. The open itself never waits: a FIFO
// without a writer opens at once, and its first read waits for the writer
// (where the break can end the wait). On success *fd is the descriptor.
IoStatus OpenForReading(const char* name, int* fd);

// What ended a wait for input.
enum class Wait : uint8_t {
  kReady,    // fd can be read without blocking (bytes, its end, or a failure)
  kTimeout,  // nothing within the time
  kBreak,    // the break is pending (it may have come before the wait)
  kResized,  // the terminal's size changed (see WatchResize)
};

// Waits until fd can be read, at most timeoutMs (< 0: no limit). The break
// ends the wait; so does a change of the terminal's size when resizeEnds is
// set and WatchResize has run (the change is taken then: the next wait does
// not see it again). SIGINT and SIGWINCH are blocked from the test of their
// flags to the start of the wait, which lets them in again atomically, so a
// signal that comes just before the wait ends it at once. Other signals
// only interrupt it; it goes on to its time.
Wait WaitForInput(int fd, int timeoutMs, bool resizeEnds = false);

// One read of at most `capacity` bytes; *count 0 is the end of the data.
// It waits for input first (WaitForInput), so the break pending or coming
// during the wait ends it with kCodeBreak: a check per block read, so that
// an endless or silent source cannot hold the break off. The read of a
// regular file, which never waits for its bytes, looks at the break alone.
IoStatus ReadBlock(int fd, uint8_t* buffer, size_t capacity, size_t* count,
                   bool regularFile = false);

// One entered line of a terminal in canonical mode, as one read: the line
// without the terminal's own line end, then CR LF. A line longer than
// capacity - 1 comes in pieces, CR LF behind the last. *count 0 is the end
// of input (Ctrl-D at the start of a line). capacity must be at least 3.
IoStatus ReadTerminalLine(int fd, uint8_t* buffer, size_t capacity, size_t* count);

IoStatus CloseFile(int fd);

// Writes all n bytes, retrying EINTR and continuing after a partial write;
// a partial write to a regular file (a full disk) fails with 101.
IoStatus WriteAll(int fd, const uint8_t* bytes, size_t n, bool regularFile);

bool IsTerminal(int fd);
bool IsCharDevice(int fd);
bool IsRegularFile(int fd);

// The signals of the run: SIGINT sets the break flag (without SA_RESTART,
// so a blocking call returns EINTR); SIGPIPE is ignored, so a write to a
// pipe without reader fails with EPIPE. Restore gives SIGINT (and SIGWINCH,
// when watched) back; SIGPIPE stays ignored until the process ends, because
// the report that follows may meet the same closed pipe and must not kill
// the process.
void InstallSignalHandlers();
void RestoreSignalHandlers();
bool BreakPending();
void ClearBreak();

// From now on SIGWINCH notes a change of the terminal's size for
// WaitForInput; the handler only sets a flag, with SA_RESTART, so that no
// other call is cut short by it.
void WatchResize();

// A monotonic clock in milliseconds, for the waits' deadlines.
long MillisecondsNow();

// _exit with the low 8 bits of the code.
[[noreturn]] void ExitProcess(int code);

}  // namespace platform
}  // namespace textio
