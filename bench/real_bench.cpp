// The Real operations against the same operations on double and on MPFR at
// 40 bits, over the same operand values: random signs and significands,
// exponents within 2^-40..2^40 of 1 (so that sums meet every alignment,
// shifts past the 41-bit limit included, and no product or quotient
// overflows).
#include <climits>

#include "bench/micro.h"
#include "real/real.h"

namespace bench {
namespace {

struct Operands {
  std::vector<real::Real> a = RandomReals(1, 89, 169);
  std::vector<real::Real> b = RandomReals(2, 89, 169);
  std::vector<double> da = Doubles(a);
  std::vector<double> db = Doubles(b);
  MpfrArray ma{a};
  MpfrArray mb{b};
  MpfrArray mz{1};
  std::vector<int32_t> ints;

  Operands() {
    // Integers of every length from 1 to 32 bits, either sign.
    std::mt19937_64 gen(3);
    for (size_t i = 0; i < kOperands; ++i) {
      int bits = 1 + static_cast<int>(gen() % 31);
      int64_t v = static_cast<int64_t>(gen() & ((uint64_t{1} << bits) - 1));
      ints.push_back(static_cast<int32_t>(gen() & 1 ? -v : v));
    }
  }
};

Operands& Data() {
  static Operands data;
  return data;
}

// Keeps a result alive for the compiler. A Result is kept field by field,
// in registers, as a double is: as one 16-byte object it would be stored
// to memory on every iteration, which is the harness's cost, not the
// operation's.
template <class T>
void Keep(const T& x) {
  benchmark::DoNotOptimize(x);
}
void Keep(const real::Result& r) {
  benchmark::DoNotOptimize(r.value.bits);
  benchmark::DoNotOptimize(r.fault);
}

// The three forms of a binary operation: Real, double, MPFR.
template <class RealOp, class DoubleOp, class MpfrOp>
void RegisterBinary(const std::string& name, RealOp realOp, DoubleOp doubleOp, MpfrOp mpfrOp) {
  // The operand arrays are captured as pointers, so that the loop keeps
  // them in registers and times the operation, not the reloading.
  Operands& d = Data();
  const real::Real* a = d.a.data();
  const real::Real* b = d.b.data();
  const double* da = d.da.data();
  const double* db = d.db.data();
  RegisterPairWalk(name + "/Real",
                   [a, b, realOp](size_t i, size_t j) { Keep(realOp(a[i], b[j])); });
  RegisterPairWalk(name + "/double", [da, db, doubleOp](size_t i, size_t j) {
    benchmark::DoNotOptimize(doubleOp(da[i], db[j]));
  });
  RegisterPairWalk(name + "/MPFR40", [&d, mpfrOp](size_t i, size_t j) {
    benchmark::DoNotOptimize(mpfrOp(d.mz[0], d.ma[i], d.mb[j]));
  });
}

int Sign(double x, double y) { return (x > y) - (x < y); }

}  // namespace

void RegisterRealBenchmarks() {
  using real::Real;
  RegisterBinary(
      "RealAdd", [](Real x, Real y) { return real::RealAdd(x, y); },
      [](double x, double y) { return x + y; },
      [](mpfr_ptr z, mpfr_ptr x, mpfr_ptr y) { return mpfr_add(z, x, y, MPFR_RNDN); });
  RegisterBinary(
      "RealSubtract", [](Real x, Real y) { return real::RealSubtract(x, y); },
      [](double x, double y) { return x - y; },
      [](mpfr_ptr z, mpfr_ptr x, mpfr_ptr y) { return mpfr_sub(z, x, y, MPFR_RNDN); });
  RegisterBinary(
      "RealMultiply", [](Real x, Real y) { return real::RealMultiply(x, y); },
      [](double x, double y) { return x * y; },
      [](mpfr_ptr z, mpfr_ptr x, mpfr_ptr y) { return mpfr_mul(z, x, y, MPFR_RNDN); });
  RegisterBinary(
      "RealDivide", [](Real x, Real y) { return real::RealDivide(x, y); },
      [](double x, double y) { return x / y; },
      [](mpfr_ptr z, mpfr_ptr x, mpfr_ptr y) { return mpfr_div(z, x, y, MPFR_RNDN); });
  RegisterBinary(
      "RealCompare", [](Real x, Real y) { return real::RealCompare(x, y); }, Sign,
      [](mpfr_ptr, mpfr_ptr x, mpfr_ptr y) { return mpfr_cmp(x, y); });
  RegisterBinary(
      "RealTimesTen", [](Real x, Real) { return real::RealTimesTen(x); },
      [](double x, double) { return x * 10; },
      [](mpfr_ptr z, mpfr_ptr x, mpfr_ptr) { return mpfr_mul_ui(z, x, 10, MPFR_RNDN); });

  Operands& d = Data();
  RegisterWalk("RealFromInteger/Real",
               [&d](size_t i) { benchmark::DoNotOptimize(real::RealFromInteger(d.ints[i])); });
  RegisterWalk("RealFromInteger/double",
               [&d](size_t i) { benchmark::DoNotOptimize(static_cast<double>(d.ints[i])); });
  RegisterWalk("RealFromInteger/MPFR40", [&d](size_t i) {
    benchmark::DoNotOptimize(mpfr_set_si(d.mz[0], d.ints[i], MPFR_RNDN));
  });
}

}  // namespace bench
