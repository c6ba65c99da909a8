// The inline bodies of real.h: the word layout and the bit manipulation of
// each operation. Included at the end of real.h, never on its own. The
// operations sit in the programs' inner loops, so they are inline; each
// unpacks its operands, computes a wide significand and ends in Pack, the
// one step that owns rounding's carry into E, overflow and the zero below
// the range.
#pragma once

#include <cstdint>

namespace real {

// The word: the sign in bit 0, m in bits 8..47 (m * 2^8, the working
// significand of a sum, in place), E in bits 48..55, all other bits zero.
// E above m orders the magnitudes as unsigned words, and the sign at the
// bottom changes that order only between words of equal magnitude.
namespace layout {
constexpr uint64_t kSigMask = kSigLimit - 1;
constexpr int kSigShift = 8;
constexpr int kExpShift = 48;
constexpr uint64_t kSigField = kSigMask << kSigShift;
constexpr uint64_t kHiddenBit = kHidden << kSigShift;
constexpr uint64_t kExpUnit = uint64_t{1} << kExpShift;
constexpr uint64_t kSignBit = 1;
}  // namespace layout

constexpr Real MakeReal(uint64_t sig, uint8_t exp, uint8_t sign) {
  if (exp == 0) return Real{};
  return Real{(sig & layout::kSigMask) << layout::kSigShift | uint64_t{exp} << layout::kExpShift |
              (sign & 1u)};
}
constexpr uint64_t Sig(Real a) { return (a.bits >> layout::kSigShift) & layout::kSigMask; }
constexpr uint8_t Exp(Real a) { return static_cast<uint8_t>(a.bits >> layout::kExpShift); }
constexpr uint8_t Sign(Real a) { return static_cast<uint8_t>(a.bits & layout::kSignBit); }

namespace detail {

__extension__ typedef unsigned __int128 u128;

// The place of the highest set bit of v > 0, as a 64-bit number.
inline uint64_t TopBit(uint64_t v) {
#if defined(__x86_64__)
  // bsr gives the place as a 64-bit register; __builtin_clzll's int would
  // cost a sign extension in RealAdd.
  uint64_t top;
  __asm__("bsrq %1, %0" : "=r"(top) : "rm"(v));
  return top;
#else
  return static_cast<uint64_t>(63 - __builtin_clzll(v));
#endif
}

inline Result Overflow() { return Result{Real{}, Fault::kOverflow}; }

// The one pack step of every operation. word is a rounded significand field
// (2^47 to 2^48: a rounding carry reached 2^48 and leaves the field bits 0)
// added to E in its place, exp that E as a signed number: the carry has
// moved into E, and the hidden bit restores 2^47. The word is a Real when it
// lies in [low, 256 * kExpUnit); above, the magnitude overflows, below it is
// the silent zero. low is where the operation's range starts: kExpUnit for
// the rounded product and quotient, for which a carry into E = 1 counts, and
// kExpUnit | kHiddenBit for the sum, which is zero whenever E is below 1
// before its rounding (its normalisation stops there). hiddenAndSign is
// the hidden bit with the result's sign bit.
inline Result Pack(uint64_t word, int64_t exp, uint64_t low, uint64_t hiddenAndSign) {
  if (word - low >= 256 * layout::kExpUnit - low) return exp < 1 ? Result{} : Overflow();
  return Result{Real{word | hiddenAndSign}, Fault::kNone};
}

// The 41-bit quotient or product q (2^40 <= q < 2^41, worth
// q * 2^(exp - 169)) comes in bits 7..47 of t; the bits below it are
// ignored. Rounds q to 40 bits, halfway away from zero (the dropped bit
// alone decides): adding 128 to t carries that bit into bit 8, and cutting
// the low 8 bits leaves (q + 1) div 2 in the significand field.
inline Result PackNearest(uint64_t sign, int64_t exp, uint64_t t) {
  uint64_t rounded = (t + 128) & ~uint64_t{0xFF};
  uint64_t word = rounded + (static_cast<uint64_t>(exp) << layout::kExpShift);
  return Pack(word, exp, layout::kExpUnit, layout::kHiddenBit | sign);
}

// floor((high * 2^64 + low) / divisor) for high < divisor.
inline uint64_t DivideWide(uint64_t high, uint64_t low, uint64_t divisor) {
#if defined(__x86_64__)
  // One divq: the 128-by-64 division in C++ would become a call of the
  // compiler's library routine for 128-bit division.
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
  uint64_t negate = uint64_t{0} - ((a.bits ^ b.bits) & kSignBit);    // all ones for unlike signs
  uint64_t mag = (large & kSigField) + ((workS ^ negate) - negate);  // below 2^49
  if (mag == 0) return Result{};
  // Normalise to the top bit at 47: one place down after a carry of the sum
  // (that bit is dropped), any number of places up after a cancellation.
  // Then add 128 and cut the low 8 bits: 2^47 <= rounded <= 2^48.
  uint64_t top = detail::TopBit(mag);
  uint64_t rounded = (((mag << (top ^ 63)) >> 16) + 128) & ~uint64_t{0xFF};
  // E below 1 before the rounding gives zero: the word is then below the
  // smallest word of E = 1 (or wraps round).
  uint64_t exp = expL + top - 47;
  uint64_t word = rounded + (exp << kExpShift);
  // The large operand's hidden bit is set: it is not zero here.
  return detail::Pack(word, static_cast<int64_t>(exp), kExpUnit | kHiddenBit,
                      large & (kHiddenBit | kSignBit));
}

// b with its sign bit flipped, even for zero: RealAdd takes that word, the
// sign bit alone, as zero too (its working number is 0, and a zero result
// is made afresh), so the subtraction needs no test.
inline Result RealSubtract(Real a, Real b) { return RealAdd(a, Real{b.bits ^ layout::kSignBit}); }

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

inline Real RealNegate(Real a) { return IsZero(a) ? a : Real{a.bits ^ layout::kSignBit}; }

}  // namespace real
