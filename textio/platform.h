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
// directory is refused with EISDIR. On success *fd is the descriptor.
IoStatus OpenForReading(const char* name, int* fd);

// One read of at most `capacity` bytes; *count 0 is the end of the data.
IoStatus ReadBlock(int fd, uint8_t* buffer, size_t capacity, size_t* count);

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
// so a blocking read returns EINTR); SIGPIPE is ignored, so a write to a
// pipe without reader fails with EPIPE. Restore gives SIGINT back; SIGPIPE
// stays ignored until the process ends, because the report that follows
// may meet the same closed pipe and must not kill the process.
void InstallSignalHandlers();
void RestoreSignalHandlers();
bool BreakPending();
void ClearBreak();

// _exit with the low 8 bits of the code.
[[noreturn]] void ExitProcess(int code);

}  // namespace platform
}  // namespace textio
