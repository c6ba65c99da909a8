// Shared by the fuzz targets: a property check that aborts with a message
// (libFuzzer then saves the input), and a reader that takes bytes off the
// front of the fuzz input.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

namespace fuzz {

[[noreturn]] inline void Fail(const char* what, const char* file, int line) {
  std::fprintf(stderr, "%s:%d: property failed: %s\n", file, line, what);
  std::abort();
}

#define FUZZ_CHECK(cond) ((cond) ? (void)0 : ::fuzz::Fail(#cond, __FILE__, __LINE__))

// Consumes the fuzz input from the front; past its end every byte reads 0.
struct InputReader {
  const uint8_t* data;
  size_t size;

  uint8_t Byte() {
    if (size == 0) return 0;
    --size;
    return *data++;
  }
  uint16_t Word() { return static_cast<uint16_t>(Byte() | Byte() << 8); }
  // The next n bytes (fewer when the input runs out).
  std::string_view Take(size_t n) {
    if (n > size) n = size;
    std::string_view s(reinterpret_cast<const char*>(data), n);
    data += n;
    size -= n;
    return s;
  }
  std::string_view Rest() { return Take(size); }
};

}  // namespace fuzz
