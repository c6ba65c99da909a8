// Tests for the Real number type. Every operation is held against a slow
// model written straight from the number format: exact rationals (GMP) for
// the rounded operations, and a literal step-by-step integer version of the
// 48-bit add/subtract working. Results are compared bit for bit, faults
// included.

#include "real/real.h"

#include <gmpxx.h>
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace real {
namespace {

// ---------------------------------------------------------------------------
// Model
// ---------------------------------------------------------------------------

constexpr uint64_t kMinSig = uint64_t{1} << 39;   // hidden bit
constexpr uint64_t kSigEnd = uint64_t{1} << 40;   // one past the largest
constexpr uint64_t kWorkEnd = uint64_t{1} << 48;  // 48-bit working number
constexpr uint64_t kWorkTop = uint64_t{1} << 47;
constexpr int kMaxExp = 255;

Real R(int sign, int exp, uint64_t sig) {
  return MakeReal(sig, static_cast<uint8_t>(exp), static_cast<uint8_t>(sign));
}

Real WithSig(Real a, uint64_t sig) { return R(Sign(a), Exp(a), sig); }
Real WithExp(Real a, int exp) { return R(Sign(a), exp, Sig(a)); }

const Real kZero{};
const Real kLargest = R(0, 255, kSigEnd - 1);
const Real kSmallest = R(0, 1, kMinSig);

Real Negated(Real a) { return Exp(a) != 0 ? R(Sign(a) ^ 1, Exp(a), Sig(a)) : a; }

Result Ok(Real v) {
  Result r;
  r.value = v;
  return r;
}

Result Failed(Fault f) {
  Result r;
  r.fault = f;
  return r;
}

bool WellFormed(Real r) {
  if (Exp(r) == 0) return Sig(r) == 0 && Sign(r) == 0;
  return Sig(r) >= kMinSig && Sig(r) < kSigEnd && Sign(r) <= 1;
}

mpz_class Z(uint64_t v) {
  mpz_class z(static_cast<unsigned long>(v >> 32));
  z <<= 32;
  z += static_cast<unsigned long>(v & 0xFFFFFFFFu);
  return z;
}

uint64_t U64(const mpz_class& z) {
  mpz_class hi = z >> 32;
  mpz_class lo = z - (hi << 32);
  return (uint64_t{hi.get_ui()} << 32) | lo.get_ui();
}

mpq_class Pow2(long e) {
  mpq_class q(1);
  if (e >= 0) {
    mpq_mul_2exp(q.get_mpq_t(), q.get_mpq_t(), static_cast<mp_bitcnt_t>(e));
  } else {
    mpq_div_2exp(q.get_mpq_t(), q.get_mpq_t(), static_cast<mp_bitcnt_t>(-e));
  }
  return q;
}

// The exact value m * 2^(E - 168), signed.
mpq_class Value(Real r) {
  if (Exp(r) == 0) return 0;
  mpq_class q(Z(Sig(r)));
  q *= Pow2(long{Exp(r)} - 168);
  if (Sign(r)) q = -q;
  return q;
}

// The nearest Real to q, halfway cases away from zero. With the exponent
// left unbounded, E above 255 is overflow and E below 1 is zero.
Result Nearest(const mpq_class& q) {
  const int s = sgn(q);
  if (s == 0) return Ok(kZero);
  const mpz_class num = abs(q.get_num());
  const mpz_class den = q.get_den();
  // 2^e <= num/den < 2^(e+1); e is the size difference or one less.
  long e = static_cast<long>(mpz_sizeinbase(num.get_mpz_t(), 2)) -
           static_cast<long>(mpz_sizeinbase(den.get_mpz_t(), 2));
  if (mpq_class(num, den) < Pow2(e)) --e;
  long exp = e + 129;  // m in [2^39, 2^40) means E - 168 + 39 = e
  const long shift = 168 - exp;
  mpz_class n = num;
  mpz_class d = den;
  if (shift >= 0) {
    n <<= static_cast<mp_bitcnt_t>(shift);
  } else {
    d <<= static_cast<mp_bitcnt_t>(-shift);
  }
  mpz_class m;
  mpz_class rem;
  mpz_fdiv_qr(m.get_mpz_t(), rem.get_mpz_t(), n.get_mpz_t(), d.get_mpz_t());
  if (2 * rem >= d) ++m;
  if (m == Z(kSigEnd)) {
    m = Z(kMinSig);
    ++exp;
  }
  if (exp > kMaxExp) return Failed(Fault::kOverflow);
  if (exp < 1) return Ok(kZero);
  return Ok(R(s < 0 ? 1 : 0, static_cast<int>(exp), U64(m)));
}

// The add/subtract working, step by step.
Result ModelAdd(Real a, Real b) {
  if (Exp(b) == 0) return Ok(a);
  if (Exp(a) == 0) return Ok(b);
  // The smaller exponent is the small operand; with equal exponents b is
  // the large one.
  const Real small = Exp(a) <= Exp(b) ? a : b;
  const Real large = Exp(a) <= Exp(b) ? b : a;
  const int d = Exp(large) - Exp(small);
  if (d >= 41) return Ok(large);

  const uint64_t big = Sig(large) << 8;
  const uint64_t little = (Sig(small) << 8) >> d;  // bits shifted out are lost
  int exp = Exp(large);
  int sign;
  uint64_t w;
  if (Sign(small) == Sign(large)) {
    sign = Sign(large);
    w = big + little;
    if (w >= kWorkEnd) {
      w >>= 1;
      ++exp;
    }
  } else {
    int64_t t = static_cast<int64_t>(little) - static_cast<int64_t>(big);
    if (t < 0) {
      t = -t;
      sign = Sign(large);
    } else {
      sign = Sign(small);
    }
    if (t == 0) return Ok(kZero);
    w = static_cast<uint64_t>(t);
    while ((w & kWorkTop) == 0) {
      w <<= 1;
      --exp;
      if (exp == 0) return Ok(kZero);
    }
  }
  w += 128;
  if (w >= kWorkEnd) {
    w >>= 1;
    ++exp;
  }
  // The exponent only grows after the same-sign sum, so one check at the
  // end covers both places it can pass 255.
  if (exp > kMaxExp) return Failed(Fault::kOverflow);
  return Ok(R(sign, exp, w >> 8));
}

Result ModelSubtract(Real a, Real b) { return ModelAdd(a, Negated(b)); }

Result ModelMultiply(Real a, Real b) { return Nearest(Value(a) * Value(b)); }

Result ModelDivide(Real a, Real b) {
  if (Exp(b) == 0) return Failed(Fault::kZeroDivide);
  return Nearest(Value(a) / Value(b));
}

Result ModelTimesTen(Real a) { return Nearest(Value(a) * 10); }

mpq_class TenTo(int k) {
  mpz_class p;
  mpz_ui_pow_ui(p.get_mpz_t(), 10, static_cast<unsigned long>(k));
  return mpq_class(p);
}

Real ModelTableEntry(int q) { return Nearest(TenTo(4 * q)).value; }

Real ModelPowerOfTen(int k) {
  Real p = ModelTableEntry(k / 4);
  for (int i = 0; i < k % 4; ++i) p = ModelTimesTen(p).value;
  return p;
}

Result ModelScale(Real x, int k) {
  if (k < -38 || k > 38) return Failed(Fault::kRange);
  if (k == 0) return Ok(x);
  const Real p = ModelPowerOfTen(k < 0 ? -k : k);
  return k > 0 ? ModelMultiply(x, p) : ModelDivide(x, p);
}

using Bytes = std::array<uint8_t, 6>;

Bytes ModelEncode(Real r) {
  Bytes out{};
  out[0] = Exp(r);
  for (int i = 0; i < 4; ++i) {
    out[1 + i] = static_cast<uint8_t>((Sig(r) >> (8 * i)) & 0xFF);
  }
  out[5] = static_cast<uint8_t>(((Sig(r) >> 32) & 0x7F) | (Sign(r) ? 0x80 : 0));
  return out;
}

Real ModelDecode(const Bytes& in) {
  if (in[0] == 0) return kZero;
  uint64_t sig = kMinSig;
  for (int i = 0; i < 4; ++i) sig |= uint64_t{in[1 + i]} << (8 * i);
  sig |= uint64_t{in[5] & 0x7Fu} << 32;
  return R(in[5] >> 7, in[0], sig);
}

std::string ModelHex(Real r) {
  const Bytes b = ModelEncode(r);
  std::string s = "#";
  char buf[3];
  for (uint8_t byte : b) {
    std::snprintf(buf, sizeof buf, "%02X", byte);
    s += buf;
  }
  return s;
}

// ---------------------------------------------------------------------------
// Comparison and failure messages
// ---------------------------------------------------------------------------

const char* FaultName(Fault f) {
  switch (f) {
    case Fault::kNone: return "";
    case Fault::kOverflow: return " overflow";
    case Fault::kZeroDivide: return " zero-divide";
    case Fault::kRange: return " range";
  }
  return " ?";
}

std::string Show(Real r) {
  std::string s = ModelHex(r);
  if (!WellFormed(r)) {
    s += "(malformed sign=" + std::to_string(Sign(r)) + " exp=" + std::to_string(Exp(r)) +
         " sig=" + std::to_string(Sig(r)) + ")";
  }
  return s;
}

std::string Show(const Result& r) { return Show(r.value) + FaultName(r.fault); }

bool Same(const Result& want, const Result& got) {
  return want.value == got.value && want.fault == got.fault;
}

// Empty when got is a well-formed result equal to want; otherwise a line
// naming the operands, the expected and the actual result.
std::string Mismatch(const char* op, Real a, const Real* b, const Result& want, const Result& got) {
  const bool shapeOk = WellFormed(got.value) && (got.fault == Fault::kNone || Exp(got.value) == 0);
  if (shapeOk && Same(want, got)) return "";
  std::string s = std::string(op) + " a=" + Show(a);
  if (b != nullptr) s += " b=" + Show(*b);
  s += " expected " + Show(want) + " got " + Show(got);
  if (!shapeOk) s += " (malformed result)";
  return s;
}

// Stops a random loop after a handful of reports so one fault does not
// bury the output.
class Reporter {
 public:
  explicit Reporter(uint64_t seed) : seed_(seed) {}
  // Returns false once enough failures were seen.
  bool Check(const std::string& msg) {
    if (msg.empty()) return true;
    ADD_FAILURE() << "seed " << seed_ << ": " << msg;
    return ++failures_ < 12;
  }

 private:
  uint64_t seed_;
  int failures_ = 0;
};

// ---------------------------------------------------------------------------
// Random operands
// ---------------------------------------------------------------------------

// The windows of exponents that random operands are drawn from, named by
// what they make of a result; a test aimed at an end of the range names
// its window here.
struct ExpWindow {
  int low;
  int high;
};
constexpr ExpWindow kAllExps = {1, 255};
constexpr ExpWindow kMiddleExps = {90, 160};  // a product of two stays inside the range
constexpr ExpWindow kLowExps = {1, 80};       // a product of two underflows
constexpr ExpWindow kLowestExps = {1, 40};    // over one of kHighExps, a quotient underflows
constexpr ExpWindow kHighExps = {200, 255};   // a product of two reaches the top, often past it
constexpr ExpWindow kTopExps = {249, 255};    // ten times one may overflow
// The exponent of a product or a quotient (Ea + Eb - 168 or one more,
// Ea - Eb + 128 or one more): within ten of the bottom of the range, or of
// its top.
constexpr ExpWindow kResultNearEnds[] = {{-10, 10}, {244, 264}};

// The part of [low, high] inside the exponent range.
ExpWindow InRange(int low, int high) {
  return {low > kAllExps.low ? low : kAllExps.low, high < kAllExps.high ? high : kAllExps.high};
}

class Gen {
 public:
  explicit Gen(uint64_t seed) : rng_(seed) {}

  uint64_t Bits() { return rng_(); }
  // Uniform in lo..hi inclusive.
  int Int(int lo, int hi) {
    return lo + static_cast<int>(rng_() % static_cast<uint64_t>(hi - lo + 1));
  }
  bool OneIn(int n) { return rng_() % static_cast<uint64_t>(n) == 0; }
  int Sign() { return static_cast<int>(rng_() & 1); }

  // Mostly uniform significands, with a share of values next to the
  // carry and rounding boundaries.
  uint64_t Sig() {
    static const uint64_t kEdges[] = {
        kMinSig,
        kMinSig + 1,
        kMinSig + 127,
        kMinSig + 128,
        kMinSig + 255,
        kMinSig + 256,
        kMinSig | (kMinSig >> 1),
        kSigEnd - 1,
        kSigEnd - 2,
        kSigEnd - 127,
        kSigEnd - 128,
        kSigEnd - 129,
        kSigEnd - 256,
        777472127993,  // floor(2^39.5): squares just below 2^79
        777472127994,
        kMinSig | 0x5555555555,
        kMinSig | 0x2AAAAAAAAA,
    };
    if (OneIn(4)) return kEdges[rng_() % (sizeof kEdges / sizeof kEdges[0])];
    return kMinSig | (rng_() & (kMinSig - 1));
  }

  int Exponent(ExpWindow w) { return Int(w.low, w.high); }
  Real WithExp(int exp) { return R(Sign(), exp, Sig()); }
  Real In(ExpWindow w) { return WithExp(Exponent(w)); }
  Real Any() { return OneIn(50) ? kZero : In(kAllExps); }

 private:
  std::mt19937_64 rng_;
};

// Multiplicative inverse of an odd number modulo 2^64.
uint64_t InverseOdd(uint64_t v) {
  uint64_t x = v;  // correct to 3 bits; each step doubles that
  for (int i = 0; i < 6; ++i) x *= 2 - v * x;
  return x;
}

int BitLength(uint64_t v) {
  int n = 0;
  while (v != 0) {
    ++n;
    v >>= 1;
  }
  return n;
}

// The Real next towards zero from a nonzero r (r itself is not the
// smallest).
Real NextTowardZero(Real r) {
  if (Sig(r) == kMinSig) return R(Sign(r), Exp(r) - 1, kSigEnd - 1);
  return R(Sign(r), Exp(r), Sig(r) - 1);
}

// Builds a Real holding q exactly; the test fails if q does not fit.
Real Exact(const mpq_class& q) {
  const Result r = Nearest(q);
  EXPECT_EQ(r.fault, Fault::kNone) << q;
  EXPECT_EQ(Value(r.value), q) << "not a Real: " << q;
  return r.value;
}

// ---------------------------------------------------------------------------
// The model checked against hand-worked values
// ---------------------------------------------------------------------------

TEST(RealModel, HandWorkedValues) {
  EXPECT_EQ(Nearest(1).value, R(0, 129, kMinSig));
  EXPECT_EQ(Nearest(2).value, R(0, 130, kMinSig));
  EXPECT_EQ(Nearest(10).value, R(0, 132, kMinSig | (kMinSig >> 2)));
  EXPECT_EQ(Exp(Nearest(100).value), 135);
  EXPECT_EQ(Nearest(mpq_class(1, 3)).value, R(0, 127, 733007751851));
  EXPECT_EQ(Value(kSmallest), Pow2(-128));
  EXPECT_EQ(Value(kLargest), (2 - Pow2(-39)) * Pow2(126));
  EXPECT_EQ(ModelHex(Nearest(1).value), "#810000000000");
  EXPECT_EQ(ModelHex(Nearest(10).value), "#840000000020");
  EXPECT_EQ(ModelHex(kZero), "#000000000000");
  // Chained powers of ten that miss the nearest Real by one unit (worked
  // independently with exact fractions).
  EXPECT_EQ(Sig(ModelPowerOfTen(22)), 582076609134u);
  EXPECT_EQ(Sig(Nearest(TenTo(22)).value), 582076609135u);
}

// ---------------------------------------------------------------------------
// Integers
// ---------------------------------------------------------------------------

TEST(RealFromInteger, ExactForNamedValues) {
  const int32_t kCases[] = {0,
                            1,
                            -1,
                            2,
                            10,
                            32767,
                            -32768,
                            65536,
                            -65537,
                            1000000,
                            std::numeric_limits<int32_t>::min(),
                            std::numeric_limits<int32_t>::max()};
  for (int32_t v : kCases) {
    const Real got = RealFromInteger(v);
    EXPECT_TRUE(WellFormed(got)) << v << " " << Show(got);
    EXPECT_EQ(Value(got), mpq_class(static_cast<long>(v))) << v << " " << Show(got);
  }
  EXPECT_EQ(RealFromInteger(0), kZero);
  EXPECT_EQ(RealFromInteger(-1), R(1, 129, kMinSig));
  EXPECT_EQ(RealFromInteger(std::numeric_limits<int32_t>::min()), R(1, 160, kMinSig));
}

TEST(RealFromInteger, RandomValuesAreExact) {
  const uint64_t seed = 11;
  Gen g(seed);
  Reporter rep(seed);
  for (int i = 0; i < 20000; ++i) {
    // Spread the magnitudes over all bit lengths.
    const int bits = g.Int(0, 31);
    int64_t v = static_cast<int64_t>(g.Bits() & ((uint64_t{1} << bits) - 1));
    if (g.Sign()) v = -v - 1;  // reaches -2^31
    const int32_t x = static_cast<int32_t>(v);
    const Real got = RealFromInteger(x);
    const Real want = Nearest(mpq_class(static_cast<long>(x))).value;
    if (!rep.Check(got == want && Value(want) == mpq_class(static_cast<long>(x))
                       ? ""
                       : "from-integer " + std::to_string(x) + " expected " + Show(want) + " got " +
                             Show(got)))
      break;
  }
}

// ---------------------------------------------------------------------------
// Named arithmetic cases
// ---------------------------------------------------------------------------

enum class Op { kAdd, kSub, kMul, kDiv };

const char* OpName(Op op) {
  switch (op) {
    case Op::kAdd: return "add";
    case Op::kSub: return "sub";
    case Op::kMul: return "mul";
    case Op::kDiv: return "div";
  }
  return "?";
}

Result Apply(Op op, Real a, Real b) {
  switch (op) {
    case Op::kAdd: return RealAdd(a, b);
    case Op::kSub: return RealSubtract(a, b);
    case Op::kMul: return RealMultiply(a, b);
    case Op::kDiv: return RealDivide(a, b);
  }
  return {};
}

Result ApplyModel(Op op, Real a, Real b) {
  switch (op) {
    case Op::kAdd: return ModelAdd(a, b);
    case Op::kSub: return ModelSubtract(a, b);
    case Op::kMul: return ModelMultiply(a, b);
    case Op::kDiv: return ModelDivide(a, b);
  }
  return {};
}

struct NamedCase {
  const char* name;
  Op op;
  Real a;
  Real b;
  Result want;
};

TEST(RealArithmetic, NamedCases) {
  const Real one = R(0, 129, kMinSig);
  const Real two = R(0, 130, kMinSig);
  const Real x = R(1, 140, 0x9876543210);
  // (2^41 - 1) * 2^38 split into two 40-bit significands: the product is
  // exactly halfway and rounds up into the next binade.
  const uint64_t tieA = uint64_t{164511353} << 12;
  const uint64_t tieB = uint64_t{13367} << 26;

  const std::vector<NamedCase> cases = {
      {"10.5 - 10.25", Op::kSub, Exact(mpq_class(21, 2)), Exact(mpq_class(41, 4)),
       Ok(Exact(mpq_class(1, 4)))},
      {"1 / 3", Op::kDiv, one, Exact(3), Ok(R(0, 127, 733007751851))},
      {"1 - (1 + 1025 * 2^-39) * 2^-12 keeps 1 - 2^-12", Op::kSub, one,
       R(0, 129 - 12, kMinSig + 1025), Ok(Exact(1 - Pow2(-12)))},
      {"largest + largest", Op::kAdd, kLargest, kLargest, Failed(Fault::kOverflow)},
      {"largest - (-largest)", Op::kSub, kLargest, Negated(kLargest), Failed(Fault::kOverflow)},
      {"largest + half unit: rounding carry overflows", Op::kAdd, kLargest, R(0, 255 - 40, kMinSig),
       Failed(Fault::kOverflow)},
      {"largest + under a half unit, 41 apart", Op::kAdd, kLargest, R(0, 255 - 41, kSigEnd - 1),
       Ok(kLargest)},
      {"largest * 2", Op::kMul, kLargest, two, Failed(Fault::kOverflow)},
      {"largest / smallest", Op::kDiv, kLargest, kSmallest, Failed(Fault::kOverflow)},
      {"smallest / 2", Op::kDiv, kSmallest, two, Ok(kZero)},
      {"-smallest / 2", Op::kDiv, Negated(kSmallest), two, Ok(kZero)},
      {"smallest * smallest", Op::kMul, kSmallest, kSmallest, Ok(kZero)},
      {"smallest * -smallest", Op::kMul, kSmallest, Negated(kSmallest), Ok(kZero)},
      {"smallest / largest", Op::kDiv, kSmallest, kLargest, Ok(kZero)},
      {"x - x", Op::kSub, x, x, Ok(kZero)},
      {"x + -x", Op::kAdd, x, Negated(x), Ok(kZero)},
      {"cancel below the smallest", Op::kSub, R(0, 1, kMinSig + 1), kSmallest, Ok(kZero)},
      {"cancel onto the smallest exponent", Op::kSub, R(0, 2, kSigEnd - 1), R(0, 2, kMinSig),
       Ok(R(0, 1, kSigEnd - 2))},
      {"cancel onto the smallest exponent, negative", Op::kAdd, R(1, 2, kSigEnd - 1),
       R(0, 1, kSigEnd - 1), Ok(R(1, 1, kSigEnd - 1))},
      {"cancel below the smallest, negative", Op::kAdd, R(1, 2, kMinSig), R(0, 1, kSigEnd - 1),
       Ok(kZero)},
      {"0 + x", Op::kAdd, kZero, x, Ok(x)},
      {"x + 0", Op::kAdd, x, kZero, Ok(x)},
      {"0 - x", Op::kSub, kZero, x, Ok(Negated(x))},
      {"x - 0", Op::kSub, x, kZero, Ok(x)},
      {"0 - 0", Op::kSub, kZero, kZero, Ok(kZero)},
      {"-x - 0", Op::kSub, Negated(x), kZero, Ok(Negated(x))},
      {"0 - -x", Op::kSub, kZero, Negated(x), Ok(x)},
      {"0 + -x", Op::kAdd, kZero, Negated(x), Ok(Negated(x))},
      {"0 * x", Op::kMul, kZero, x, Ok(kZero)},
      {"x * 0", Op::kMul, x, kZero, Ok(kZero)},
      {"0 / x", Op::kDiv, kZero, x, Ok(kZero)},
      {"x / 0", Op::kDiv, x, kZero, Failed(Fault::kZeroDivide)},
      {"0 / 0", Op::kDiv, kZero, kZero, Failed(Fault::kZeroDivide)},
      {"tie rounds up onto the smallest", Op::kMul, R(0, 64, tieA), R(1, 65, tieB),
       Ok(R(1, 1, kMinSig))},
      {"tie one binade lower is zero", Op::kMul, R(0, 64, tieA), R(1, 64, tieB), Ok(kZero)},
      {"tie rounds up onto the largest exponent", Op::kMul, R(1, 200, tieA), R(1, 183, tieB),
       Ok(R(0, 255, kMinSig))},
      {"tie rounds up past the largest exponent", Op::kMul, R(0, 200, tieA), R(0, 184, tieB),
       Failed(Fault::kOverflow)},
  };
  for (const NamedCase& c : cases) {
    SCOPED_TRACE(c.name);
    // The expectation is worked by hand; the model must agree with it too.
    EXPECT_EQ(Mismatch("model", c.a, &c.b, c.want, ApplyModel(c.op, c.a, c.b)), "");
    EXPECT_EQ(Mismatch(OpName(c.op), c.a, &c.b, c.want, Apply(c.op, c.a, c.b)), "");
  }
}

// The add/subtract working drops the small operand's low bits before
// rounding, so with opposite signs it can miss the nearest Real.
TEST(RealArithmetic, SubtractionIsNotRoundToNearest) {
  const Real one = R(0, 129, kMinSig);
  const Real y = R(0, 117, kMinSig + 1025);
  const mpq_class exact = Value(one) - Value(y);
  const Real nearest = Nearest(exact).value;
  const Real got = RealSubtract(one, y).value;
  EXPECT_EQ(Value(got), 1 - Pow2(-12)) << Show(got);
  EXPECT_EQ(nearest, R(0, 128, kSigEnd - (uint64_t{1} << 28) - 1));
  EXPECT_EQ(NextTowardZero(got), nearest);
}

struct DivideByHundred {
  mpq_class dividend;
  double quotient;
  bool exact;
};

TEST(RealArithmetic, HalvesDividedByHundred) {
  const std::vector<DivideByHundred> cases = {
      {mpq_class(507, 2), 2.5349999999998545, false},
      {mpq_class(2469, 2), 12.345000000001164, false},
      {mpq_class(2471, 2), 12.354999999995925, false},
      {mpq_class(2475, 2), 12.375, true},
      {mpq_class(25, 2), 0.125, true},
      {mpq_class(1, 2), 0.005000000000002558, false},
  };
  const Real hundred = RealFromInteger(100);
  for (const DivideByHundred& c : cases) {
    SCOPED_TRACE(c.dividend.get_str());
    const Real a = Exact(c.dividend);
    const Result got = RealDivide(a, hundred);
    EXPECT_EQ(Mismatch("div", a, &hundred, ModelDivide(a, hundred), got), "");
    EXPECT_EQ(RealToDouble(got.value), c.quotient);
    EXPECT_EQ(Value(got.value) == c.dividend / 100, c.exact);
  }
  // 253.5 / 100 lands below 2.535, not on it.
  EXPECT_LT(RealToDouble(RealDivide(Exact(mpq_class(507, 2)), hundred).value), 2.535);
}

// ---------------------------------------------------------------------------
// Add and subtract against the step model, every exponent difference
// ---------------------------------------------------------------------------

// Operands with exponents d apart, anywhere in the exponent range, with a
// share of near-cancelling significands and of exponents at the ends.
void AddSubOperands(Gen& g, int d, int i, Real* a, Real* b) {
  int hi;
  switch (i % 8) {
    case 0: hi = 255 - g.Int(0, 2); break;
    case 1: hi = 1 + d + g.Int(0, 2); break;
    default: hi = g.Int(1 + d, 255); break;
  }
  Real large = g.WithExp(hi);
  Real small = g.WithExp(hi - d);
  if (i % 5 == 0 && d <= 1) {
    // Significands that cancel down to a few bits.
    const int k = g.Int(0, 39);
    const uint64_t r1 = g.Bits() & ((uint64_t{1} << k) - 1);
    const uint64_t r2 = g.Bits() & ((uint64_t{1} << k) - 1);
    if (d == 0) {
      large = WithSig(large, kMinSig | (g.Bits() & (kMinSig - 1)));
      const uint64_t s = Sig(large) + r1 - r2;
      small = WithSig(small, s < kMinSig ? kMinSig : s >= kSigEnd ? kSigEnd - 1 : s);
    } else {
      large = WithSig(large, kMinSig + (r1 & (kMinSig - 1)));
      small = WithSig(small, kSigEnd - 1 - (r2 & (kMinSig - 1)));
    }
  }
  if (g.Sign()) {
    *a = large;
    *b = small;
  } else {
    *a = small;
    *b = large;
  }
  if (i % 97 == 3) *(g.Sign() ? a : b) = kZero;
}

TEST(RealAddSubtract, MatchesStepModelForEveryExponentDifference) {
  for (int d = 0; d <= 45; ++d) {
    const uint64_t seed = 1000 + static_cast<uint64_t>(d);
    Gen g(seed);
    Reporter rep(seed);
    for (int i = 0; i < 1500; ++i) {
      Real a, b;
      AddSubOperands(g, d, i, &a, &b);
      if (!rep.Check(Mismatch("add", a, &b, ModelAdd(a, b), RealAdd(a, b)))) break;
      if (!rep.Check(Mismatch("sub", a, &b, ModelSubtract(a, b), RealSubtract(a, b)))) break;
    }
  }
}

// Where no bits are dropped (d <= 8) and where the signs agree (the drop and
// the +128 compose into one floor), the working gives exactly the nearest
// Real with ties away. Opposite signs are held to this only well above the
// bottom exponent, where the normalisation cannot run into exponent 0.
TEST(RealAddSubtract, RoundsToNearestWhereNoBitsAreLost) {
  const uint64_t seed = 77;
  Gen g(seed);
  Reporter rep(seed);
  for (int i = 0; i < 40000; ++i) {
    const int d = g.Int(0, 45);
    Real a, b;
    AddSubOperands(g, d, i, &a, &b);
    const bool sameSign = Sign(a) == Sign(b);
    if (!sameSign && (d > 8 || Exp(a) < 60 || Exp(b) < 60)) continue;
    const Result nearest = Nearest(Value(a) + Value(b));
    if (!rep.Check(Mismatch("model add vs nearest", a, &b, nearest, ModelAdd(a, b)))) break;
    if (!rep.Check(Mismatch("add vs nearest", a, &b, nearest, RealAdd(a, b)))) break;
  }
}

// ---------------------------------------------------------------------------
// Multiply and divide against exact rationals
// ---------------------------------------------------------------------------

TEST(RealMultiply, MatchesNearestProduct) {
  const uint64_t seed = 2024;
  Gen g(seed);
  Reporter rep(seed);
  for (int i = 0; i < 60000; ++i) {
    Real a, b;
    if (i % 3 == 0) {
      a = g.Any();
      b = g.Any();
    } else {
      // Exponent sums that put the product near the bottom or the top.
      const ExpWindow e = kResultNearEnds[i % 3 - 1];
      const int sum = g.Int(e.low + 168, e.high + 168);
      const int ea = g.Exponent(InRange(sum - 255, sum - 1));
      a = g.WithExp(ea);
      b = g.WithExp(sum - ea);
    }
    if (!rep.Check(Mismatch("mul", a, &b, ModelMultiply(a, b), RealMultiply(a, b)))) break;
  }
}

TEST(RealDivide, MatchesNearestQuotient) {
  const uint64_t seed = 4048;
  Gen g(seed);
  Reporter rep(seed);
  for (int i = 0; i < 60000; ++i) {
    Real a, b;
    if (i % 3 == 0) {
      a = g.Any();
      b = g.Any();
    } else {
      // Exponent differences that put the quotient near the bottom or the top.
      const ExpWindow e = kResultNearEnds[i % 3 - 1];
      const int diff = g.Int(e.low - 128, e.high - 128);
      const int eb = g.Exponent(InRange(1 - diff, 255 - diff));
      a = g.WithExp(eb + diff);
      b = g.WithExp(eb);
    }
    if (!rep.Check(Mismatch("div", a, &b, ModelDivide(a, b), RealDivide(a, b)))) break;
  }
}

TEST(RealTimesTen, MatchesNearestProduct) {
  const uint64_t seed = 10;
  Gen g(seed);
  Reporter rep(seed);
  const Real ten = RealFromInteger(10);
  for (int i = 0; i < 20000; ++i) {
    const Real a = i % 4 == 0 ? g.In(kTopExps) : g.Any();
    const Result want = ModelTimesTen(a);
    if (!rep.Check(Mismatch("times-ten", a, nullptr, want, RealTimesTen(a)))) break;
    if (!rep.Check(Mismatch("mul 10", a, &ten, want, RealMultiply(a, ten)))) break;
  }
}

// Products whose exact value lies exactly halfway between two Reals: the odd
// part p * q of the product has 41 bits, so one bit too many for the
// significand, and it is set.
TEST(RealMultiply, ExactTiesRoundAwayFromZero) {
  const uint64_t seed = 5;
  Gen g(seed);
  Reporter rep(seed);
  for (int i = 0; i < 5000; ++i) {
    const int qbits = g.Int(2, 39);
    const uint64_t q =
        (uint64_t{1} << (qbits - 1)) | (g.Bits() & ((uint64_t{1} << (qbits - 1)) - 1)) | 1;
    // p odd with 2^40 <= p * q < 2^41.
    const uint64_t plo = ((uint64_t{1} << 40) + q - 1) / q;
    const uint64_t phi = ((uint64_t{1} << 41) - 1) / q;
    if (phi < plo) continue;
    uint64_t p = plo + g.Bits() % (phi - plo + 1);
    if ((p & 1) == 0) p = p + 1 <= phi ? p + 1 : p - 1;
    if (p < plo || (p & 1) == 0) continue;
    const uint64_t ma = p << (40 - BitLength(p));
    const uint64_t mb = q << (40 - BitLength(q));
    const Real a = R(g.Sign(), g.Exponent(kMiddleExps), ma);
    const Real b = R(g.Sign(), g.Exponent(kMiddleExps), mb);
    const Result got = RealMultiply(a, b);
    if (!rep.Check(Mismatch("mul tie", a, &b, ModelMultiply(a, b), got))) break;
    if (Exp(got.value) == 0) continue;
    // The result and its neighbour towards zero are equally far from the
    // exact product, and the result is the one further from zero.
    const mpq_class exact = abs(Value(a) * Value(b));
    const mpq_class up = abs(Value(got.value));
    const mpq_class down = abs(Value(NextTowardZero(got.value)));
    const bool tieAway =
        up - exact == exact - down && up > exact && Sign(got.value) == (Sign(a) ^ Sign(b));
    if (!rep.Check(tieAway ? ""
                           : "mul tie a=" + Show(a) + " b=" + Show(b) + " got " + Show(got) +
                                 " is not the far side of a tie"))
      break;
  }
}

// Products a hair either side of halfway: a * b = T * 2^k + 2^(k-1) + rho
// for small rho, with k the number of dropped bits (39 or 40). Built by
// solving for ma modulo 2^k with mb odd.
TEST(RealMultiply, NearTiesRoundByTheRemainder) {
  const uint64_t seed = 6;
  Gen g(seed);
  Reporter rep(seed);
  int tested = 0;
  for (int i = 0; i < 20000; ++i) {
    const uint64_t mb = kMinSig | (g.Bits() & (kMinSig - 1)) | 1;
    const int k = g.OneIn(2) ? 39 : 40;
    const int64_t rho = g.Int(-3, 3);
    const uint64_t mask = (uint64_t{1} << k) - 1;
    const uint64_t target = ((uint64_t{1} << (k - 1)) + static_cast<uint64_t>(rho)) & mask;
    uint64_t ma = (target * InverseOdd(mb)) & mask;
    if (k == 39) ma |= kMinSig;
    if (ma < kMinSig || ma >= kSigEnd) continue;
    const mpz_class prod = Z(ma) * Z(mb);
    const bool wide = prod >= (mpz_class(1) << 79);
    if (wide != (k == 40)) continue;
    ++tested;
    const Real a = R(g.Sign(), g.Exponent(kMiddleExps), ma);
    const Real b = R(g.Sign(), g.Exponent(kMiddleExps), mb);
    const Result got = RealMultiply(a, b);
    if (!rep.Check(Mismatch("mul near tie", a, &b, ModelMultiply(a, b), got))) break;
    uint64_t wantSig = U64(prod >> static_cast<mp_bitcnt_t>(k)) + (rho >= 0 ? 1 : 0);
    if (wantSig == kSigEnd) wantSig = kMinSig;
    if (!rep.Check(Sig(got.value) == wantSig ? ""
                                             : "mul near tie rho=" + std::to_string(rho) + " a=" +
                                                   Show(a) + " b=" + Show(b) + " got " + Show(got)))
      break;
  }
  EXPECT_GT(tested, 2000);
}

// A quotient of two Reals is never exactly halfway: if it is a dyadic
// rational its odd part divides the dividend's, so it fits in 40 bits.
// Instead this builds quotients a hair either side of halfway,
// ma / mb = (X + 1/2 - rho / (2 mb)) * 2^-(s-1) with s = 40 or 41, by
// choosing 2X + 1 = rho / mb modulo 2^s.
TEST(RealDivide, NearTiesRoundByTheRemainder) {
  const uint64_t seed = 8;
  Gen g(seed);
  Reporter rep(seed);
  int tested = 0;
  const int64_t kRhos[] = {-3, -1, 1, 3};
  for (int i = 0; i < 40000; ++i) {
    const uint64_t mb = kMinSig | (g.Bits() & (kMinSig - 1)) | 1;
    const int s = g.OneIn(2) ? 40 : 41;
    const int64_t rho = kRhos[g.Int(0, 3)];
    const uint64_t mask = (uint64_t{1} << s) - 1;
    uint64_t odd = (static_cast<uint64_t>(rho) * InverseOdd(mb)) & mask;
    if (s == 40) odd |= uint64_t{1} << 40;
    if (odd < (uint64_t{1} << 40)) continue;  // 2X + 1 must have 41 bits
    const mpz_class t = Z(odd) * Z(mb) - rho;
    const uint64_t ma = U64(t >> static_cast<mp_bitcnt_t>(s));
    if ((t & mpz_class(Z(mask))) != 0 || ma < kMinSig || ma >= kSigEnd) continue;
    ++tested;
    const int eb = g.Int(60, 200);
    const Real a = R(g.Sign(), eb + g.Int(-20, 20), ma);
    const Real b = R(g.Sign(), eb, mb);
    const Result got = RealDivide(a, b);
    if (!rep.Check(Mismatch("div near tie", a, &b, ModelDivide(a, b), got))) break;
    const uint64_t x = odd >> 1;
    const uint64_t wantSig = rho > 0 ? x : x + 1;
    if (!rep.Check(Sig(got.value) == wantSig ? ""
                                             : "div near tie rho=" + std::to_string(rho) + " a=" +
                                                   Show(a) + " b=" + Show(b) + " got " + Show(got)))
      break;
  }
  EXPECT_GT(tested, 2000);
}

// ---------------------------------------------------------------------------
// Compare and magnitude
// ---------------------------------------------------------------------------

struct CompareCase {
  Real a;
  Real b;
  Order want;
};

TEST(RealCompare, NamedCases) {
  const Real one = R(0, 129, kMinSig);
  const Real two = R(0, 130, kMinSig);
  const Real justUnderTwo = R(0, 129, kSigEnd - 1);
  const Real y = R(0, 130, kMinSig + 1);
  const std::vector<CompareCase> cases = {
      {kZero, kZero, Order::kEqual},
      {Negated(one), kZero, Order::kLess},
      {kZero, Negated(one), Order::kGreater},
      {one, kZero, Order::kGreater},
      {kZero, kSmallest, Order::kLess},
      {Negated(kSmallest), kZero, Order::kLess},
      {Negated(one), one, Order::kLess},
      {one, Negated(one), Order::kGreater},
      {one, two, Order::kLess},
      {two, one, Order::kGreater},
      {Negated(two), Negated(one), Order::kLess},
      {Negated(one), Negated(two), Order::kGreater},
      {justUnderTwo, two, Order::kLess},
      {Negated(justUnderTwo), Negated(two), Order::kGreater},
      {y, two, Order::kGreater},
      {Negated(y), Negated(two), Order::kLess},
      {y, y, Order::kEqual},
      {Negated(y), Negated(y), Order::kEqual},
      {kSmallest, kLargest, Order::kLess},
      {Negated(kLargest), kSmallest, Order::kLess},
      {Negated(kLargest), Negated(kSmallest), Order::kLess},
      {kLargest, Negated(kLargest), Order::kGreater},
  };
  for (const CompareCase& c : cases) {
    EXPECT_EQ(RealCompare(c.a, c.b), c.want) << Show(c.a) << " vs " << Show(c.b);
  }
}

TEST(RealCompare, RandomPairsMatchExactOrder) {
  const uint64_t seed = 31;
  Gen g(seed);
  Reporter rep(seed);
  for (int i = 0; i < 50000; ++i) {
    const Real a = g.Any();
    Real b;
    switch (i % 4) {
      case 0: b = g.Any(); break;
      case 1: b = g.OneIn(2) ? a : Negated(a); break;
      case 2: b = R(g.Sign(), Exp(a) == 0 ? 1 : Exp(a), g.Sig()); break;
      default:
        b = R(Sign(a), Exp(a) == 0 ? 1 : Exp(a), Sig(a) + (Sig(a) + 1 < kSigEnd ? 1 : 0));
        break;
    }
    if (Exp(b) != 0 && Sig(b) < kMinSig) b = WithSig(b, kMinSig);
    const int c = cmp(Value(a), Value(b));
    const Order want = c < 0 ? Order::kLess : c > 0 ? Order::kGreater : Order::kEqual;
    const Order got = RealCompare(a, b);
    if (!rep.Check(got == want ? ""
                               : "compare a=" + Show(a) + " b=" + Show(b) + " expected " +
                                     std::to_string(static_cast<int>(want)) + " got " +
                                     std::to_string(static_cast<int>(got))))
      break;
    const Real mag = RealMagnitude(a);
    const Real wantMag = R(0, Exp(a), Sig(a));
    if (!rep.Check(mag == wantMag ? "" : "magnitude a=" + Show(a) + " got " + Show(mag))) break;
  }
  EXPECT_EQ(RealMagnitude(kZero), kZero);
}

// ---------------------------------------------------------------------------
// Powers of ten and scaling
// ---------------------------------------------------------------------------

TEST(PowerOfTen, TableEntriesAreNearestToPowersOfTenThousand) {
  for (int q = 0; q < 10; ++q) {
    const Real got = PowerOfTen(4 * q);
    const Result want = Nearest(TenTo(4 * q));
    EXPECT_EQ(want.fault, Fault::kNone);
    EXPECT_EQ(got, want.value) << "10^" << 4 * q << " got " << Show(got) << " expected "
                               << Show(want.value);
  }
}

TEST(PowerOfTen, EveryPowerIsTheTableThenTimesTenChain) {
  for (int k = 0; k <= 38; ++k) {
    const Real got = PowerOfTen(k);
    const Real want = ModelPowerOfTen(k);
    EXPECT_EQ(got, want) << "10^" << k << " got " << Show(got) << " expected " << Show(want);
  }
  // The chain misses the nearest Real here; these catch a direct rounding of
  // 10^k in place of the chain.
  for (int k : {22, 30, 35}) {
    EXPECT_NE(PowerOfTen(k), Nearest(TenTo(k)).value) << "10^" << k;
  }
}

TEST(PowerOfTen, ExactUpToTenToTheSeventeenth) {
  for (int k = 0; k <= 17; ++k) {
    EXPECT_EQ(Value(PowerOfTen(k)), TenTo(k)) << "10^" << k << " " << Show(PowerOfTen(k));
  }
  // 5^18 needs 42 bits.
  EXPECT_NE(Value(PowerOfTen(18)), TenTo(18));
}

TEST(ScaleByPowerOfTen, RangeIdentityAndOverflow) {
  const Real one = R(0, 129, kMinSig);
  const Real x = R(1, 100, 0xABCDEF0123);
  for (int k : {39, -39, 40, -40, 1000, -1000}) {
    EXPECT_EQ(Mismatch("scale", one, nullptr, Failed(Fault::kRange), ScaleByPowerOfTen(one, k)), "")
        << "k=" << k;
    EXPECT_EQ(Mismatch("scale", kZero, nullptr, Failed(Fault::kRange), ScaleByPowerOfTen(kZero, k)),
              "")
        << "k=" << k;
  }
  for (Real v : {kZero, one, x, kLargest, kSmallest, Negated(kLargest)}) {
    EXPECT_EQ(Mismatch("scale 0", v, nullptr, Ok(v), ScaleByPowerOfTen(v, 0)), "");
  }
  EXPECT_EQ(Mismatch("scale 38", kLargest, nullptr, Failed(Fault::kOverflow),
                     ScaleByPowerOfTen(kLargest, 38)),
            "");
  EXPECT_EQ(Mismatch("scale 38", Negated(one), nullptr, Ok(Negated(ModelPowerOfTen(38))),
                     ScaleByPowerOfTen(Negated(one), 38)),
            "");
  EXPECT_EQ(Mismatch("scale -38", kSmallest, nullptr, Ok(kZero), ScaleByPowerOfTen(kSmallest, -38)),
            "");
  // 1e-38 is still above the smallest Real.
  EXPECT_EQ(Mismatch("scale -38", one, nullptr, ModelDivide(one, ModelPowerOfTen(38)),
                     ScaleByPowerOfTen(one, -38)),
            "");
}

TEST(ScaleByPowerOfTen, MatchesModel) {
  const uint64_t seed = 38;
  Gen g(seed);
  Reporter rep(seed);
  for (int i = 0; i < 20000; ++i) {
    const Real x = g.Any();
    const int k = g.Int(-40, 40);
    const std::string op = "scale k=" + std::to_string(k);
    if (!rep.Check(Mismatch(op.c_str(), x, nullptr, ModelScale(x, k), ScaleByPowerOfTen(x, k))))
      break;
  }
}

// ---------------------------------------------------------------------------
// Stored form
// ---------------------------------------------------------------------------

Bytes Encode(Real r) {
  Bytes b{};
  EncodeReal(r, b.data());
  return b;
}

TEST(StoredForm, NamedValues) {
  struct Case {
    Real r;
    const char* hex;
  };
  const Case cases[] = {
      {R(0, 129, kMinSig), "#810000000000"},
      {R(0, 132, kMinSig | (kMinSig >> 2)), "#840000000020"},
      {kZero, "#000000000000"},
      {R(1, 129, kMinSig), "#810000000080"},
      {R(1, 255, kSigEnd - 1), "#FFFFFFFFFFFF"},
      {R(0, 1, kMinSig | 0x0102030405), "#010504030201"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ModelHex(c.r), c.hex);
    EXPECT_EQ(RealHex(c.r), c.hex);
    EXPECT_EQ(DecodeReal(Encode(c.r).data()), c.r) << c.hex;
  }
  EXPECT_EQ(RealHex(RealFromInteger(1)), "#810000000000");
  EXPECT_EQ(RealHex(RealFromInteger(10)), "#840000000020");
}

TEST(StoredForm, ZeroExponentDecodesToZero) {
  const Bytes garbage[] = {
      {0x00, 0xFF, 0x12, 0x34, 0x56, 0xFF},
      {0x00, 0x00, 0x00, 0x00, 0x00, 0x80},
      {0x00, 0xAA, 0x55, 0xAA, 0x55, 0x7F},
  };
  for (const Bytes& b : garbage) {
    const Real r = DecodeReal(b.data());
    EXPECT_EQ(r, kZero) << Show(r);
  }
}

TEST(StoredForm, RoundTripsRandomRealsAndBytes) {
  const uint64_t seed = 6;
  Gen g(seed);
  Reporter rep(seed);
  for (int i = 0; i < 20000; ++i) {
    const Real r = g.Any();
    const Bytes enc = Encode(r);
    const Bytes want = ModelEncode(r);
    std::string msg;
    if (enc != want) msg += " encode differs";
    if (DecodeReal(want.data()) != r) msg += " decode differs";
    if (RealHex(r) != ModelHex(r)) msg += " hex " + RealHex(r);
    const double d = RealToDouble(r);
    const double wantD = Exp(r) == 0 ? 0.0
                                     : (Sign(r) ? -1.0 : 1.0) *
                                           std::ldexp(static_cast<double>(Sig(r)), Exp(r) - 168);
    if (d != wantD) msg += " double differs";
    if (!rep.Check(msg.empty() ? "" : "stored form of " + Show(r) + ":" + msg)) break;

    // Any six bytes with a nonzero exponent are a Real, and re-encode the same.
    Bytes raw;
    const uint64_t bits = g.Bits();
    for (int j = 0; j < 6; ++j) raw[j] = static_cast<uint8_t>(bits >> (8 * j));
    if (raw[0] == 0) raw[0] = 1;
    const Real dec = DecodeReal(raw.data());
    if (!rep.Check(dec == ModelDecode(raw) && Encode(dec) == raw
                       ? ""
                       : "decode of " + ModelHex(ModelDecode(raw)) + " got " + Show(dec)))
      break;
  }
}

// ---------------------------------------------------------------------------
// No negative zero anywhere
// ---------------------------------------------------------------------------

// Results that come out zero by cancellation, underflow, a zero operand or a
// fault, with negative operands throughout.
TEST(RealArithmetic, ZeroResultsAreTheOneZero) {
  const uint64_t seed = 0;
  Gen g(seed);
  Reporter rep(seed);
  for (int i = 0; i < 20000; ++i) {
    Real a = g.In(kAllExps);
    a = R(1, Exp(a), Sig(a));
    Real b;
    Op op;
    switch (i % 6) {
      case 0:
        b = a;
        op = Op::kSub;
        break;
      case 1:
        b = Negated(a);
        op = Op::kAdd;
        break;
      case 2:
        a = WithExp(a, g.Exponent(kLowExps));
        b = g.In(kLowExps);
        op = Op::kMul;
        break;
      case 3:
        a = WithExp(a, g.Exponent(kLowestExps));
        b = g.In(kHighExps);
        op = Op::kDiv;
        break;
      case 4:
        b = kZero;
        op = g.OneIn(2) ? Op::kMul : Op::kDiv;
        break;
      default:
        a = WithExp(a, g.Exponent(kHighExps));
        b = g.In(kHighExps);
        op = Op::kMul;
        break;
    }
    if (!rep.Check(Mismatch(OpName(op), a, &b, ApplyModel(op, a, b), Apply(op, a, b)))) break;
    if (op == Op::kMul && !rep.Check(Mismatch("mul", b, &a, ApplyModel(op, b, a), Apply(op, b, a))))
      break;
  }
}

}  // namespace
}  // namespace real
