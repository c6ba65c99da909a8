// The terminal's state is one record: its descriptor, the modes as found,
// the sequences that undo ours, and keys read ahead while waiting for the
// cursor report. The fatal-signal handler restores the modes itself and
// writes the end note that every other end writes (only calls that are
// safe in a handler: write, tcsetattr, raise), since after such a signal
// no other code of ours runs.
#include "screen/terminal.h"

#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <cstring>
#include <string_view>

#include "screen/terminfo.h"
#include "textio/platform.h"
#include "textio/stop.h"

namespace screen {
namespace {

constexpr int kFatalSignals[] = {SIGTERM, SIGHUP, SIGQUIT};
constexpr int kFatalCount = sizeof kFatalSignals / sizeof kFatalSignals[0];
constexpr size_t kReadAhead = 64;

struct Terminal {
  int fd = -1;
  struct termios found;
  volatile sig_atomic_t raw = 0;  // our modes are in force
  char undo[32] = {};             // sent before the modes are restored
  size_t undoLength = 0;
  struct sigaction foundActions[kFatalCount];
  bool handlersInstalled = false;
  uint8_t ahead[kReadAhead] = {};  // bytes read before they were asked for
  size_t aheadPos = 0;
  size_t aheadEnd = 0;
};

Terminal tty;

void WriteAllTo(int fd, const char* bytes, size_t n) {
  while (n > 0) {
    const ssize_t w = write(fd, bytes, n);
    if (w < 0 && errno == EINTR) continue;
    if (w <= 0) return;
    bytes += w;
    n -= static_cast<size_t>(w);
  }
}

void WriteRaw(const char* bytes, size_t n) { WriteAllTo(tty.fd, bytes, n); }

extern "C" void OnFatalSignal(int sig) {
  if (tty.raw) {
    WriteRaw(tty.undo, tty.undoLength);
    tcsetattr(tty.fd, TCSANOW, &tty.found);
    tty.raw = 0;
  }
  const std::string_view note = textio::PendingEndNote();
  WriteAllTo(2, note.data(), note.size());
  // SA_RESETHAND has put back the default action; the signal, blocked while
  // this handler runs, takes it as soon as the handler returns.
  raise(sig);
}

void InstallFatalHandlers() {
  struct sigaction sa;
  std::memset(&sa, 0, sizeof sa);
  sa.sa_handler = OnFatalSignal;
  sigemptyset(&sa.sa_mask);
  sa.sa_flags = SA_RESETHAND;
  for (int i = 0; i < kFatalCount; ++i) {
    sigaction(kFatalSignals[i], nullptr, &tty.foundActions[i]);
    // A signal the process was told to ignore (nohup) stays ignored.
    if (tty.foundActions[i].sa_handler != SIG_IGN) sigaction(kFatalSignals[i], &sa, nullptr);
  }
  tty.handlersInstalled = true;
}

void RestoreFatalHandlers() {
  if (!tty.handlersInstalled) return;
  for (int i = 0; i < kFatalCount; ++i) sigaction(kFatalSignals[i], &tty.foundActions[i], nullptr);
  tty.handlersInstalled = false;
}

// Reads what is there into the read-ahead; false when nothing more fits
// or the terminal fails.
bool ReadAhead() {
  if (tty.aheadEnd == kReadAhead) return false;
  const ssize_t n = read(tty.fd, tty.ahead + tty.aheadEnd, kReadAhead - tty.aheadEnd);
  if (n < 0 && errno == EINTR) return true;
  if (n <= 0) return false;
  tty.aheadEnd += static_cast<size_t>(n);
  return true;
}

// Digits from `i` on; false when there are none.
bool ParseNumber(const uint8_t* b, size_t end, size_t* i, int* value) {
  const size_t start = *i;
  *value = 0;
  while (*i < end && b[*i] >= '0' && b[*i] <= '9' && *value < 100000) {
    *value = *value * 10 + (b[*i] - '0');
    ++*i;
  }
  return *i > start;
}

// Finds ESC [ row ; col R in the read-ahead and takes it out, leaving the
// typed bytes around it in their order.
bool TakeCursorReport(int* col, int* row) {
  for (size_t start = tty.aheadPos; start + 1 < tty.aheadEnd; ++start) {
    if (tty.ahead[start] != 27 || tty.ahead[start + 1] != '[') continue;
    size_t i = start + 2;
    int r = 0, c = 0;
    if (!ParseNumber(tty.ahead, tty.aheadEnd, &i, &r)) continue;
    if (i >= tty.aheadEnd || tty.ahead[i++] != ';') continue;
    if (!ParseNumber(tty.ahead, tty.aheadEnd, &i, &c)) continue;
    if (i >= tty.aheadEnd || tty.ahead[i++] != 'R') continue;
    std::memmove(tty.ahead + start, tty.ahead + i, tty.aheadEnd - i);
    tty.aheadEnd -= i - start;
    *row = r - 1;
    *col = c - 1;
    return true;
  }
  return false;
}

void AppendByte(void* context, char byte) { Append(*static_cast<Frame*>(context), &byte, 1); }

void PutCapability(Frame& out, const char* capability) { tinfo::Put(capability, AppendByte, &out); }

void TerminfoMoveTo(Frame& out, int col, int row) {
  if (const char* address = tinfo::CursorAddress(col, row)) {
    PutCapability(out, address);
  } else {
    Vt100MoveTo(out, col, row);
  }
}

// Set only when the entry has csr.
void TerminfoSetRegion(Frame& out, int top, int bottom) {
  PutCapability(out, tinfo::ScrollRegion(top, bottom));
}

}  // namespace

bool OpenTerminal() {
  const int fd = open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return false;
  if (tcgetattr(fd, &tty.found) != 0) {
    close(fd);
    return false;
  }
  tty.fd = fd;
  return true;
}

void EnterRawMode() {
  struct termios raw = tty.found;
  raw.c_iflag &= ~(IXON | ICRNL | INLCR | IGNCR | ISTRIP | INPCK);
  raw.c_oflag &= ~OPOST;
  raw.c_lflag &= ~(ECHO | ECHONL | ICANON | IEXTEN);
  raw.c_lflag |= ISIG;
  raw.c_cc[VMIN] = 1;
  raw.c_cc[VTIME] = 0;
  raw.c_cc[VSUSP] = _POSIX_VDISABLE;
  raw.c_cc[VQUIT] = _POSIX_VDISABLE;
  InstallFatalHandlers();
  textio::platform::WatchResize();
  tty.raw = 1;  // before the change, so a signal during it restores too
  tcsetattr(tty.fd, TCSADRAIN, &raw);
}

void RestoreTerminal() {
  if (tty.fd < 0) return;
  if (tty.raw) {
    WriteRaw(tty.undo, tty.undoLength);
    while (tcsetattr(tty.fd, TCSADRAIN, &tty.found) != 0 && errno == EINTR) {
    }
    tty.raw = 0;
  }
  RestoreFatalHandlers();
  close(tty.fd);
  tty.fd = -1;
}

uint8_t EraseCharacter() {
  const cc_t erase = tty.found.c_cc[VERASE];
  return erase == _POSIX_VDISABLE ? 0 : static_cast<uint8_t>(erase);
}

void WindowSize(int* width, int* height) {
  struct winsize ws;
  std::memset(&ws, 0, sizeof ws);
  ioctl(tty.fd, TIOCGWINSZ, &ws);
  *width = ws.ws_col > 0 ? ws.ws_col : tinfo::Number("cols") > 0 ? tinfo::Number("cols") : 80;
  *height = ws.ws_row > 0 ? ws.ws_row : tinfo::Number("lines") > 0 ? tinfo::Number("lines") : 25;
}

bool CurrentSize(int* width, int* height) {
  struct winsize ws;
  std::memset(&ws, 0, sizeof ws);
  if (ioctl(tty.fd, TIOCGWINSZ, &ws) != 0 || ws.ws_col == 0 || ws.ws_row == 0) return false;
  *width = ws.ws_col;
  *height = ws.ws_row;
  return true;
}

TerminalCodes LoadTerminalCodes() {
  TerminalCodes codes;  // the VT100 forms
  if (!tinfo::Load(tty.fd)) return codes;
  codes.put = PutCapability;
  codes.moveTo = TerminfoMoveTo;
  if (tinfo::Capability("csr")) codes.setRegion = TerminfoSetRegion;
  if (const char* s = tinfo::Capability("clear")) codes.clear = s;
  if (const char* s = tinfo::Capability("ind")) codes.scrollUp = s;
  if (const char* s = tinfo::Capability("bel")) codes.bell = s;
  const char* marginsOff = tinfo::Capability("rmam");
  const char* marginsOn = tinfo::Capability("smam");
  if (tinfo::Flag("am") && !tinfo::Flag("xenl") && marginsOff && marginsOn &&
      std::strlen(marginsOn) < sizeof tty.undo) {
    WriteRaw(marginsOff, std::strlen(marginsOff));
    std::memcpy(tty.undo, marginsOn, std::strlen(marginsOn));
    tty.undoLength = std::strlen(marginsOn);
  }
  return codes;
}

bool QueryCursor(int timeoutMs, int* col, int* row) {
  const char* request = tinfo::Capability("u7");
  if (request == nullptr) request = "\x1b[6n";
  WriteRaw(request, std::strlen(request));
  const long deadline = textio::platform::MillisecondsNow() + timeoutMs;
  for (;;) {
    const long left = deadline - textio::platform::MillisecondsNow();
    if (left <= 0 || textio::platform::WaitForInput(tty.fd, static_cast<int>(left)) !=
                         textio::platform::Wait::kReady) {
      return false;
    }
    if (!ReadAhead()) return false;
    if (TakeCursorReport(col, row)) return true;
  }
}

ReadResult ReadTerminalByte(uint8_t* byte, int timeoutMs) {
  for (;;) {
    if (tty.aheadPos < tty.aheadEnd) {
      *byte = tty.ahead[tty.aheadPos++];
      if (tty.aheadPos == tty.aheadEnd) tty.aheadPos = tty.aheadEnd = 0;
      return ReadResult::kByte;
    }
    switch (textio::platform::WaitForInput(tty.fd, timeoutMs, true)) {
      case textio::platform::Wait::kReady: break;
      case textio::platform::Wait::kTimeout: return ReadResult::kTimeout;
      case textio::platform::Wait::kBreak: return ReadResult::kBreak;
      case textio::platform::Wait::kResized: return ReadResult::kResized;
    }
    const ssize_t n = read(tty.fd, byte, 1);
    if (n == 1) return ReadResult::kByte;
    if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
    return ReadResult::kGone;
  }
}

void DiscardInput() {
  tcflush(tty.fd, TCIFLUSH);
  tty.aheadPos = tty.aheadEnd = 0;
}

void WriteTerminal(const char* bytes, size_t n) { WriteRaw(bytes, n); }

}  // namespace screen
