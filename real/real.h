// The Real number: sign, 8-bit exponent E and 40-bit significand m with
// 2^39 <= m < 2^40, worth (-1)^sign * m * 2^(E - 168). E = 0 is the one zero
// (sign 0, m 0). Magnitudes run from 2^-128 to (2 - 2^-39) * 2^126.
//
// The operations are pure: overflow and division by zero come back to the
// caller as a Fault next to the value; arith.h turns them into the run-time
// stop for program arithmetic.
#pragma once

#include <cstdint>
#include <string>

namespace real {

constexpr int kBias = 168;                   // value = m * 2^(E - kBias)
constexpr uint64_t kHidden = uint64_t{1} << 39;
constexpr uint64_t kSigLimit = uint64_t{1} << 40;

// One 64-bit word: the sign in bit 0, m in bits 8..47 (m * 2^8, the
// working significand of a sum, in place), E in bits 48..55, all other bits
// zero. Zero is the word 0. Passed and returned in a register. E above m
// orders the magnitudes as unsigned words, and the sign at the bottom
// changes that order only between words of equal magnitude.
struct Real {
  uint64_t bits = 0;
};

namespace layout {
constexpr uint64_t kSigMask = kSigLimit - 1;
constexpr int kSigShift = 8;
constexpr int kExpShift = 48;
constexpr uint64_t kSigField = kSigMask << kSigShift;
constexpr uint64_t kHiddenBit = kHidden << kSigShift;
constexpr uint64_t kExpUnit = uint64_t{1} << kExpShift;
constexpr uint64_t kSignBit = 1;
}  // namespace layout

// sig must be 2^39..2^40-1 with exp 1..255; exp 0 gives zero whatever the
// rest, so that zero is only ever the word 0.
constexpr Real MakeReal(uint64_t sig, uint8_t exp, uint8_t sign) {
  if (exp == 0) return Real{};
  return Real{(sig & layout::kSigMask) << layout::kSigShift |
              uint64_t{exp} << layout::kExpShift | (sign & 1u)};
}
constexpr uint64_t Sig(Real a) { return (a.bits >> layout::kSigShift) & layout::kSigMask; }
constexpr uint8_t Exp(Real a) { return static_cast<uint8_t>(a.bits >> layout::kExpShift); }
constexpr uint8_t Sign(Real a) { return static_cast<uint8_t>(a.bits & layout::kSignBit); }

constexpr bool operator==(Real a, Real b) { return a.bits == b.bits; }
constexpr bool operator!=(Real a, Real b) { return a.bits != b.bits; }

constexpr bool IsZero(Real a) { return Exp(a) == 0; }

enum class Fault : uint8_t {
  kNone,
  kOverflow,    // the rounded magnitude needs E above 255
  kZeroDivide,  // a divisor of zero
  kRange,       // ScaleByPowerOfTen with k outside -38..38
};

struct Result {
  Real value;                 // zero whenever fault is not kNone
  Fault fault = Fault::kNone;
};

enum class Order : int8_t { kLess = -1, kEqual = 0, kGreater = 1 };

// Exact: every 32-bit integer fits in 40 bits.
inline Real RealFromInteger(int32_t v);

// Sum and difference on a 48-bit working significand: the small operand's
// bits shifted out below the 8 guard bits are dropped, then 128 is added and
// the low 8 bits cut. This is not round-to-nearest when the signs differ and
// the exponents are more than 8 apart. An exponent difference of 41 or more
// gives the large operand unchanged.
inline Result RealAdd(Real a, Real b);
inline Result RealSubtract(Real a, Real b);

// Exact product and quotient rounded to nearest, halfway cases away from
// zero; a magnitude that rounds below 2^-128 gives zero without a fault.
inline Result RealMultiply(Real a, Real b);
inline Result RealDivide(Real a, Real b);  // kZeroDivide for b zero
inline Result RealTimesTen(Real a);        // RealMultiply by 10

inline Order RealCompare(Real a, Real b);
inline Real RealMagnitude(Real a);

// The table entry nearest to 10^(4 * (k div 4)), then RealTimesTen k mod 4
// times; exact up to 10^17. k must be 0..38.
Real PowerOfTen(int k);

// x * PowerOfTen(k) for k >= 0, x / PowerOfTen(-k) for k < 0; x itself for
// k = 0. kRange for k outside -38..38, kOverflow when the result overflows.
Result ScaleByPowerOfTen(Real x, int k);

// The six-byte stored form: E; significand bits 0..31, least significant
// byte first; bits 32..38 in the low seven bits of the last byte with the
// sign in its top bit. Any bytes whose E is 0 decode to zero.
void EncodeReal(Real a, uint8_t out[6]);
Real DecodeReal(const uint8_t in[6]);

// "#" and the twelve upper-case hexadecimal digits of the stored form.
std::string RealHex(Real a);

// The nearest double, exact for every Real (40 bits fit in 53); for
// human-readable renderings and test messages only, never for arithmetic.
double RealToDouble(Real a);

// The operations above are inline: they sit in the programs' inner loops.
// Each unpacks its operands, computes a wide significand and hands it to
// one of two pack steps: PackNearest (multiply, divide, times ten) or the
// add/sub tail. Both round by adding 128 and cutting the low byte, and add
// the result to E in its place.
namespace detail {

__extension__ typedef unsigned __int128 u128;

// The place of the highest set bit of v > 0, as a 64-bit number (the
// builtin's int would cost a sign extension in RealAdd).
inline uint64_t TopBit(uint64_t v) {
#if defined(__x86_64__)
  uint64_t top;
  __asm__("bsrq %1, %0" : "=r"(top) : "rm"(v));
  return top;
#else
  return static_cast<uint64_t>(63 - __builtin_clzll(v));
#endif
}

inline Result Overflow() { return Result{Real{}, Fault::kOverflow}; }

// The 41-bit quotient or product q (2^40 <= q < 2^41, worth
// q * 2^(exp - 169)) comes in bits 7..47 of t; the bits below it are
// ignored. Rounds q to 40 bits, halfway away from zero (the dropped bit
// alone decides): adding 128 to t carries that bit into bit 8, and cutting
// the low 8 bits leaves (q + 1) div 2 in the significand field. Owns
// overflow and the silent underflow.
// The significand is added to E in its place: a carry to 2^48 moves into
// the exponent and leaves the significand bits 0, which the hidden bit then
// restores to 2^47. A word below E = 1 or above E = 255 is out of range.
inline Result PackNearest(uint64_t sign, int64_t exp, uint64_t t) {
  uint64_t rounded = (t + 128) & ~uint64_t{0xFF};
  uint64_t word = rounded + (static_cast<uint64_t>(exp) << layout::kExpShift);
  if (word - layout::kExpUnit >= 255 * layout::kExpUnit) {
    return exp < 1 ? Result{} : Overflow();
  }
  return Result{Real{word | layout::kHiddenBit | sign}, Fault::kNone};
}

// floor((high * 2^64 + low) / divisor) for high < divisor.
inline uint64_t DivideWide(uint64_t high, uint64_t low, uint64_t divisor) {
#if defined(__x86_64__)
  uint64_t quotient, remainder;
  __asm__("divq %4" : "=a"(quotient), "=d"(remainder) : "a"(low), "d"(high), "rm"(divisor));
  return quotient;
#else
  return static_cast<uint64_t>(((static_cast<u128>(high) << 64) | low) / divisor);
#endif
}

}  // namespace detail

inline Real RealFromInteger(int32_t v) {
  uint64_t negative = static_cast<uint32_t>(v) >> 31;
  uint64_t mag = static_cast<uint64_t>(static_cast<int64_t>(v) < 0 ? -static_cast<int64_t>(v)
                                                                    : static_cast<int64_t>(v));
  uint64_t top = detail::TopBit(mag | 1);  // 0..31, so the shift below is at least 16
  uint64_t word = mag << (47 - top) | (129 + top) << layout::kExpShift;
  return v == 0 ? Real{} : Real{word | negative};
}

// Written without branches on the operands' signs and alignment, which are
// as good as random in the programs' data; the conditions below are
// selections (the compiler makes them conditional moves). The working
// numbers are the significand fields, m * 2^8: 2^47 <= w < 2^48. The
// larger word is the larger magnitude (with equal magnitudes either will
// do: the sum has their one sign, the difference is zero), so the
// difference is never negative and the result has the large operand's
// sign. A zero operand needs no test of its own: its working number is 0
// whatever the alignment, and the sum is the other operand, or zero.
inline Result RealAdd(Real a, Real b) {
  using namespace layout;
  uint64_t large = a.bits > b.bits ? a.bits : b.bits;
  uint64_t small = a.bits > b.bits ? b.bits : a.bits;
  uint64_t expL = large >> kExpShift;
  uint64_t d = expL - (small >> kExpShift);
  // Shifted-out bits are gone. At 41 places or more nothing is left of the
  // small operand (63 places clear the field), and adding 0, then 128,
  // cuts back to the large operand unchanged.
  uint64_t workS = (small & kSigField) >> (d < 41 ? d : 63);
  uint64_t negate = uint64_t{0} - ((a.bits ^ b.bits) & kSignBit);  // all ones for unlike signs
  uint64_t mag = (large & kSigField) + ((workS ^ negate) - negate);  // below 2^49
  if (mag == 0) return Result{};
  // Normalise to the top bit at 47: one place down after a carry of the sum
  // (that bit is dropped), any number of places up after a cancellation.
  // Then add 128 and cut the low 8 bits: 2^47 <= rounded <= 2^48.
  uint64_t top = detail::TopBit(mag);
  uint64_t rounded = (((mag << (top ^ 63)) >> 16) + 128) & ~uint64_t{0xFF};
  // As in PackNearest, a carry to 2^48 moves into E. E below 1 before the
  // rounding gives zero, and then the word is below kLow (or wraps round).
  uint64_t exp = expL + top - 47;
  uint64_t word = rounded + (exp << kExpShift);
  constexpr uint64_t kLow = kExpUnit | kHiddenBit;
  if (word - kLow >= 256 * kExpUnit - kLow) {
    return static_cast<int64_t>(exp) < 1 ? Result{} : detail::Overflow();
  }
  // The large operand's hidden bit is set: it is not zero here.
  return Result{Real{word | (large & (kHiddenBit | kSignBit))}, Fault::kNone};
}

// b with its sign bit flipped, even for zero: RealAdd takes that word, the
// sign bit alone, as zero too (its working number is 0, and a zero result
// is made afresh), so the subtraction needs no test.
inline Result RealSubtract(Real a, Real b) {
  return RealAdd(a, Real{b.bits ^ layout::kSignBit});
}

// A zero operand is the word 0, so the product of the significand fields
// is 0; otherwise its high word is at least 2^46.
inline Result RealMultiply(Real a, Real b) {
  using namespace layout;
  // (m_a * 2^24) * (m_b * 2^8) = m_a * m_b * 2^32: its high word, m_a * m_b
  // without its low 32 bits, lies in [2^46, 2^48) and holds the 41 bits
  // that are kept with 6 or 7 below them, which PackNearest ignores. The
  // high word alone needs no double-word shift.
  uint64_t hi = static_cast<uint64_t>(
      (static_cast<detail::u128>((a.bits & kSigField) << 16) * (b.bits & kSigField)) >> 64);
  if (hi == 0) return Result{};
  uint64_t high = hi >> 47;  // m_a * m_b reaches 2^79
  int64_t exp = static_cast<int64_t>((a.bits >> kExpShift) + (b.bits >> kExpShift) + high) - 129;
  return detail::PackNearest((a.bits ^ b.bits) & kSignBit, exp, hi << (high ^ 1));
}

inline Result RealDivide(Real a, Real b) {
  using namespace layout;
  if (IsZero(b)) return Result{Real{}, Fault::kZeroDivide};
  if (IsZero(a)) return Result{};
  // The quotient of the significands lies in (1/2, 2), so
  // q = floor(m_a * 2^48 / m_b) lies in (2^47, 2^49); when it reaches 2^48
  // it is halved. Its bits from 7 up are the 41-bit quotient
  // floor(m_a * 2^41 / m_b), or floor(m_a * 2^40 / m_b) after the halving.
  // The factors 2^8 of the fields cancel.
  uint64_t fieldA = a.bits & kSigField;
  uint64_t q = detail::DivideWide(fieldA >> 16, fieldA << 48, b.bits & kSigField);
  uint64_t high = q >> 48;
  int64_t exp = static_cast<int64_t>((a.bits >> kExpShift) + high) -
                static_cast<int64_t>(b.bits >> kExpShift) + 128;
  return detail::PackNearest((a.bits ^ b.bits) & kSignBit, exp, q >> high);
}

// RealMultiply by 10 (significand 10 * 2^36, exponent 132) without the
// 128-bit product: leaving out the factor 2^36, 10 times the significand
// field fits 64 bits, and the same bits are cut off as RealMultiply cuts.
// Whether the product reaches 2^51 is close to a coin toss, so it is used
// as a number, not a branch.
inline Result RealTimesTen(Real a) {
  if (IsZero(a)) return Result{};
  uint64_t product = (a.bits & layout::kSigField) * 10;  // 10 * m * 2^8: 2^50 < product < 2^52
  uint64_t high = product >> 51;
  return detail::PackNearest(a.bits & layout::kSignBit, Exp(a) + 3 + static_cast<int64_t>(high),
                             product >> (3 + high));
}

// Each word as one signed number: rotated one place right, the sign comes
// to the top and E above m orders the magnitudes; for a negative value the
// bits below the sign are then inverted, which turns it into
// -(magnitude + 1). The one zero is the word 0.
inline Order RealCompare(Real a, Real b) {
  auto key = [](Real x) {
    uint64_t rotated = (x.bits >> 1) | (x.bits << 63);
    uint64_t flip = static_cast<uint64_t>(static_cast<int64_t>(rotated) >> 63) >> 1;
    return static_cast<int64_t>(rotated ^ flip);
  };
  int64_t ka = key(a), kb = key(b);
  return static_cast<Order>((ka > kb) - (ka < kb));
}

inline Real RealMagnitude(Real a) { return Real{a.bits & ~layout::kSignBit}; }

}  // namespace real
