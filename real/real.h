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

// One 64-bit word: m in bits 0..39, E in bits 40..47, the sign in bit 63,
// bits 48..62 zero. Zero is the word 0. Passed and returned in a register.
struct Real {
  uint64_t bits = 0;
};

namespace layout {
constexpr uint64_t kSigMask = kSigLimit - 1;
constexpr int kExpShift = 40;
constexpr int kSignShift = 63;
constexpr uint64_t kSignBit = uint64_t{1} << kSignShift;
}  // namespace layout

// sig must be 2^39..2^40-1 with exp 1..255; exp 0 gives zero whatever the
// rest, so that zero is only ever the word 0.
constexpr Real MakeReal(uint64_t sig, uint8_t exp, uint8_t sign) {
  if (exp == 0) return Real{};
  return Real{(sig & layout::kSigMask) | uint64_t{exp} << layout::kExpShift |
              uint64_t{sign & 1u} << layout::kSignShift};
}
constexpr uint64_t Sig(Real a) { return a.bits & layout::kSigMask; }
constexpr uint8_t Exp(Real a) { return static_cast<uint8_t>(a.bits >> layout::kExpShift); }
constexpr uint8_t Sign(Real a) { return static_cast<uint8_t>(a.bits >> layout::kSignShift); }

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
// one of two pack steps: PackNearest (multiply, divide) or the
// add/sub tail, which rounds by adding 128 to a 48-bit number.
namespace detail {

__extension__ typedef unsigned __int128 u128;

inline int TopBit(uint64_t v) { return 63 - __builtin_clzll(v); }

inline Result Overflow() { return Result{Real{}, Fault::kOverflow}; }

// q has 41 significant bits: 2^40 <= q < 2^41, worth q * 2^(exp - 169).
// Rounds to 40 bits, halfway away from zero (the dropped bit alone decides),
// and owns overflow and the silent underflow.
inline Result PackNearest(uint8_t sign, int exp, uint64_t q) {
  uint64_t sig = (q + 1) >> 1;
  if (sig == kSigLimit) {
    sig >>= 1;
    ++exp;
  }
  if (exp > 255) return Overflow();
  if (exp < 1) return Result{};
  return Result{MakeReal(sig, static_cast<uint8_t>(exp), sign), Fault::kNone};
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
  int top = detail::TopBit(mag | 1);  // 0..31, so the shift below is at least 8
  Real r = MakeReal(mag << (39 - top), static_cast<uint8_t>(129 + top),
                    static_cast<uint8_t>(negative));
  return v == 0 ? Real{} : r;
}

// Written without branches on the operands' signs and alignment, which are
// as good as random in the programs' data; the conditions below are
// selections and masks. The working numbers are the significands times
// 2^8: 2^47 <= w < 2^48. An exponent difference of 41 or more drops the
// small operand altogether, and adding 0, then 128, cuts back to the large
// operand unchanged. A zero operand needs no test of its own: it is the
// word 0, so its working number is 0 whatever the alignment, and the sum
// is the other operand, or zero.
inline Result RealAdd(Real a, Real b) {
  int expA = Exp(a), expB = Exp(b);
  // With equal exponents b is the large operand.
  bool aLarger = expA > expB;
  uint64_t swap = (a.bits ^ b.bits) & (uint64_t{0} - static_cast<uint64_t>(aLarger));
  uint64_t large = b.bits ^ swap;
  uint64_t small = a.bits ^ swap;
  int expL = aLarger ? expA : expB;
  int gapE = expA - expB;
  int d = gapE < 0 ? -gapE : gapE;

  uint64_t workL = (large << 24) >> 16;
  // Shifted-out bits are gone; at 41 places or more nothing is left (the
  // mask is all ones for d below 41).
  uint64_t keep = static_cast<uint64_t>(static_cast<int64_t>(d - 41) >> 63);
  uint64_t workS = ((small << 24) >> ((16 + d) & 63)) & keep;
  uint64_t signs = a.bits ^ b.bits;  // the sign bit set when the signs differ
  bool differ = static_cast<int64_t>(signs) < 0;
  // The gap is negative only with equal exponents; its magnitude is taken
  // with a mask, which the compiler does not turn into a branch. Then the
  // sign is the small operand's.
  int64_t gap = static_cast<int64_t>(workL - workS);
  uint64_t below = static_cast<uint64_t>(gap >> 63);
  uint64_t diff = (static_cast<uint64_t>(gap) ^ below) - below;
  uint64_t mag = differ ? diff : workL + workS;  // a sum is below 2^49
  uint64_t signBit = (large ^ (signs & below)) & layout::kSignBit;
  if (mag == 0) return Result{};
  // Normalise to the top bit at 47: one place down after a carry of the sum
  // (that bit is dropped), any number of places up after a cancellation.
  int zeros = __builtin_clzll(mag);
  int exp = expL + 16 - zeros;
  if (exp < 1) return Result{};  // the exponent would reach 0
  uint64_t work = (mag << zeros) >> 16;
  // Add 128 and cut the low 8 bits: 2^39 <= sig <= 2^40. Added to E in its
  // place, a carry to 2^40 moves into the exponent and leaves the
  // significand bits 0, which the hidden bit then restores to 2^39; an
  // exponent above 255 shows as a bit at 48 or above.
  uint64_t sig = (work + 128) >> 8;
  uint64_t word = sig + (static_cast<uint64_t>(exp) << layout::kExpShift);
  if (word >> 48) return detail::Overflow();
  return Result{Real{word | kHidden | signBit}, Fault::kNone};
}

// b with its sign bit flipped, even for zero: RealAdd takes that word, the
// sign bit alone, as zero too (its working number is 0, and a zero result
// is made afresh), so the subtraction needs no test.
inline Result RealSubtract(Real a, Real b) {
  return RealAdd(a, Real{b.bits ^ layout::kSignBit});
}

inline Result RealMultiply(Real a, Real b) {
  if (IsZero(a) || IsZero(b)) return Result{};
  uint8_t sign = static_cast<uint8_t>(Sign(a) ^ Sign(b));
  // 2^78 <= product < 2^80: its top 64 bits hold every bit that is kept.
  uint64_t top = static_cast<uint64_t>((static_cast<detail::u128>(Sig(a)) * Sig(b)) >> 16);
  int high = static_cast<int>(top >> 63);  // the product reaches 2^79
  return detail::PackNearest(sign, Exp(a) + Exp(b) - 129 + high, top >> (22 + high));
}

inline Result RealDivide(Real a, Real b) {
  if (IsZero(b)) return Result{Real{}, Fault::kZeroDivide};
  if (IsZero(a)) return Result{};
  uint8_t sign = static_cast<uint8_t>(Sign(a) ^ Sign(b));
  // The quotient of the significands lies in (1/2, 2), so
  // q = floor(m_a * 2^41 / m_b) lies in (2^40, 2^42); when it reaches 2^41
  // the 41-bit quotient floor(m_a * 2^40 / m_b) is q halved.
  uint64_t q = detail::DivideWide(Sig(a) >> 23, Sig(a) << 41, Sig(b));
  int high = static_cast<int>(q >> 41);
  return detail::PackNearest(sign, Exp(a) - Exp(b) + 128 + high, q >> high);
}

// RealMultiply by 10 (significand 10 * 2^36, exponent 132) without the
// 128-bit product: leaving out the factor 2^36, 10 * m fits 64 bits, and
// the same bits are cut off as RealMultiply cuts. Whether the product
// reaches 2^43 is close to a coin toss, so it is used as a number, not a
// branch.
inline Result RealTimesTen(Real a) {
  if (IsZero(a)) return Result{};
  uint64_t product = Sig(a) * 10;  // 2^42 < product < 2^44
  int high = static_cast<int>(product >> 43);
  return detail::PackNearest(Sign(a), Exp(a) + 3 + high, product >> (2 + high));
}

// Each word as one signed number: E above m orders the magnitudes, and for
// a negative value the bits below the sign are inverted, which turns it
// into -(magnitude + 1). The one zero is the word 0.
inline Order RealCompare(Real a, Real b) {
  auto key = [](Real x) {
    uint64_t flip = static_cast<uint64_t>(static_cast<int64_t>(x.bits) >> 63) >> 1;
    return static_cast<int64_t>(x.bits ^ flip);
  };
  int64_t ka = key(a), kb = key(b);
  return static_cast<Order>((ka > kb) - (ka < kb));
}

inline Real RealMagnitude(Real a) { return Real{a.bits & ~layout::kSignBit}; }

}  // namespace real
