// SPDX-License-Identifier: MIT
// The integer implementation of the 80-bit format, operation by operation,
// and on x86-64 the same operations on the FPU. Each iteration is one
// operation on the next of 1024 prepared operand pairs (finite values of
// moderate magnitude, like the program's), so the operations are independent
// and the figures are throughput per operation. The FPU side takes and gives
// the raw fields, as the arithmetic layer does.
#include <benchmark/benchmark.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <random>
#include <vector>

#include "extended/soft_core.h"
#include "extended/x87_bits.h"

namespace {

// Times the soft functions and, on x86-64, the matching long double operations, over one shared
// operand table. Each benchmark fetches the table from Prepared before its timed loop, so building
// it is never measured, then hands each result to DoNotOptimize, without which the compiler could
// drop the work. The index wraps by masking with Count - 1 (1023 + 1 gives 0), which holds only
// while Count is a power of two.
constexpr size_t Count = 1024;  // a power of two, for the index mask

struct Operands {
  std::vector<ExtendedBits> a, b;
  std::vector<uint64_t> doubles;
  std::vector<int64_t> integers;
};

// Values with random significands and exponents within 2^-40 .. 2^40; the
// whole numbers below 2^40.
const Operands& Prepared() {
  // Built once, at the first call, and then shared. The fixed seed gives the same operands in
  // every run, so Soft and Hardware figures compare like with like; adding or reordering rng calls
  // changes all later operands.
  static const Operands operands = [] {
    std::mt19937_64 rng(0xBE7C4);
    const auto value = [&rng](int spread) {
      const uint16_t sign = (rng() & 1) != 0 ? 0x8000 : 0;
      // With spread 40 the remainder is 0 to 80, so the unbiased exponent runs from -40 to 40.
      const int exponent =
          ExtendedExponentBias + static_cast<int>(rng() % (2 * spread + 1)) - spread;
      // The format stores its leading significand bit explicitly, so bit 63 must be set for a
      // normal number; the other 63 bits stay random.
      return ExtendedBits{static_cast<uint16_t>(sign | exponent), rng() | (uint64_t{1} << 63)};
    };
    Operands o;
    for (size_t i = 0; i < Count; ++i) {
      // Magnitudes run from 2^-40 to below 2^41, so no divisor is zero and products and quotients
      // stay far from overflow and underflow.
      o.a.push_back(value(40));
      o.b.push_back(value(40));
      // The shift leaves 53 bits, which a double holds exactly; scaling by 2^-50 puts the value in
      // [0, 8).
      o.doubles.push_back(
          std::bit_cast<uint64_t>(std::ldexp(static_cast<double>(rng() >> 11), -50)));
      o.integers.push_back(static_cast<int64_t>(rng() >> 24));
    }
    // Whole-number rounding takes values in [0, 2^63).
    for (ExtendedBits& x : o.b) x.SignExponent &= 0x7FFF;
    return o;
  }();
  return operands;
}

// Op is a template argument, so each instantiation calls a function fixed at compile time. One
// Faults object is passed to every iteration and is not reset between them.
template <ExtendedBits (*Op)(ExtendedBits, ExtendedBits, soft::Faults&)>
void SoftBinary(benchmark::State& state) {
  const Operands& o = Prepared();
  size_t i = 0;
  soft::Faults f;
  for (auto _ : state) {
    benchmark::DoNotOptimize(Op(o.a[i], o.b[i], f));
    i = (i + 1) & (Count - 1);
  }
  // Makes the fault record count as used, so that updating it in the loop cannot be optimised
  // away.
  benchmark::DoNotOptimize(f);
}

void SoftToDouble(benchmark::State& state) {
  const Operands& o = Prepared();
  size_t i = 0;
  soft::Faults f;
  for (auto _ : state) {
    benchmark::DoNotOptimize(soft::ToDouble(o.a[i], f));
    i = (i + 1) & (Count - 1);
  }
  benchmark::DoNotOptimize(f);
}

void SoftFromDouble(benchmark::State& state) {
  const Operands& o = Prepared();
  size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(soft::FromDouble(o.doubles[i]));
    i = (i + 1) & (Count - 1);
  }
}

void SoftFromInteger(benchmark::State& state) {
  const Operands& o = Prepared();
  size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(soft::FromInteger(o.integers[i]));
    i = (i + 1) & (Count - 1);
  }
}

void SoftCompare(benchmark::State& state) {
  const Operands& o = Prepared();
  size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(soft::Compare(o.a[i], o.b[i]));
    i = (i + 1) & (Count - 1);
  }
}

// Reads b, not a, because only b has had its signs cleared.
void SoftRoundToWhole(benchmark::State& state) {
  const Operands& o = Prepared();
  size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(soft::RoundToWhole(o.b[i]));
    i = (i + 1) & (Count - 1);
  }
}

BENCHMARK(SoftBinary<soft::Add>)->Name("Soft/Add");
BENCHMARK(SoftBinary<soft::Subtract>)->Name("Soft/Subtract");
BENCHMARK(SoftBinary<soft::Multiply>)->Name("Soft/Multiply");
BENCHMARK(SoftBinary<soft::Divide>)->Name("Soft/Divide");
BENCHMARK(SoftToDouble)->Name("Soft/ToDouble");
BENCHMARK(SoftFromDouble)->Name("Soft/FromDouble");
BENCHMARK(SoftFromInteger)->Name("Soft/FromInteger");
BENCHMARK(SoftCompare)->Name("Soft/Compare");
BENCHMARK(SoftRoundToWhole)->Name("Soft/RoundToWhole");

#if defined(__x86_64__)

long double Hw(ExtendedBits b) {
  return ToX87(b);
}

ExtendedBits Bits(long double v) {
  return FromX87(v);
}

enum class Operation { Add, Subtract, Multiply, Divide };

// Each of the four enumerators assigns r through exactly one branch, chosen at compile time, so no
// test runs inside the timed loop; a new enumerator needs its own branch, or r is read unset.
template <Operation Op>
void HardwareBinary(benchmark::State& state) {
  const Operands& o = Prepared();
  size_t i = 0;
  for (auto _ : state) {
    const long double x = Hw(o.a[i]);
    const long double y = Hw(o.b[i]);
    long double r;
    if constexpr (Op == Operation::Add) r = x + y;
    if constexpr (Op == Operation::Subtract) r = x - y;
    if constexpr (Op == Operation::Multiply) r = x * y;
    if constexpr (Op == Operation::Divide) r = x / y;
    benchmark::DoNotOptimize(Bits(r));
    i = (i + 1) & (Count - 1);
  }
}

void HardwareToDouble(benchmark::State& state) {
  const Operands& o = Prepared();
  size_t i = 0;
  for (auto _ : state) {
    // The cast to double is the step that rounds, from a 64-bit significand to 53 bits; bit_cast
    // only reinterprets the result.
    benchmark::DoNotOptimize(std::bit_cast<uint64_t>(static_cast<double>(Hw(o.a[i]))));
    i = (i + 1) & (Count - 1);
  }
}

void HardwareFromDouble(benchmark::State& state) {
  const Operands& o = Prepared();
  size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(Bits(static_cast<long double>(std::bit_cast<double>(o.doubles[i]))));
    i = (i + 1) & (Count - 1);
  }
}

void HardwareFromInteger(benchmark::State& state) {
  const Operands& o = Prepared();
  size_t i = 0;
  for (auto _ : state) {
    // Exact for every int64_t, since the significand has 64 bits.
    benchmark::DoNotOptimize(Bits(static_cast<long double>(o.integers[i])));
    i = (i + 1) & (Count - 1);
  }
}

void HardwareCompare(benchmark::State& state) {
  const Operands& o = Prepared();
  size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(Hw(o.a[i]) < Hw(o.b[i]));
    i = (i + 1) & (Count - 1);
  }
}

void HardwareRoundToWhole(benchmark::State& state) {
  const Operands& o = Prepared();
  size_t i = 0;
  for (auto _ : state) {
    // Rounds in the current mode, by default to nearest with ties to even (2.5 gives 2), before
    // the integer cast, which alone would truncate. The cast needs the non-negative values of b.
    benchmark::DoNotOptimize(static_cast<uint64_t>(__builtin_rintl(Hw(o.b[i]))));
    i = (i + 1) & (Count - 1);
  }
}

BENCHMARK(HardwareBinary<Operation::Add>)->Name("Hardware/Add");
BENCHMARK(HardwareBinary<Operation::Subtract>)->Name("Hardware/Subtract");
BENCHMARK(HardwareBinary<Operation::Multiply>)->Name("Hardware/Multiply");
BENCHMARK(HardwareBinary<Operation::Divide>)->Name("Hardware/Divide");
BENCHMARK(HardwareToDouble)->Name("Hardware/ToDouble");
BENCHMARK(HardwareFromDouble)->Name("Hardware/FromDouble");
BENCHMARK(HardwareFromInteger)->Name("Hardware/FromInteger");
BENCHMARK(HardwareCompare)->Name("Hardware/Compare");
BENCHMARK(HardwareRoundToWhole)->Name("Hardware/RoundToWhole");

#endif

}  // namespace
