// tinfo calls: setupterm once, then capabilities by name. tputs takes a
// callback of the byte alone, so the destination waits in file-level
// variables for the length of one call.
#include "screen/terminfo.h"

#include <term.h>

namespace tinfo {
namespace {

bool loaded = false;
const char* cursorAddress = nullptr;
const char* scrollRegion = nullptr;
void (*target)(void*, char) = nullptr;
void* targetContext = nullptr;

int PutByte(int c) {
  target(targetContext, static_cast<char>(c));
  return c;
}

}  // namespace

bool Load(int fd) {
  int status = 0;
  loaded = setupterm(nullptr, fd, &status) == 0;
  cursorAddress = Capability("cup");
  scrollRegion = Capability("csr");
  return loaded;
}

const char* Capability(const char* name) {
  if (!loaded) return nullptr;
  const char* s = tigetstr(name);
  if (s == nullptr || s == reinterpret_cast<const char*>(-1)) return nullptr;
  return s;
}

bool Flag(const char* name) { return loaded && tigetflag(name) > 0; }

int Number(const char* name) {
  if (!loaded) return 0;
  const int n = tigetnum(name);
  return n > 0 ? n : 0;
}

void Put(const char* capability, void (*put)(void* context, char byte), void* context) {
  target = put;
  targetContext = context;
  tputs(capability, 1, PutByte);
}

const char* CursorAddress(int col, int row) {
  return cursorAddress ? tiparm(cursorAddress, row, col) : nullptr;
}

const char* ScrollRegion(int top, int bottom) {
  return scrollRegion ? tiparm(scrollRegion, top, bottom) : nullptr;
}

}  // namespace tinfo
