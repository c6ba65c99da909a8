// Replacements of platform::ExitProcess and platform::WriteAll for the fuzz
// targets, reached through the linker's --wrap (see stop_catch.h). Writes
// to other descriptors go to the real WriteAll.
#include "fuzz/stop_catch.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "textio/stop.h"

namespace fuzz {
namespace {
std::string standardOutput;
}  // namespace

std::string TakeStandardOutput() {
  std::string s;
  s.swap(standardOutput);
  return s;
}

}  // namespace fuzz

// IoStatus is a plain pair of ints, returned alike from C and C++.
#pragma clang diagnostic ignored "-Wreturn-type-c-linkage"

extern "C" {

// textio::platform::WriteAll(int, const uint8_t*, size_t, bool)
textio::IoStatus __real__ZN6textio8platform8WriteAllEiPKhmb(int fd, const uint8_t* bytes,
                                                            size_t n, bool regularFile);

textio::IoStatus __wrap__ZN6textio8platform8WriteAllEiPKhmb(int fd, const uint8_t* bytes,
                                                            size_t n, bool regularFile) {
  if (fd != 1) return __real__ZN6textio8platform8WriteAllEiPKhmb(fd, bytes, n, regularFile);
  fuzz::standardOutput.append(reinterpret_cast<const char*>(bytes), n);
  return textio::IoStatus{};
}

// textio::platform::ExitProcess(int)
[[noreturn]] void __wrap__ZN6textio8platform11ExitProcessEi(int code) {
  throw fuzz::Stopped{code & 0xFF};
}

}  // extern "C"
