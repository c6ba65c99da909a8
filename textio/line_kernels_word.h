// The line reader's kernels in 64-bit words, for every processor: the
// bytes of a run of one-digit lines checked and their digits gathered
// eight bytes at a time, and a line of up to seven digits turned into its
// value by three multiplications. A word holds its 8 bytes with the first
// one lowest, whatever the processor's byte order.
#pragma once

#include <cstdint>
#include <cstring>
#include <type_traits>

#include "textio/text_bytes.h"

namespace textio::kernels {

constexpr uint64_t kEachByte = 0x0101010101010101;
constexpr bool kLittleEndian = __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__;

// The 8 bytes at p as a word, the first byte the lowest.
inline uint64_t Load64(const uint8_t* p) {
  uint64_t x;
  std::memcpy(&x, p, 8);
  if constexpr (!kLittleEndian) x = __builtin_bswap64(x);
  return x;
}

// The high bit of each byte of a (the bytes of the text xor '0', so that
// digits are 0 to 9) that is not a digit's. a + 0x76 sets it from 10 up; a
// byte of 0x8A or more carries into the byte behind it, but has its own
// high bit from `| a`, so the lowest byte marked is the first non-digit
// whatever the carries did to later ones.
inline uint64_t NonDigitBytes(uint64_t a) {
  return ((a + 0x76 * kEachByte) | a) & (0x80 * kEachByte);
}

// In the 8 bytes from `offset` of a run of `lines` lines "d CR LF": the
// byte v at each byte of the run whose place in its line is `place` (0 the
// digit, 1 the CR, 2 the LF), 0 elsewhere and behind the run.
constexpr uint64_t RunPattern(int lines, int offset, int place, uint64_t v) {
  uint64_t w = 0;
  for (int b = 0; b < 8 && offset + b < 3 * lines; ++b) {
    if ((offset + b) % 3 == place) w |= v << (8 * b);
  }
  return w;
}

// The word at `offset` of a run of one-digit lines: 0 when its line ends
// are CR LF where they belong and digits lie between them. With the line
// ends in place no byte of theirs carries in NonDigitBytes (0x3D and 0x3A
// stay below 0x8A); with one out of place the first term is not 0 anyway.
template <int lines, int offset>
inline uint64_t OneDigitRunFaults(uint64_t w) {
  constexpr uint64_t kEnds =
      RunPattern(lines, offset, 1, 0xFF) | RunPattern(lines, offset, 2, 0xFF);
  constexpr uint64_t kEndBytes =
      RunPattern(lines, offset, 1, kCr) | RunPattern(lines, offset, 2, kLf);
  return ((w & kEnds) ^ kEndBytes) |
         (NonDigitBytes(w ^ (0x30 * kEachByte)) & RunPattern(lines, offset, 0, 0x80));
}

// The low bits of v as a T (int32_t, or int16_t wrapping around).
template <typename T>
inline T LowBits(uint32_t v) {
  return static_cast<T>(static_cast<std::make_unsigned_t<T>>(v));
}

// Runs of `lines` (2, 4 or 8) lines of one digit and CR LF at p, which has
// 16 bytes (24 for 8 lines) before the end.
struct WordRuns {
  template <int lines>
  static bool IsRun(const uint8_t* p) {
    uint64_t faults = OneDigitRunFaults<lines, 0>(Load64(p));
    if (lines > 2) faults |= OneDigitRunFaults<lines, 8>(Load64(p + 8));
    if (lines > 4) faults |= OneDigitRunFaults<lines, 16>(Load64(p + 16));
    return faults == 0;
  }

  // The digits of a run at values[0..lines): a digit's value is the low
  // nibble of its byte. Where the processor stores words little-endian,
  // 16-bit values are gathered four to a word and stored as such.
  template <int lines, typename T>
  static void Gather(const uint8_t* p, T* values) {
    const uint64_t w0 = Load64(p);
    const uint64_t w1 = lines > 2 ? Load64(p + 8) : 0;
    const uint64_t w2 = lines > 4 ? Load64(p + 16) : 0;
    if constexpr (std::is_same_v<T, int16_t> && kLittleEndian) {
      // Digit k (byte 3k of the run) to bits 16k..16k+3 of the words.
      constexpr uint64_t kNibble = 15;
      const uint64_t first = (w0 & kNibble) | ((w0 >> 8) & (kNibble << 16)) |
                             ((w0 >> 16) & (kNibble << 32)) | ((w1 << 40) & (kNibble << 48));
      if (lines == 2) {
        const uint32_t two = static_cast<uint32_t>(first);
        std::memcpy(values, &two, 4);
        return;
      }
      std::memcpy(values, &first, 8);
      if (lines == 8) {
        const uint64_t second = ((w1 >> 32) & kNibble) | ((w1 >> 40) & (kNibble << 16)) |
                                ((w2 << 16) & (kNibble << 32)) | ((w2 << 8) & (kNibble << 48));
        std::memcpy(values + 4, &second, 8);
      }
    } else {
      const uint64_t w[3] = {w0, w1, w2};
      for (int j = 0; j < lines; ++j) {
        values[j] = LowBits<T>(static_cast<uint32_t>(w[3 * j / 8] >> (3 * j % 8 * 8)) & 15);
      }
    }
  }

  // A run's values stored at values[0..lines), true; false for anything
  // else (values then untouched).
  template <int lines, typename T>
  static bool Take(const uint8_t* p, T* values) {
    if (!IsRun<lines>(p)) return false;
    Gather<lines>(p, values);
    return true;
  }
};

// A line of 1 to 7 digits (no more than width) and CR LF at p, which has 9
// bytes or more before the end. Gives the byte behind the LF and the value,
// or nullptr for any other line. The digits are moved to the top of the
// word, zeros in front, and the eight are joined in pairs, fours and the
// whole by three multiplications.
inline const uint8_t* TakeDigitLine(const uint8_t* p, int width, uint32_t* value) {
  const uint64_t a = Load64(p) ^ (0x30 * kEachByte);
  const uint64_t nonDigits = NonDigitBytes(a);
  if (nonDigits == 0) return nullptr;  // 8 digits or more
  const int n = __builtin_ctzll(nonDigits) >> 3;
  if (n == 0 || n > width || p[n] != kCr || p[n + 1] != kLf) return nullptr;
  uint64_t v = a << (8 * (8 - n));
  v = v * 10 + (v >> 8);  // each odd byte: two digits
  constexpr uint64_t kLowOfHalves = 0x000000FF000000FF;
  v = ((v & kLowOfHalves) * (100 + (uint64_t{1000000} << 32)) +
       ((v >> 16) & kLowOfHalves) * (1 + (uint64_t{10000} << 32))) >>
      32;
  *value = static_cast<uint32_t>(v);
  return p + n + 2;
}

}  // namespace textio::kernels
