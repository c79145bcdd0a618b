// SPDX-License-Identifier: MIT
// The integer implementation of the 80-bit format against the x87 FPU, which
// computes in that very format. First tables of exact cases, each named by
// the edge it guards, with results worked out by hand from the format's
// definition (and checked against the FPU too); then a randomized sweep per
// operation, comparing result bits and faults with the FPU's, with operands
// biased toward the cases where rounding is hard.
#include "extended/soft_core.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cfenv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "extended/unchecked_soft.h"
#include "tests/test_support.h"

namespace {

using soft::Faults;
using soft::Order;
using test::Findings;
using test::FromHardware;
using test::Hex;
using test::ToHardware;
// A 64-bit target's 128-bit integer, an extension of the language.
__extension__ typedef unsigned __int128 Wide;

constexpr uint64_t IntegerBit = uint64_t{1} << 63;
constexpr uint64_t AllOnes = ~uint64_t{0};
constexpr int Bias = ExtendedExponentBias;

// ---------------------------------------------------------------------------
// The hardware reference.

// Precision control 64 bits, rounding to nearest, all six exceptions masked.
bool FpuIsInReferenceMode() {
  uint16_t control = 0;
  __asm__ volatile("fnstcw %0" : "=m"(control));
  return (control & 0x0F3F) == 0x033F;
}

// Keeps the compiler from moving memory accesses, and the arithmetic feeding
// them, across the flag accesses.
#define FENCE() __asm__ volatile("" ::: "memory")

void ClearFlags() {
  std::feclearexcept(FE_ALL_EXCEPT);
  FENCE();
}

Faults ReadFlags() {
  FENCE();
  const int raised = std::fetestexcept(FE_INVALID | FE_DIVBYZERO | FE_OVERFLOW);
  Faults f;
  f.Invalid = (raised & FE_INVALID) != 0;
  f.DivideByZero = (raised & FE_DIVBYZERO) != 0;
  f.Overflow = (raised & FE_OVERFLOW) != 0;
  return f;
}

enum class Operation { Add, Subtract, Multiply, Divide };

struct Outcome {
  ExtendedBits bits;
  Faults faults;
};

[[gnu::noinline]] Outcome Hardware(Operation op, ExtendedBits a, ExtendedBits b) {
  volatile long double x = ToHardware(a);
  volatile long double y = ToHardware(b);
  volatile long double r = 0;
  ClearFlags();
  switch (op) {
    case Operation::Add:
      r = x + y;
      break;
    case Operation::Subtract:
      r = x - y;
      break;
    case Operation::Multiply:
      r = x * y;
      break;
    case Operation::Divide:
      r = x / y;
      break;
  }
  const Faults f = ReadFlags();
  return {FromHardware(r), f};
}

Outcome Soft(Operation op, ExtendedBits a, ExtendedBits b) {
  Faults f;
  ExtendedBits r{};
  switch (op) {
    case Operation::Add:
      r = soft::Add(a, b, f);
      break;
    case Operation::Subtract:
      r = soft::Subtract(a, b, f);
      break;
    case Operation::Multiply:
      r = soft::Multiply(a, b, f);
      break;
    case Operation::Divide:
      r = soft::Divide(a, b, f);
      break;
  }
  return {r, f};
}

struct DoubleOutcome {
  uint64_t bits;
  Faults faults;
};

[[gnu::noinline]] DoubleOutcome HardwareToDouble(ExtendedBits a) {
  volatile long double x = ToHardware(a);
  volatile double r = 0;
  ClearFlags();
  r = static_cast<double>(x);
  const Faults f = ReadFlags();
  return {std::bit_cast<uint64_t>(static_cast<double>(r)), f};
}

[[gnu::noinline]] ExtendedBits HardwareFromDouble(uint64_t d) {
  volatile double x = std::bit_cast<double>(d);
  volatile long double r = x;
  return FromHardware(r);
}

[[gnu::noinline]] ExtendedBits HardwareFromInteger(int64_t i) {
  volatile int64_t x = i;
  volatile long double r = x;
  return FromHardware(r);
}

[[gnu::noinline]] Order HardwareCompare(ExtendedBits a, ExtendedBits b) {
  volatile long double x = ToHardware(a);
  volatile long double y = ToHardware(b);
  const bool less = x < y;
  const bool equal = x == y;
  const bool greater = x > y;
  if (less) return Order::Less;
  if (equal) return Order::Equal;
  if (greater) return Order::Greater;
  return Order::Unordered;
}

[[gnu::noinline]] uint64_t HardwareRoundToWhole(ExtendedBits a) {
  volatile long double x = ToHardware(a);
  volatile long double whole = __builtin_rintl(x);  // the current mode: nearest even
  return static_cast<uint64_t>(whole);
}

// ---------------------------------------------------------------------------
// Describing and comparing results.

bool IsNaN(ExtendedBits b) {
  return (b.SignExponent & 0x7FFF) == 0x7FFF && (b.Significand << 1) != 0;
}
bool IsDoubleNaN(uint64_t d) {
  return (d & 0x7FF0000000000000) == 0x7FF0000000000000 && (d & 0x000FFFFFFFFFFFFF) != 0;
}

bool SameResult(ExtendedBits a, ExtendedBits b) {
  if (IsNaN(a) || IsNaN(b)) return IsNaN(a) && IsNaN(b);
  return a.SignExponent == b.SignExponent && a.Significand == b.Significand;
}
bool SameDouble(uint64_t a, uint64_t b) {
  if (IsDoubleNaN(a) || IsDoubleNaN(b)) return IsDoubleNaN(a) && IsDoubleNaN(b);
  return a == b;
}
bool SameFaults(const Faults& a, const Faults& b) {
  return a.Invalid == b.Invalid && a.DivideByZero == b.DivideByZero && a.Overflow == b.Overflow;
}

std::string Show(const Faults& f) {
  std::string s = "{";
  if (f.Invalid) s += " invalid";
  if (f.DivideByZero) s += " divide-by-zero";
  if (f.Overflow) s += " overflow";
  return s + " }";
}
const char* Show(Order o) {
  switch (o) {
    case Order::Less:
      return "less";
    case Order::Equal:
      return "equal";
    case Order::Greater:
      return "greater";
    case Order::Unordered:
      break;
  }
  return "unordered";
}
const char* Show(Operation op) {
  switch (op) {
    case Operation::Add:
      return "Add";
    case Operation::Subtract:
      return "Subtract";
    case Operation::Multiply:
      return "Multiply";
    case Operation::Divide:
      break;
  }
  return "Divide";
}

// ---------------------------------------------------------------------------
// Named values for the tables.

constexpr ExtendedBits Zero{0x0000, 0};
constexpr ExtendedBits NegativeZero{0x8000, 0};
constexpr ExtendedBits One{0x3FFF, IntegerBit};
constexpr ExtendedBits MinusOne{0xBFFF, IntegerBit};
constexpr ExtendedBits OnePlusUlp{0x3FFF, IntegerBit | 1};
constexpr ExtendedBits Half{0x3FFE, IntegerBit};
constexpr ExtendedBits Two{0x4000, IntegerBit};
constexpr ExtendedBits Three{0x4000, 0xC000000000000000};
constexpr ExtendedBits HalfUlpOfOne{0x3FBF, IntegerBit};  // 2^-64
constexpr ExtendedBits Largest{0x7FFE, AllOnes};
constexpr ExtendedBits MinusLargest{0xFFFE, AllOnes};
constexpr ExtendedBits SmallestNormal{0x0001, IntegerBit};
constexpr ExtendedBits LargestSubnormal{0x0000, IntegerBit - 1};
constexpr ExtendedBits SmallestSubnormal{0x0000, 1};
constexpr ExtendedBits Infinity{0x7FFF, IntegerBit};
constexpr ExtendedBits MinusInfinity{0xFFFF, IntegerBit};
constexpr ExtendedBits QuietNaN{0x7FFF, 0xC000000000000000};
constexpr ExtendedBits SignalingNaN{0x7FFF, IntegerBit | 1};
constexpr ExtendedBits AnyNaN{0xFFFF, 0xC000000000000000};  // matched as "a NaN"
constexpr ExtendedBits Unnormal{0x3FFF, 0x4000000000000000};
constexpr ExtendedBits PseudoZero{0x4000, 0};
constexpr ExtendedBits PseudoInfinity{0x7FFF, 0};
constexpr ExtendedBits PseudoDenormal{0x0000, IntegerBit};  // the value 2^-16382

constexpr Faults None{};
constexpr Faults InvalidFault{true, false, false};
constexpr Faults DivideFault{false, true, false};
constexpr Faults OverflowFault{false, false, true};

struct BinaryCase {
  const char* edge;
  ExtendedBits a, b, result;
  Faults faults;
};

void CheckTable(Operation op, const std::vector<BinaryCase>& table) {
  ASSERT_TRUE(FpuIsInReferenceMode());
  for (const BinaryCase& c : table) {
    const Outcome s = Soft(op, c.a, c.b);
    EXPECT_TRUE(SameResult(s.bits, c.result) && SameFaults(s.faults, c.faults))
        << Show(op) << ", " << c.edge << ": " << Hex(c.a) << ", " << Hex(c.b) << " gave "
        << Hex(s.bits) << " " << Show(s.faults) << ", expected " << Hex(c.result) << " "
        << Show(c.faults);
    const Outcome h = Hardware(op, c.a, c.b);
    EXPECT_TRUE(SameResult(h.bits, c.result) && SameFaults(h.faults, c.faults))
        << "the FPU disagrees with the table: " << Show(op) << ", " << c.edge << ": " << Hex(h.bits)
        << " " << Show(h.faults);
  }
}

// Two NaN operands: the result is the FPU's NaN to the bit, not just some
// NaN. Quiet and signaling, equal and unequal significands, both signs,
// both orders, for every operation. Of two alike the larger significand
// wins; with equal significands the result is negative only when both are.
TEST(SoftExtendedTable, TwoNaNsGiveTheFpusNaNBitForBit) {
  ASSERT_TRUE(FpuIsInReferenceMode());
  constexpr uint64_t Quiet = IntegerBit | (uint64_t{1} << 62);
  const ExtendedBits nans[] = {
      {0x7FFF, Quiet},          {0xFFFF, Quiet},          {0x7FFF, Quiet | 5},
      {0xFFFF, Quiet | 5},      {0x7FFF, Quiet | 7},      {0x7FFF, IntegerBit | 5},
      {0xFFFF, IntegerBit | 5}, {0x7FFF, IntegerBit | 7}, {0xFFFF, IntegerBit | 7},
      {0xFFFF, AllOnes},
  };
  int pairs = 0;
  for (const Operation op :
       {Operation::Add, Operation::Subtract, Operation::Multiply, Operation::Divide}) {
    for (const ExtendedBits a : nans) {
      for (const ExtendedBits b : nans) {
        const Outcome s = Soft(op, a, b), h = Hardware(op, a, b);
        EXPECT_TRUE(s.bits.SignExponent == h.bits.SignExponent &&
                    s.bits.Significand == h.bits.Significand && SameFaults(s.faults, h.faults))
            << Show(op) << " of " << Hex(a) << " and " << Hex(b) << ": " << Hex(s.bits) << " "
            << Show(s.faults) << ", the FPU " << Hex(h.bits) << " " << Show(h.faults);
        ++pairs;
      }
    }
  }
  EXPECT_EQ(pairs, 400);
  // The same rule by hand, for the cases where the sign decides.
  const struct {
    ExtendedBits a, b, result;
  } byHand[] = {
      {{0xFFFF, Quiet}, {0x7FFF, Quiet}, {0x7FFF, Quiet}},
      {{0x7FFF, Quiet}, {0xFFFF, Quiet}, {0x7FFF, Quiet}},
      {{0xFFFF, Quiet}, {0xFFFF, Quiet}, {0xFFFF, Quiet}},
      {{0xFFFF, IntegerBit | 5}, {0x7FFF, IntegerBit | 5}, {0x7FFF, Quiet | 5}},
      {{0xFFFF, Quiet | 5}, {0x7FFF, Quiet}, {0xFFFF, Quiet | 5}},
      {{0xFFFF, IntegerBit | 7}, {0x7FFF, Quiet}, {0x7FFF, Quiet}},  // the quiet one
  };
  for (const auto& c : byHand) {
    for (const Operation op :
         {Operation::Add, Operation::Subtract, Operation::Multiply, Operation::Divide}) {
      const Outcome s = Soft(op, c.a, c.b);
      EXPECT_TRUE(s.bits.SignExponent == c.result.SignExponent &&
                  s.bits.Significand == c.result.Significand)
          << Show(op) << " of " << Hex(c.a) << " and " << Hex(c.b) << ": " << Hex(s.bits);
    }
  }
}

TEST(SoftExtendedTable, Add) {
  CheckTable(
      Operation::Add,
      {
          {"a tie below an even significand stays", One, HalfUlpOfOne, One, None},
          {"a tie below an odd significand rounds up",
           OnePlusUlp,
           HalfUlpOfOne,
           {0x3FFF, IntegerBit | 2},
           None},
          {"just above a tie rounds up", One, {0x3FBF, IntegerBit | 1}, OnePlusUlp, None},
          {"a far smaller addend only sets the sticky bit",
           One,
           {0x3FFF - 200, AllOnes},
           One,
           None},
          {"rounding up an all-ones significand carries into the exponent",
           {0x3FFF, AllOnes},
           HalfUlpOfOne,
           Two,
           None},
          {"exact cancellation gives +0", One, MinusOne, Zero, None},
          {"two negative zeros give -0", NegativeZero, NegativeZero, NegativeZero, None},
          {"zeros of both signs give +0", Zero, NegativeZero, Zero, None},
          {"zero plus x is x", NegativeZero, SmallestSubnormal, SmallestSubnormal, None},
          {"cancellation across an exponent step is exact",
           One,
           {0xBFFE, AllOnes},
           HalfUlpOfOne,
           None},
          {"subnormals add exactly", SmallestSubnormal, SmallestSubnormal, {0x0000, 2}, None},
          {"a subnormal sum reaches the normal range", LargestSubnormal, SmallestSubnormal,
           SmallestNormal, None},
          {"a tie at the top of the range overflows",
           Largest,
           {0x7FBE, IntegerBit},
           Infinity,
           OverflowFault},
          {"just below that tie stays finite", Largest, {0x7FBD, AllOnes}, Largest, None},
          {"the largest twice overflows", Largest, Largest, Infinity, OverflowFault},
          {"infinities of opposite signs are invalid", Infinity, MinusInfinity, AnyNaN,
           InvalidFault},
          {"an infinity absorbs a finite value", MinusInfinity, Largest, MinusInfinity, None},
          {"a quiet NaN propagates without a fault", QuietNaN, One, AnyNaN, None},
          {"a signaling NaN is an invalid operation", One, SignalingNaN, AnyNaN, InvalidFault},
          {"an unnormal is an invalid operation", Unnormal, One, AnyNaN, InvalidFault},
          {"a pseudo-infinity is an invalid operation", PseudoInfinity, One, AnyNaN, InvalidFault},
          {"a pseudo-denormal is read as its value", PseudoDenormal, Zero, SmallestNormal, None},
      });
}

TEST(SoftExtendedTable, Subtract) {
  CheckTable(
      Operation::Subtract,
      {
          {"x - x is +0", One, One, Zero, None},
          {"(-x) - (-x) is +0", MinusOne, MinusOne, Zero, None},
          {"-0 - +0 is -0", NegativeZero, Zero, NegativeZero, None},
          {"+0 - -0 is +0", Zero, NegativeZero, Zero, None},
          {"one less a quarter ulp of one is a tie to even", One, {0x3FBE, IntegerBit}, One, None},
          {"just beyond that tie rounds down",
           One,
           {0x3FBE, IntegerBit | 1},
           {0x3FFE, AllOnes},
           None},
          {"a difference with exponent gap 64 is exact",
           One,
           HalfUlpOfOne,
           {0x3FFE, AllOnes},
           None},
          {"exponent difference 1 cancels exactly", One, {0x3FFE, AllOnes}, HalfUlpOfOne, None},
          {"subnormals subtract exactly", {0x0000, 3}, SmallestSubnormal, {0x0000, 2}, None},
          {"the smallest normal less a unit is subnormal", SmallestNormal, SmallestSubnormal,
           LargestSubnormal, None},
          {"the negative largest less the largest overflows", MinusLargest, Largest, MinusInfinity,
           OverflowFault},
          {"infinity less infinity is invalid", Infinity, Infinity, AnyNaN, InvalidFault},
          {"infinity less minus infinity is infinity", Infinity, MinusInfinity, Infinity, None},
      });
}

TEST(SoftExtendedTable, Multiply) {
  CheckTable(
      Operation::Multiply,
      {
          {"zero times infinity is invalid", Zero, Infinity, AnyNaN, InvalidFault},
          {"-0 times one is -0", NegativeZero, One, NegativeZero, None},
          {"-1 times +0 is -0", MinusOne, Zero, NegativeZero, None},
          {"-0 times -0 is +0", NegativeZero, NegativeZero, Zero, None},
          {"infinity times -1 is -infinity", Infinity, MinusOne, MinusInfinity, None},
          // (1 + 2^-32)^2 = 1 + 2^-31 + 2^-64: half an ulp above an even significand.
          {"a tie below an even significand stays",
           {0x3FFF, 0x8000000080000000},
           {0x3FFF, 0x8000000080000000},
           {0x3FFF, 0x8000000100000000},
           None},
          // (1 + 2^-63) * 1.5 = 1.5 + 2^-63 + 2^-64: half an ulp above an odd one.
          {"a tie below an odd significand rounds up",
           OnePlusUlp,
           {0x3FFF, 0xC000000000000000},
           {0x3FFF, 0xC000000000000002},
           None},
          // (1 + 2^-63) * 1.25 = 1.25 + 2^-63 + 2^-65: a quarter ulp.
          {"below a tie rounds down",
           OnePlusUlp,
           {0x3FFF, 0xA000000000000000},
           {0x3FFF, 0xA000000000000001},
           None},
          // (2 - 2^-63) * (1 + 2^-63) = 2 - 2^-126.
          {"rounding up carries into the exponent", {0x3FFF, AllOnes}, OnePlusUlp, Two, None},
          {"the smallest normal halved is subnormal",
           SmallestNormal,
           Half,
           {0x0000, 0x4000000000000000},
           None},
          {"the smallest subnormal halved is a tie to zero", SmallestSubnormal, Half, Zero, None},
          {"a negative one keeps the sign of zero", {0x8000, 1}, Half, NegativeZero, None},
          {"three quarters of the smallest subnormal rounds up",
           SmallestSubnormal,
           {0x3FFE, 0xC000000000000000},
           SmallestSubnormal,
           None},
          {"2.5 units in the subnormal range round to 2", {0x0000, 5}, Half, {0x0000, 2}, None},
          // (2 - 2^-63) * 2^-16382 / 2 is 2^63 - 1/2 subnormal units: a tie to 2^63.
          {"a subnormal tie rounds up into the normal range",
           {0x0001, AllOnes},
           Half,
           SmallestNormal,
           None},
          {"the largest times two overflows", Largest, Two, Infinity, OverflowFault},
          {"a large product overflows negative",
           {0x6000, IntegerBit},
           {0xE000, IntegerBit},
           MinusInfinity,
           OverflowFault},
          {"a pseudo-zero is an invalid operation", One, PseudoZero, AnyNaN, InvalidFault},
          {"a pseudo-denormal is read as its value", PseudoDenormal, One, SmallestNormal, None},
      });
}

TEST(SoftExtendedTable, Divide) {
  CheckTable(
      Operation::Divide,
      {
          {"one by zero is infinity", One, Zero, Infinity, DivideFault},
          {"minus one by zero is -infinity", MinusOne, Zero, MinusInfinity, DivideFault},
          {"one by -0 is -infinity", One, NegativeZero, MinusInfinity, DivideFault},
          {"a subnormal by zero is a division by zero", SmallestSubnormal, Zero, Infinity,
           DivideFault},
          {"zero by zero is invalid", Zero, NegativeZero, AnyNaN, InvalidFault},
          {"infinity by infinity is invalid", Infinity, MinusInfinity, AnyNaN, InvalidFault},
          {"infinity by zero is infinity, no fault", Infinity, Zero, Infinity, None},
          {"zero by infinity is zero", Zero, Infinity, Zero, None},
          {"minus one by infinity is -0", MinusOne, Infinity, NegativeZero, None},
          {"a quiet NaN by zero stays a NaN", QuietNaN, Zero, AnyNaN, None},
          {"one third rounds up", One, Three, {0x3FFD, 0xAAAAAAAAAAAAAAAB}, None},
          {"two thirds rounds up", Two, Three, {0x3FFE, 0xAAAAAAAAAAAAAAAB}, None},
          // 1 / (1 - 2^-64) = 1 + 2^-64 + 2^-128 + ...: just above a tie.
          {"just above a tie rounds up", One, {0x3FFE, AllOnes}, OnePlusUlp, None},
          {"all ones by all ones is one", {0x3FFF, AllOnes}, {0x3FFF, AllOnes}, One, None},
          {"the smallest normal halved is subnormal",
           SmallestNormal,
           Two,
           {0x0000, 0x4000000000000000},
           None},
          {"the smallest subnormal halved is a tie to zero", SmallestSubnormal, Two, Zero, None},
          {"three units by two in the subnormal range round to 2",
           {0x0000, 3},
           Two,
           {0x0000, 2},
           None},
          {"the largest by one half overflows", Largest, Half, Infinity, OverflowFault},
          {"one by the smallest subnormal overflows", One, SmallestSubnormal, Infinity,
           OverflowFault},
          {"an unnormal divisor is an invalid operation", One, Unnormal, AnyNaN, InvalidFault},
      });
}

TEST(SoftExtendedTable, ToDouble) {
  struct Case {
    const char* edge;
    ExtendedBits a;
    uint64_t result;
    Faults faults;
  };
  const Case table[] = {
      {"one", One, 0x3FF0000000000000, None},
      {"a tie below an even significand stays",
       {0x3FFF, 0x8000000000000400},
       0x3FF0000000000000,
       None},
      {"a tie below an odd significand rounds up",
       {0x3FFF, 0x8000000000000C00},
       0x3FF0000000000002,
       None},
      {"just above a tie rounds up", {0x3FFF, 0x8000000000000401}, 0x3FF0000000000001, None},
      {"rounding up 53 ones carries into the exponent",
       {0x3FFF, 0xFFFFFFFFFFFFFC00},
       0x4000000000000000,
       None},
      {"the largest double", {0x43FE, 0xFFFFFFFFFFFFF800}, 0x7FEFFFFFFFFFFFFF, None},
      {"just below the tie above the largest double",
       {0x43FE, 0xFFFFFFFFFFFFFBFF},
       0x7FEFFFFFFFFFFFFF,
       None},
      {"the tie above the largest double overflows",
       {0x43FE, 0xFFFFFFFFFFFFFC00},
       0x7FF0000000000000,
       OverflowFault},
      {"2^1024 overflows", {0x43FF, IntegerBit}, 0x7FF0000000000000, OverflowFault},
      {"-2^1024 overflows to -infinity", {0xC3FF, IntegerBit}, 0xFFF0000000000000, OverflowFault},
      {"the largest extended value overflows", Largest, 0x7FF0000000000000, OverflowFault},
      {"the smallest normal double", {0x3C01, IntegerBit}, 0x0010000000000000, None},
      // 2^-1022 - 2^-1075: half way between the largest subnormal and 2^-1022.
      {"the tie below the normal range rounds up to it",
       {0x3C00, 0xFFFFFFFFFFFFF800},
       0x0010000000000000,
       None},
      {"just below that tie is the largest subnormal",
       {0x3C00, 0xFFFFFFFFFFFFF7FF},
       0x000FFFFFFFFFFFFF,
       None},
      {"the smallest subnormal double", {0x3BCD, IntegerBit}, 0x0000000000000001, None},
      {"half of it is a tie to zero", {0x3BCC, IntegerBit}, 0x0000000000000000, None},
      {"just above that half rounds up", {0x3BCC, IntegerBit | 1}, 0x0000000000000001, None},
      {"three halves of it round to two units",
       {0x3BCD, 0xC000000000000000},
       0x0000000000000002,
       None},
      {"a negative quarter of it is -0", {0xBBCB, IntegerBit}, 0x8000000000000000, None},
      {"an extended subnormal is zero", {0x8000, 1}, 0x8000000000000000, None},
      {"-0 stays -0", NegativeZero, 0x8000000000000000, None},
      {"infinity, no fault", MinusInfinity, 0xFFF0000000000000, None},
      {"a quiet NaN, no fault", QuietNaN, 0x7FF8000000000000, None},
      {"a signaling NaN is an invalid operation", SignalingNaN, 0x7FF8000000000000, InvalidFault},
      {"an unnormal is an invalid operation", Unnormal, 0xFFF8000000000000, InvalidFault},
  };
  ASSERT_TRUE(FpuIsInReferenceMode());
  for (const Case& c : table) {
    Faults f;
    const uint64_t s = soft::ToDouble(c.a, f);
    EXPECT_TRUE(SameDouble(s, c.result) && SameFaults(f, c.faults))
        << c.edge << ": " << Hex(c.a) << " gave " << Hex(s) << " " << Show(f) << ", expected "
        << Hex(c.result) << " " << Show(c.faults);
    const DoubleOutcome h = HardwareToDouble(c.a);
    EXPECT_TRUE(SameDouble(h.bits, c.result) && SameFaults(h.faults, c.faults))
        << "the FPU disagrees with the table: " << c.edge << ": " << Hex(h.bits) << " "
        << Show(h.faults);
  }
}

TEST(SoftExtendedTable, FromDoubleAndInteger) {
  struct DoubleCase {
    const char* edge;
    uint64_t d;
    ExtendedBits result;
  };
  const DoubleCase doubles[] = {
      {"one", 0x3FF0000000000000, One},
      {"the smallest subnormal", 0x0000000000000001, {0x3BCD, IntegerBit}},
      {"the largest subnormal", 0x000FFFFFFFFFFFFF, {0x3C00, 0xFFFFFFFFFFFFF000}},
      {"the smallest normal", 0x0010000000000000, {0x3C01, IntegerBit}},
      {"the largest", 0x7FEFFFFFFFFFFFFF, {0x43FE, 0xFFFFFFFFFFFFF800}},
      {"-0", 0x8000000000000000, NegativeZero},
      {"-infinity", 0xFFF0000000000000, MinusInfinity},
      {"a quiet NaN keeps its payload", 0x7FF8000000000000, {0x7FFF, 0xC000000000000000}},
      {"a signaling NaN comes out quiet", 0x7FF0000000000001, {0x7FFF, 0xC000000000000800}},
  };
  for (const DoubleCase& c : doubles) {
    const ExtendedBits s = soft::FromDouble(c.d);
    EXPECT_TRUE(s.SignExponent == c.result.SignExponent && s.Significand == c.result.Significand)
        << c.edge << ": " << Hex(c.d) << " gave " << Hex(s) << ", expected " << Hex(c.result);
    const ExtendedBits h = HardwareFromDouble(c.d);
    EXPECT_TRUE(h.SignExponent == c.result.SignExponent && h.Significand == c.result.Significand)
        << "the FPU disagrees with the table: " << c.edge << ": " << Hex(h);
  }
  struct IntegerCase {
    const char* edge;
    int64_t i;
    ExtendedBits result;
  };
  const IntegerCase integers[] = {
      {"zero is +0", 0, Zero},
      {"one", 1, One},
      {"minus one", -1, MinusOne},
      {"2^53 + 1, beyond a double", 9007199254740993, {0x4034, 0x8000000000000400}},
      {"the largest", INT64_MAX, {0x403D, 0xFFFFFFFFFFFFFFFE}},
      {"the smallest, whose magnitude has no signed form", INT64_MIN, {0xC03E, IntegerBit}},
  };
  for (const IntegerCase& c : integers) {
    const ExtendedBits s = soft::FromInteger(c.i);
    EXPECT_TRUE(s.SignExponent == c.result.SignExponent && s.Significand == c.result.Significand)
        << c.edge << ": gave " << Hex(s) << ", expected " << Hex(c.result);
    const ExtendedBits h = HardwareFromInteger(c.i);
    EXPECT_TRUE(h.SignExponent == c.result.SignExponent && h.Significand == c.result.Significand)
        << "the FPU disagrees with the table: " << c.edge << ": " << Hex(h);
  }
}

TEST(SoftExtendedTable, Compare) {
  struct Case {
    const char* edge;
    ExtendedBits a, b;
    Order order;
  };
  const Case table[] = {
      {"+0 equals -0", Zero, NegativeZero, Order::Equal},
      {"a NaN is unordered with itself", QuietNaN, QuietNaN, Order::Unordered},
      {"a NaN is unordered with a number", One, SignalingNaN, Order::Unordered},
      {"an unnormal is unordered", Unnormal, Unnormal, Order::Unordered},
      {"-1 is below +0", MinusOne, Zero, Order::Less},
      {"+0 is above -1", Zero, MinusOne, Order::Greater},
      {"the negative smallest subnormal is below -0", {0x8000, 1}, NegativeZero, Order::Less},
      {"the largest subnormal is below the smallest normal", LargestSubnormal, SmallestNormal,
       Order::Less},
      {"a pseudo-denormal equals the smallest normal", PseudoDenormal, SmallestNormal,
       Order::Equal},
      {"one is below one plus an ulp", One, OnePlusUlp, Order::Less},
      {"minus one is above minus one less an ulp",
       MinusOne,
       {0xBFFF, IntegerBit | 1},
       Order::Greater},
      {"-infinity is below the negative largest", MinusInfinity, MinusLargest, Order::Less},
      {"infinity equals itself", Infinity, Infinity, Order::Equal},
  };
  for (const Case& c : table) {
    const Order s = soft::Compare(c.a, c.b);
    EXPECT_EQ(s, c.order) << c.edge << ": " << Hex(c.a) << ", " << Hex(c.b) << " gave " << Show(s)
                          << ", expected " << Show(c.order);
    EXPECT_EQ(HardwareCompare(c.a, c.b), c.order) << "the FPU disagrees with the table: " << c.edge;
  }
}

TEST(SoftExtendedTable, RoundToWhole) {
  struct Case {
    const char* edge;
    ExtendedBits a;
    uint64_t result;
  };
  const Case table[] = {
      {"one half ties to zero", Half, 0},
      {"1.5 ties to 2", {0x3FFF, 0xC000000000000000}, 2},
      {"2.5 ties to 2", {0x4000, 0xA000000000000000}, 2},
      {"3.5 ties to 4", {0x4000, 0xE000000000000000}, 4},
      {"just below one half is 0", {0x3FFD, AllOnes}, 0},
      {"just above one half is 1", {0x3FFE, IntegerBit | 1}, 1},
      {"2^62 + 1/2 ties to 2^62", {0x403D, IntegerBit | 1}, uint64_t{1} << 62},
      {"2^62 + 3/2 ties to 2^62 + 2", {0x403D, IntegerBit | 3}, (uint64_t{1} << 62) + 2},
      {"2^63 - 1 is whole", {0x403D, 0xFFFFFFFFFFFFFFFE}, INT64_MAX},
      {"2^63 - 1/2 ties to 2^63", {0x403D, AllOnes}, uint64_t{1} << 63},
      {"+0", Zero, 0},
      {"-0", NegativeZero, 0},
      {"a subnormal is 0", SmallestSubnormal, 0},
  };
  ASSERT_TRUE(FpuIsInReferenceMode());
  for (const Case& c : table) {
    EXPECT_EQ(soft::RoundToWhole(c.a), c.result) << c.edge << ": " << Hex(c.a);
    EXPECT_EQ(HardwareRoundToWhole(c.a), c.result)
        << "the FPU disagrees with the table: " << c.edge;
  }
}

// ---------------------------------------------------------------------------
// Operand sources for the sweeps, from a fixed seed.

class Source {
 public:
  explicit Source(uint64_t seed) : rng_(seed) {}
  uint64_t Bits() { return rng_(); }
  int Below(int n) { return static_cast<int>(rng_() % static_cast<uint64_t>(n)); }
  int Between(int lo, int hi) { return lo + Below(hi - lo + 1); }
  bool Chance(int percent) { return Below(100) < percent; }
  template <class T, size_t N>
  T Pick(const T (&items)[N]) {
    return items[Below(static_cast<int>(N))];
  }

 private:
  std::mt19937_64 rng_;
};

uint16_t Sign(Source& s) {
  return s.Chance(50) ? 0x8000 : 0;
}

// A significand with its integer bit set, in one of the patterns that make
// rounding hard: all ones (carries), powers of two, a few ones, a short
// significand (exact products and quotients), low bits that are half way or
// one off it, or random.
uint64_t Significand(Source& s) {
  const uint64_t r = s.Bits();
  const int k = s.Between(1, 24);
  const uint64_t low = (uint64_t{1} << k) - 1;
  switch (s.Below(12)) {
    case 0:
      return AllOnes;
    case 1:
      return IntegerBit;
    case 2:
      return IntegerBit | static_cast<uint64_t>(s.Between(1, 15));
    case 3:
      return AllOnes - static_cast<uint64_t>(s.Between(1, 15));
    case 4:
      return IntegerBit | (r & ~low) | (uint64_t{1} << (k - 1));  // ...1000
    case 5:
      return IntegerBit | (r & ~low) | (low >> 1);  // ...0111
    case 6:
      return IntegerBit | (r & ~low) | (uint64_t{1} << (k - 1)) | 1;  // ...1001
    case 7: {
      uint64_t v = IntegerBit;
      for (int n = s.Between(1, 3); n > 0; --n) v |= uint64_t{1} << s.Below(63);
      return v;
    }
    case 8:
      return IntegerBit | (r & ~(AllOnes >> k));  // k bits, then zeros
    default:
      return IntegerBit | r;
  }
}

// The value significand * 2^(exponent - Bias - 63) encoded, for an exponent
// that may lie below 1 (a subnormal, or zero when shifted out entirely).
// Exponents above the largest finite one are taken as the largest.
ExtendedBits Encode(uint16_t sign, int exponent, uint64_t significand) {
  if (exponent > 0x7FFE) exponent = 0x7FFE;
  if (exponent >= 1) return {static_cast<uint16_t>(sign | exponent), significand};
  const int shift = 1 - exponent;
  return {sign, shift >= 64 ? 0 : significand >> shift};
}

int ExponentNear(Source& s) {
  switch (s.Below(8)) {
    case 0:
    case 1:
      return s.Between(1, 0x7FFE);
    case 2:
      return 0x7FFE - s.Below(130);  // huge
    case 3:
      return s.Between(1, 130);  // tiny normal
    case 4:
      return s.Between(-64, 0);  // subnormal
    default:
      return Bias + s.Between(-70, 70);
  }
}

// A value that is neither finite nor canonical, or one of the special values.
ExtendedBits Special(Source& s) {
  const uint16_t sign = Sign(s);
  const uint64_t r = s.Bits();
  switch (s.Below(11)) {
    case 0:
      return {sign, 0};
    case 1:
      return {static_cast<uint16_t>(sign | 0x7FFF), IntegerBit};
    case 2:
      return {static_cast<uint16_t>(sign | 0x7FFF), IntegerBit | (uint64_t{1} << 62) | (r >> 2)};
    case 3:  // signaling: quiet bit clear, payload not zero
      return {static_cast<uint16_t>(sign | 0x7FFF), IntegerBit | (r >> 2) | 1};
    case 4:  // unnormal
      return {static_cast<uint16_t>(sign | s.Between(1, 0x7FFE)), r >> 1};
    case 5:  // pseudo-zero
      return {static_cast<uint16_t>(sign | s.Between(1, 0x7FFE)), 0};
    case 6:  // pseudo-infinity or pseudo-NaN
      return {static_cast<uint16_t>(sign | 0x7FFF), s.Chance(50) ? 0 : r >> 1};
    case 7:  // pseudo-denormal
      return {sign, IntegerBit | r};
    case 8:
      return {sign, 1};  // the smallest subnormal
    case 9:
      return {static_cast<uint16_t>(sign | 0x7FFE), AllOnes};  // the largest
    default:
      return {static_cast<uint16_t>(sign | 1), IntegerBit};  // the smallest normal
  }
}

ExtendedBits Value(Source& s) {
  if (s.Chance(7)) return Special(s);
  return Encode(Sign(s), ExponentNear(s), Significand(s));
}

int FieldOf(ExtendedBits b) {
  return b.SignExponent & 0x7FFF;
}

// For addition and subtraction: the second operand at an exponent distance
// that puts its bits where the rounding happens, or close to the first for
// cancellation.
std::pair<ExtendedBits, ExtendedBits> SumOperands(Source& s) {
  static constexpr int Gaps[] = {0,  0,  0,  1,  1,   2,   3,   62,  63,   64,
                                 64, 65, 66, 67, 127, 128, 129, 200, 1000, 20000};
  ExtendedBits a = Value(s);
  const int mode = s.Below(10);
  if (mode < 2 || FieldOf(a) == 0 || FieldOf(a) == 0x7FFF) return {a, Value(s)};
  if (mode < 3) {  // cancellation: the same exponent, a significand a few units away
    const uint64_t delta = static_cast<uint64_t>(s.Between(-4, 4));
    ExtendedBits b{static_cast<uint16_t>(Sign(s) | FieldOf(a)), a.Significand + delta};
    b.Significand |= IntegerBit;
    return {a, b};
  }
  if (mode < 4 && FieldOf(a) > 1) {
    // Cancellation across an exponent step: a just above a power of two, b
    // just below it.
    const ExtendedBits upper{static_cast<uint16_t>(Sign(s) | FieldOf(a)),
                             IntegerBit + static_cast<uint64_t>(s.Between(0, 4))};
    const ExtendedBits lower{static_cast<uint16_t>(Sign(s) | (FieldOf(a) - 1)),
                             AllOnes - static_cast<uint64_t>(s.Between(0, 4))};
    return s.Chance(50) ? std::pair{upper, lower} : std::pair{lower, upper};
  }
  const int gap = s.Chance(20) ? s.Between(-70, 70) : s.Pick(Gaps) * (s.Chance(80) ? 1 : -1);
  const ExtendedBits b = Encode(Sign(s), FieldOf(a) - gap, Significand(s));
  return s.Chance(50) ? std::pair{a, b} : std::pair{b, a};
}

uint64_t InverseModulo2To64(uint64_t odd) {
  uint64_t x = odd;  // right to 3 bits; each step doubles the correct bits
  for (int i = 0; i < 5; ++i) x *= 2 - odd * x;
  return x;
}

int LeadingZeros(Wide m) {
  const uint64_t high = static_cast<uint64_t>(m >> 64);
  return high != 0 ? std::countl_zero(high) : 64 + std::countl_zero(static_cast<uint64_t>(m));
}

// A short significand: its top k bits random, then zeros.
uint64_t Short(Source& s, int k) {
  return IntegerBit | (s.Bits() & ~(AllOnes >> k));
}

// For multiplication: operands whose exact product lies on or near a half
// way point, in the normal and in the subnormal range, or near the ends of the
// range.
std::pair<ExtendedBits, ExtendedBits> ProductOperands(Source& s) {
  const int mode = s.Below(10);
  if (mode < 2) return {Value(s), Value(s)};
  if (mode < 5) {
    // The low 64 bits of the product set to a pattern R at or near half way:
    // x = R / y modulo 2^64 for an odd y (setting x's integer bit adds 2^63
    // to R, another pattern of the set).
    static constexpr uint64_t Targets[] = {IntegerBit, uint64_t{1} << 62,
                                           IntegerBit | (uint64_t{1} << 62)};
    const uint64_t y = IntegerBit | s.Bits() | 1;
    const uint64_t target =
        s.Pick(Targets) + static_cast<uint64_t>(s.Chance(50) ? 0 : s.Between(-3, 3));
    const uint64_t x = IntegerBit | (target * InverseModulo2To64(y));
    const int ea = s.Chance(70) ? Bias + s.Between(-2000, 2000) : ExponentNear(s);
    const int eb = s.Chance(70) ? 2 * Bias - ea + s.Between(-3, 3) : ExponentNear(s);
    return {Encode(Sign(s), ea, x), Encode(Sign(s), eb, y)};
  }
  // Short significands multiply exactly; the exponents are chosen so that
  // the product's lowest one lands on the subnormal rounding bit (a tie), or
  // next to it, or so that the product sits at an end of the range.
  const uint64_t x = Short(s, s.Between(1, 32));
  const uint64_t y = s.Chance(30) ? IntegerBit : Short(s, s.Between(1, 32));
  const Wide product = static_cast<Wide>(x) * y;
  const int lead = LeadingZeros(product);
  const int lowest = std::countr_zero(static_cast<uint64_t>((product << lead) >> 64));
  // The product's exponent (of its 64-bit significand) is t when
  // ea + eb = t + Bias - 1 + lead.
  int target;
  if (mode < 8) {
    target = -lowest + s.Between(-2, 2);  // lowest bit shifted to the rounding bit
  } else {
    static constexpr int Ends[] = {0x7FFE, 0x7FFF, 0x7FFD, 1, 0, -1, -63, -64, -65};
    target = s.Pick(Ends);
  }
  const int total = target + Bias - 1 + lead;  // ea + eb, both in [1, 0x7FFE]
  const int eb = s.Between(std::max(1, total - 0x7FFE), std::min(0x7FFE, total - 1));
  return {Encode(Sign(s), total - eb, x), Encode(Sign(s), eb, y)};
}

// For division: quotients near a half way point in the normal range (never
// exactly on one there), exact short quotients placed on or next to a
// subnormal tie, and quotients near the ends of the range.
std::pair<ExtendedBits, ExtendedBits> QuotientOperands(Source& s) {
  const int mode = s.Below(10);
  if (mode < 2) return {Value(s), Value(s)};
  for (int attempt = 0; mode < 5 && attempt < 8; ++attempt) {
    // a * 2^64 = b * h + r for a 65-bit h = 2^64 + hLow and a small r: the
    // significands' quotient is h / 2^64 + r / (b * 2^64), within r * 2^-64
    // ulp of h / 2, a half way point when h is odd (r odd), an exact value
    // when h is even. b * hLow = -r modulo 2^64 fixes hLow.
    const uint64_t b = IntegerBit | s.Bits() | 1;
    const int r = s.Pick({-4, -3, -2, -1, 1, 2, 3, 4});
    const uint64_t hLow = static_cast<uint64_t>(-r) * InverseModulo2To64(b);
    const Wide low = static_cast<Wide>(b) * hLow + static_cast<Wide>(static_cast<int64_t>(r));
    const Wide a = static_cast<Wide>(b) + (low >> 64);  // (b * h + r) / 2^64, exact
    if ((a >> 64) != 0) continue;                       // beyond 64 bits: another b
    const int ea = s.Chance(70) ? Bias + s.Between(-2000, 2000) : ExponentNear(s);
    const int eb = s.Chance(70) ? ea + s.Between(-3, 3) : ExponentNear(s);
    return {Encode(Sign(s), ea, static_cast<uint64_t>(a)), Encode(Sign(s), eb, b)};
  }
  if (mode < 5) return {Value(s), Value(s)};
  // a = x * y exactly, b = y: the quotient is x.
  const uint64_t x = Short(s, s.Between(1, 32));
  const uint64_t y = s.Chance(30) ? IntegerBit : Short(s, s.Between(1, 32));
  const Wide product = static_cast<Wide>(x) * y;
  const int lead = LeadingZeros(product);
  const uint64_t as = static_cast<uint64_t>((product << lead) >> 64);
  int target;
  if (mode < 8) {
    target = -std::countr_zero(x) + s.Between(-2, 2);
  } else {
    static constexpr int Ends[] = {0x7FFE, 0x7FFF, 0x7FFD, 1, 0, -1, -63, -64, -65};
    target = s.Pick(Ends);
  }
  // x * 2^(target - Bias - 63) * y * 2^(eb - Bias - 63) has exponent
  // target + eb - Bias + 1 - lead for its 64-bit significand.
  const int difference = target - Bias + 1 - lead;  // ea - eb, both in [1, 0x7FFE]
  const int eb = s.Between(std::max(1, 1 - difference), std::min(0x7FFE, 0x7FFE - difference));
  return {Encode(Sign(s), eb + difference, as), Encode(Sign(s), eb, y)};
}

// The shift that takes an extended significand at this exponent field to a
// double's (53 bits, or fewer below the normal double range).
int DoubleShift(int exponent) {
  const int e = exponent - Bias + 1023;
  return e >= 1 ? 11 : 12 - e;
}

// For rounding to a double: exponents at the ends of the double range and
// across its subnormal range, with low bits at or near half way.
ExtendedBits ToDoubleOperand(Source& s) {
  if (s.Chance(5)) return Special(s);
  const int around[] = {1023 + Bias, 1024 + Bias, -1022 + Bias, -1022 - 52 + Bias,
                        -1022 - 53 + Bias};
  int exponent;
  switch (s.Below(6)) {
    case 0:
      exponent = ExponentNear(s);
      break;
    case 1:
      exponent = s.Between(-1074 + Bias, -1022 + Bias);  // the subnormal doubles
      break;
    case 2:
      exponent = Bias + s.Between(-1022, 1023);
      break;
    default:
      exponent = s.Pick(around) + s.Between(-3, 3);
      break;
  }
  uint64_t significand = Significand(s);
  const int shift = DoubleShift(exponent);
  if (shift <= 64 && s.Chance(70)) {
    // The bits below the double's last one: half way, or one off it, or all
    // ones and carrying into the kept bits.
    const uint64_t low = shift == 64 ? AllOnes : (uint64_t{1} << shift) - 1;
    const uint64_t half = uint64_t{1} << (shift - 1);
    const uint64_t patterns[] = {half, half - 1, half + 1, low, 0};
    significand = (significand & ~low) | s.Pick(patterns) | IntegerBit;
  }
  return Encode(Sign(s), exponent, significand);
}

uint64_t DoubleOperand(Source& s) {
  const uint64_t r = s.Bits();
  const uint64_t sign = r & (uint64_t{1} << 63);
  const uint64_t fraction = s.Bits() & 0x000FFFFFFFFFFFFF;
  switch (s.Below(8)) {
    case 0:
      return sign | (fraction >> s.Below(52));  // subnormal (or zero)
    case 1:
      return sign | 0x7FF0000000000000 | (s.Chance(30) ? 0 : fraction >> s.Below(52));
    case 2:
      return sign | (static_cast<uint64_t>(s.Pick({1, 2, 0x7FE, 0x7FD})) << 52) | fraction;
    case 3:
      return sign | (s.Chance(50) ? 0 : 1);
    default:
      return r;
  }
}

int64_t IntegerOperand(Source& s) {
  const uint64_t r = s.Bits();
  switch (s.Below(5)) {
    case 0:
      return static_cast<int64_t>(r) >> s.Below(64);
    case 1: {
      // A power of two, give or take 2, of either sign (negated as unsigned).
      const uint64_t p = (uint64_t{1} << s.Below(64)) + static_cast<uint64_t>(s.Between(-2, 2));
      return static_cast<int64_t>(s.Chance(50) ? p : 0 - p);
    }
    case 2:
      return s.Chance(50) ? INT64_MIN + s.Below(3) : INT64_MAX - s.Below(3);
    default:
      return static_cast<int64_t>(r);
  }
}

std::pair<ExtendedBits, ExtendedBits> CompareOperands(Source& s) {
  ExtendedBits a = Value(s);
  switch (s.Below(6)) {
    case 0:
      return {a, a};
    case 1:
      return {a, {static_cast<uint16_t>(a.SignExponent ^ 0x8000), a.Significand}};
    case 2: {
      ExtendedBits b = a;
      b.Significand += static_cast<uint64_t>(s.Between(-1, 1));
      return {a, b};
    }
    case 3: {
      // The same value at field 0 (a pseudo-denormal) and at field 1.
      const uint64_t sig = IntegerBit | s.Bits();
      const uint16_t sign = Sign(s);
      return {{sign, sig}, {static_cast<uint16_t>(sign | 1), sig}};
    }
    default:
      return {a, Value(s)};
  }
}

// For rounding to a whole number: values in [0, 2^63) whose fraction is at
// or near one half.
ExtendedBits WholeOperand(Source& s) {
  if (s.Chance(3)) return s.Pick({Zero, NegativeZero, SmallestSubnormal, LargestSubnormal});
  const int e = s.Chance(10) ? s.Between(-80, -2) : s.Between(-1, 62);
  uint64_t significand = Significand(s);
  const int shift = 63 - e;
  if (shift >= 1 && shift <= 64 && s.Chance(70)) {
    const uint64_t low = shift == 64 ? AllOnes : (uint64_t{1} << shift) - 1;
    const uint64_t half = uint64_t{1} << (shift - 1);
    const uint64_t patterns[] = {half, half - 1, half + 1, low, 0};
    significand = ((significand & ~low) | s.Pick(patterns)) | IntegerBit;
  }
  return Encode(0, e + Bias, significand);
}

// ---------------------------------------------------------------------------
// The sweeps.

// Cases per operation: 2,097,152, or the number MNK_DIFFERENTIAL_CASES gives
// (digits only), for a long run such as 100000000.
long CaseCount() {
  const char* text = std::getenv("MNK_DIFFERENTIAL_CASES");
  if (text == nullptr || *text == '\0') return long{1} << 21;
  long n = 0;
  for (const char* c = text; *c != '\0'; ++c) {
    // Beyond what a `long` holds (32 bits on Windows) is not a count either.
    if (*c < '0' || *c > '9' || n > (std::numeric_limits<long>::max() - (*c - '0')) / 10) {
      std::fprintf(stderr, "MNK_DIFFERENTIAL_CASES is not a case count: %s\n", text);
      std::exit(2);
    }
    n = n * 10 + (*c - '0');
  }
  return n;
}
long Cases() {
  static const long count = CaseCount();
  return count;
}

// Counts of the kinds of results a sweep met, as evidence that the operand
// sources reach the hard cases.
struct Reach {
  long subnormal = 0, zero = 0, overflow = 0, invalid = 0, divide = 0, nan = 0, ties = 0;
  void Note(ExtendedBits r, const Faults& f) {
    if ((r.SignExponent & 0x7FFF) == 0) (r.Significand == 0 ? zero : subnormal) += 1;
    if (IsNaN(r)) ++nan;
    overflow += f.Overflow;
    invalid += f.Invalid;
    divide += f.DivideByZero;
  }
  void Print(const char* name, long cases, long mismatches) const {
    std::printf(
        "%-12s %ld cases, %ld mismatches; subnormal %ld, zero %ld, overflow %ld, invalid %ld, "
        "divide-by-zero %ld, NaN %ld, exact ties %ld\n",
        name, cases, mismatches, subnormal, zero, overflow, invalid, divide, nan, ties);
  }
};

// Whether the exact sum x + y lies half way between two neighbours: its
// rounding error, exact by the two-sum identity when the sum is finite, is
// half an ulp of the rounded sum.
bool SumIsATie(long double x, long double y) {
  const long double s = x + y;
  if (!std::isfinite(s) || !std::isfinite(x) || !std::isfinite(y)) return false;
  const long double bv = s - x;
  const long double error = (x - (s - bv)) + (y - bv);
  if (error == 0) return false;
  const int field = FromHardware(s).SignExponent & 0x7FFF;
  const long double halfUlp = std::ldexp(1.0L, (field == 0 ? 1 : field) - Bias - 64);
  return std::fabs(error) == halfUlp;
}

// A finite non-zero canonical value as sig * 2^(exponent - Bias - 63) with
// the integer bit of sig set.
bool Normalized(ExtendedBits v, int& exponent, uint64_t& sig) {
  exponent = v.SignExponent & 0x7FFF;
  sig = v.Significand;
  if (exponent == 0x7FFF || sig == 0 || (exponent != 0 && (sig & IntegerBit) == 0)) return false;
  if (exponent == 0) exponent = 1;
  const int lead = std::countl_zero(sig);
  sig <<= lead;
  exponent -= lead;
  return true;
}

// Whether the exact product lies half way between two neighbours (finite
// canonical operands only).
bool ProductIsATie(ExtendedBits a, ExtendedBits b) {
  int ea, eb;
  uint64_t sa, sb;
  if (!Normalized(a, ea, sa) || !Normalized(b, eb, sb)) return false;
  Wide p = static_cast<Wide>(sa) * sb;
  const int lead = LeadingZeros(p);
  p <<= lead;
  const int exponent = ea + eb - Bias + 1 - lead;            // of p's top 64 bits
  const int shift = exponent >= 1 ? 64 : 64 + 1 - exponent;  // bits below the last kept one
  if (shift >= 128) return false;
  const Wide below = p & ((static_cast<Wide>(1) << shift) - 1);
  return below == static_cast<Wide>(1) << (shift - 1);
}

// Whether the exact quotient lies half way between two neighbours (finite
// canonical operands only): only possible in the subnormal range.
bool QuotientIsATie(ExtendedBits a, ExtendedBits b) {
  int ea, eb;
  uint64_t sa, sb;
  if (!Normalized(a, ea, sa) || !Normalized(b, eb, sb)) return false;
  const Wide numerator = static_cast<Wide>(sa) << 64;
  const Wide q = numerator / sb;  // the exact quotient is q + r / sb, in [2^63, 2^65)
  const uint64_t r = static_cast<uint64_t>(numerator % sb);
  const int length = (q >> 64) != 0 ? 65 : 64;
  const int exponent = ea - eb + Bias + length - 65;  // of the quotient's top 64 bits
  const int dropped = length - 64 + (exponent < 1 ? 1 - exponent : 0);
  if (dropped == 0) return static_cast<Wide>(r) * 2 == sb;
  if (r != 0 || dropped > 65) return false;
  return (q & ((static_cast<Wide>(1) << dropped) - 1)) == static_cast<Wide>(1) << (dropped - 1);
}

void Sweep(Operation op, uint64_t seed,
           std::pair<ExtendedBits, ExtendedBits> (*operands)(Source&)) {
  ASSERT_TRUE(FpuIsInReferenceMode());
  Source s(seed);
  Findings findings;
  Reach reach;
  long payloads = 0;
  for (long i = 0; i < Cases(); ++i) {
    const auto [a, b] = operands(s);
    const Outcome h = Hardware(op, a, b);
    const Outcome w = Soft(op, a, b);
    reach.Note(h.bits, h.faults);
    if (IsNaN(h.bits) && IsNaN(w.bits)) {
      payloads +=
          h.bits.SignExponent != w.bits.SignExponent || h.bits.Significand != w.bits.Significand;
    }
    if (op == Operation::Add) reach.ties += SumIsATie(ToHardware(a), ToHardware(b));
    if (op == Operation::Subtract) reach.ties += SumIsATie(ToHardware(a), -ToHardware(b));
    if (op == Operation::Multiply) reach.ties += ProductIsATie(a, b);
    if (op == Operation::Divide) reach.ties += QuotientIsATie(a, b);
    if (!SameResult(h.bits, w.bits) || !SameFaults(h.faults, w.faults)) {
      findings.Add(std::string(Show(op)) + " " + Hex(a) + ", " + Hex(b) + ": soft " + Hex(w.bits) +
                   " " + Show(w.faults) + ", FPU " + Hex(h.bits) + " " + Show(h.faults));
    }
  }
  reach.Print(Show(op), Cases(), findings.Count());
  std::printf("%-12s NaN results whose payload differs from the FPU's (not compared): %ld\n",
              Show(op), payloads);
  EXPECT_EQ(findings.Count(), 0);
}

TEST(SoftExtendedSweep, Add) {
  Sweep(Operation::Add, 0x5EED0001, SumOperands);
}
TEST(SoftExtendedSweep, Subtract) {
  Sweep(Operation::Subtract, 0x5EED0002, SumOperands);
}
TEST(SoftExtendedSweep, Multiply) {
  Sweep(Operation::Multiply, 0x5EED0003, ProductOperands);
}
TEST(SoftExtendedSweep, Divide) {
  Sweep(Operation::Divide, 0x5EED0004, QuotientOperands);
}

TEST(SoftExtendedSweep, ToDouble) {
  ASSERT_TRUE(FpuIsInReferenceMode());
  Source s(0x5EED0005);
  Findings findings;
  Reach reach;
  for (long i = 0; i < Cases(); ++i) {
    const ExtendedBits a = ToDoubleOperand(s);
    const DoubleOutcome h = HardwareToDouble(a);
    Faults f;
    const uint64_t w = soft::ToDouble(a, f);
    const uint64_t magnitude = h.bits & ~(uint64_t{1} << 63);
    if (magnitude != 0 && magnitude < 0x0010000000000000) ++reach.subnormal;
    reach.zero += magnitude == 0;
    reach.nan += IsDoubleNaN(h.bits);
    reach.overflow += h.faults.Overflow;
    reach.invalid += h.faults.Invalid;
    const int field = a.SignExponent & 0x7FFF;
    if (field != 0x7FFF && (a.Significand & IntegerBit) != 0) {
      const int shift = DoubleShift(field == 0 ? 1 : field);
      if (shift <= 64) {
        const uint64_t low = shift == 64 ? AllOnes : (uint64_t{1} << shift) - 1;
        reach.ties += (a.Significand & low) == uint64_t{1} << (shift - 1);
      }
    }
    if (!SameDouble(h.bits, w) || !SameFaults(h.faults, f)) {
      findings.Add("ToDouble " + Hex(a) + ": soft " + Hex(w) + " " + Show(f) + ", FPU " +
                   Hex(h.bits) + " " + Show(h.faults));
    }
  }
  reach.Print("ToDouble", Cases(), findings.Count());
  EXPECT_EQ(findings.Count(), 0);
}

// The assembly's step, x + d rounded to the format and then to a double, as
// the operations compose it from the one widening, the sum and the one
// rounding to a double, and as the unchecked arithmetic's running sum takes
// it with d held decoded: both give the FPU's two roundings, ties at the
// double's last place included, and most of these sums (normal operands
// close in exponent) take the inline core.
[[gnu::noinline]] uint64_t HardwareAddToDouble(ExtendedBits x, uint64_t d) {
  volatile long double a = ToHardware(x);
  volatile long double b = std::bit_cast<double>(d);
  volatile long double sum = a + b;
  volatile double r = static_cast<double>(sum);
  return std::bit_cast<uint64_t>(static_cast<double>(r));
}

TEST(SoftExtendedSweep, AddToDouble) {
  ASSERT_TRUE(FpuIsInReferenceMode());
  Source s(0x5EED000A);
  Findings findings;
  long applied = 0, ties = 0;
  for (long i = 0; i < Cases(); ++i) {
    // x anywhere in the double range or at its ends, d a normal double near x
    // in exponent or in the double range's ends.
    const int ends[] = {1023 + Bias, 1022 + Bias, -1022 + Bias, -1021 + Bias};
    const int field =
        s.Chance(80) ? Bias + s.Between(-1022, 1023) : s.Pick(ends) + s.Between(-2, 2);
    uint64_t significand = Significand(s);
    if (s.Chance(40)) {
      // The 11 bits below a double's last place: half way, one off it, all ones.
      const uint64_t patterns[] = {0x400, 0x3FF, 0x401, 0x7FF, 0};
      significand = (significand & ~uint64_t{0x7FF}) | s.Pick(patterns) | IntegerBit;
    }
    const ExtendedBits x = Encode(Sign(s), field, significand);
    const int gap = s.Chance(70) ? s.Between(-66, 66) : s.Between(-3, 3);
    const int doubleField = std::clamp(field - Bias + 1023 - gap, 1, 0x7FE);
    const uint64_t d = (s.Bits() & (uint64_t{1} << 63)) |
                       (static_cast<uint64_t>(doubleField) << 52) |
                       (Significand(s) >> 11 & 0x000FFFFFFFFFFFFF);
    const uint64_t h = HardwareAddToDouble(x, d);
    const ExtendedBits wide = soft::FromDouble(d);
    Faults f;
    const uint64_t w = soft::ToDouble(soft::Add(x, wide, f), f);
    applied += soft::IsNormal(x) && soft::IsNormal(wide);
    // The same step as the assembly's running sums take it, the sum d held
    // decoded: the first addition, onto +0, gives d itself.
    UncheckedDoubleSum sum;
    sum.Add(UncheckedReal::FromBits(wide));
    sum.Add(UncheckedReal::FromBits(x));
    const uint64_t held = std::bit_cast<uint64_t>(sum.Value());
    if (held != h) {
      findings.Add("DoubleSum " + Hex(x) + ", " + Hex(d) + ": soft " + Hex(held) + ", FPU " +
                   Hex(h));
    }
    if (w != h) {
      findings.Add("AddToDouble " + Hex(x) + ", " + Hex(d) + ": soft " + Hex(w) + ", FPU " +
                   Hex(h));
    }
    ties += (significand & 0x7FF) == 0x400;
  }
  std::printf("AddToDouble  %ld cases, %ld by the inline core, %ld mismatches; x half way %ld\n",
              Cases(), applied, findings.Count(), ties);
  EXPECT_EQ(findings.Count(), 0);
  EXPECT_GT(applied, Cases() / 2);
  EXPECT_GT(ties, Cases() / 20);
}

// The fit's products of powers: for operands whose exponents keep the
// product far inside the range, as x^10 * y of doubles is, the bits are the
// FPU's, ties included, and no fault is met.
TEST(SoftExtendedSweep, MultiplyInRange) {
  ASSERT_TRUE(FpuIsInReferenceMode());
  Source s(0x5EED000B);
  Findings findings;
  long ties = 0;
  for (long i = 0; i < Cases(); ++i) {
    const auto operand = [&s] {
      return Encode(Sign(s), Bias + s.Between(-6000, 6000), Significand(s));
    };
    const ExtendedBits a = operand(), b = operand();
    const Outcome h = Hardware(Operation::Multiply, a, b);
    Faults f;
    const ExtendedBits w = soft::Multiply(a, b, f);
    ties += ProductIsATie(a, b);
    if (!SameResult(h.bits, w) || !SameFaults(f, Faults{}) || !SameFaults(h.faults, f)) {
      findings.Add("MultiplyInRange " + Hex(a) + ", " + Hex(b) + ": " + Hex(w) + ", FPU " +
                   Hex(h.bits));
    }
  }
  std::printf("MultiplyInRange %ld cases, %ld mismatches; ties %ld\n", Cases(), findings.Count(),
              ties);
  EXPECT_EQ(findings.Count(), 0);
  EXPECT_GT(ties, 0);
}

// The elimination's steps: a - b * c and a / b for doubles, each rounding in
// its place, as the unchecked arithmetic composes them, against the FPU's,
// result and faults. Most operands are normal doubles, with a often close to
// b * c so that leading bits cancel, or 62 to 69 places from it, where the
// smaller term falls wholly below the rounding position; zeros of either
// sign, subnormal, infinite and NaN operands are mixed in.
[[gnu::noinline]] DoubleOutcome HardwareMultiplySubtract(uint64_t a, uint64_t b, uint64_t c) {
  volatile long double x = std::bit_cast<double>(a), y = std::bit_cast<double>(b),
                       z = std::bit_cast<double>(c);
  ClearFlags();
  volatile long double product = y * z;
  volatile long double difference = x - product;
  volatile double r = static_cast<double>(difference);
  const Faults f = ReadFlags();
  return {std::bit_cast<uint64_t>(static_cast<double>(r)), f};
}
[[gnu::noinline]] DoubleOutcome HardwareDivide(uint64_t a, uint64_t b) {
  volatile long double x = std::bit_cast<double>(a), y = std::bit_cast<double>(b);
  ClearFlags();
  volatile long double quotient = x / y;
  volatile double r = static_cast<double>(quotient);
  const Faults f = ReadFlags();
  return {std::bit_cast<uint64_t>(static_cast<double>(r)), f};
}
DoubleOutcome SoftMultiplySubtract(uint64_t a, uint64_t b, uint64_t c) {
  Faults f;
  const ExtendedBits product = soft::Multiply(soft::FromDouble(b), soft::FromDouble(c), f);
  return {soft::ToDouble(soft::Subtract(soft::FromDouble(a), product, f), f), f};
}
DoubleOutcome SoftDivide(uint64_t a, uint64_t b) {
  Faults f;
  return {soft::ToDouble(soft::Divide(soft::FromDouble(a), soft::FromDouble(b), f), f), f};
}

TEST(SoftExtendedSweep, EliminationSteps) {
  ASSERT_TRUE(FpuIsInReferenceMode());
  Source s(0x5EED000C);
  Findings findings;
  long steps = 0, quotients = 0, cancelled = 0, farApart = 0, farTaken = 0;
  const auto normal = [&s](int lo, int hi) {
    return (s.Bits() & (uint64_t{1} << 63)) |
           (static_cast<uint64_t>(std::clamp(1023 + s.Between(lo, hi), 1, 0x7FE)) << 52) |
           (Significand(s) >> 11 & 0x000FFFFFFFFFFFFF);
  };
  const auto operand = [&](int lo, int hi) {
    if (s.Chance(8)) return s.Chance(50) ? uint64_t{0} : uint64_t{1} << 63;
    if (s.Chance(3)) return DoubleOperand(s);  // subnormals, infinities and NaNs among them
    return normal(lo, hi);
  };
  const auto isNormalOrZero = [](uint64_t d) {
    const uint64_t magnitude = d & ~(uint64_t{1} << 63);
    return magnitude == 0 || (magnitude >= 0x0010000000000000 && magnitude < 0x7FF0000000000000);
  };
  const auto check = [&](const char* name, DoubleOutcome w, DoubleOutcome h,
                         std::initializer_list<uint64_t> in) {
    if (!SameDouble(w.bits, h.bits) || !SameFaults(w.faults, h.faults)) {
      std::string operands;
      for (uint64_t d : in) operands += " " + Hex(d);
      findings.Add(std::string(name) + operands + ": soft " + Hex(w.bits) + " " + Show(w.faults) +
                   ", FPU " + Hex(h.bits) + " " + Show(h.faults));
    }
  };
  for (long i = 0; i < Cases(); ++i) {
    // Factors anywhere in half the double range, or near its ends; a near the
    // product, one of its neighbours, or anywhere.
    const int reach = s.Chance(80) ? 500 : 1023;
    const uint64_t b = operand(-reach, reach), c = operand(-reach, reach);
    uint64_t a = operand(-1022, 1023);
    const uint64_t product = HardwareMultiplySubtract(0, b, c).bits ^ (uint64_t{1} << 63);  // b * c
    if (s.Chance(60)) {
      if (isNormalOrZero(product)) a = product + static_cast<uint64_t>(s.Between(-3, 3));
    } else if (s.Chance(4) && isNormalOrZero(product) && (product << 1) != 0) {
      // a 62 to 69 binary places above or below b * c, a power of two half the
      // time: where the difference stops or starts rounding to the larger term.
      const int offset = (s.Chance(2) ? 1 : -1) * s.Between(62, 69);
      const int field = static_cast<int>((product >> 52) & 0x7FF) + offset;
      if (field >= 1 && field <= 0x7FE) {
        const uint64_t fraction = s.Chance(2) ? 0 : Significand(s) >> 11 & 0x000FFFFFFFFFFFFF;
        a = (s.Bits() & (uint64_t{1} << 63)) | static_cast<uint64_t>(field) << 52 | fraction;
        ++farApart;
      }
    }
    const DoubleOutcome h = HardwareMultiplySubtract(a, b, c), w = SoftMultiplySubtract(a, b, c);
    const bool taken = isNormalOrZero(a) && isNormalOrZero(b) && isNormalOrZero(c) &&
                       (a << 1) != 0 && (b << 1) != 0 && (c << 1) != 0;
    steps += taken;
    // With the terms' exponents 68 or more apart the smaller one lies wholly
    // below the larger one's rounding position (the product's field is within
    // one of its double's).
    const int apart =
        static_cast<int>((a >> 52) & 0x7FF) - static_cast<int>((product >> 52) & 0x7FF);
    farTaken += taken && isNormalOrZero(a) && (a << 1) != 0 && isNormalOrZero(product) &&
                (product << 1) != 0 && (apart >= 68 || apart <= -68);
    cancelled += taken && (w.bits & ~(uint64_t{1} << 63)) >> 52 < (a & ~(uint64_t{1} << 63)) >> 52;
    check("MultiplySubtract", w, h, {a, b, c});
    quotients += isNormalOrZero(a) && (a << 1) != 0 && isNormalOrZero(c) && (c << 1) != 0;
    check("Divide", SoftDivide(a, c), HardwareDivide(a, c), {a, c});
  }
  std::printf(
      "Elimination  %ld cases, %ld steps and %ld quotients of normal doubles (%ld with leading "
      "bits cancelled, %ld with terms 62 to 69 places apart, %ld taken 68 or more apart), %ld "
      "mismatches\n",
      Cases(), steps, quotients, cancelled, farApart, farTaken, findings.Count());
  EXPECT_EQ(findings.Count(), 0);
  EXPECT_GT(steps, Cases() / 2);
  EXPECT_GT(quotients, Cases() / 2);
  EXPECT_GT(cancelled, Cases() / 20);
  EXPECT_GT(farApart, Cases() / 100);
  EXPECT_GT(farTaken, Cases() / 100);
}

TEST(SoftExtendedSweep, FromDouble) {
  Source s(0x5EED0006);
  Findings findings;
  long subnormals = 0, payloads = 0;
  for (long i = 0; i < Cases(); ++i) {
    const uint64_t d = DoubleOperand(s);
    const ExtendedBits h = HardwareFromDouble(d);
    const ExtendedBits w = soft::FromDouble(d);
    const uint64_t magnitude = d & ~(uint64_t{1} << 63);
    subnormals += magnitude != 0 && magnitude < 0x0010000000000000;
    if (IsNaN(h) && IsNaN(w)) {
      payloads += h.SignExponent != w.SignExponent || h.Significand != w.Significand;
    }
    if (!SameResult(h, w)) {
      findings.Add("FromDouble " + Hex(d) + ": soft " + Hex(w) + ", FPU " + Hex(h));
    }
  }
  std::printf(
      "%-12s %ld cases, %ld mismatches; subnormal doubles %ld, NaNs whose payload "
      "differs from the FPU's %ld\n",
      "FromDouble", Cases(), findings.Count(), subnormals, payloads);
  EXPECT_EQ(findings.Count(), 0);
}

TEST(SoftExtendedSweep, FromInteger) {
  Source s(0x5EED0007);
  Findings findings;
  for (long i = 0; i < Cases(); ++i) {
    const int64_t n = IntegerOperand(s);
    const ExtendedBits h = HardwareFromInteger(n);
    const ExtendedBits w = soft::FromInteger(n);
    if (h.SignExponent != w.SignExponent || h.Significand != w.Significand) {
      findings.Add("FromInteger " + std::to_string(n) + ": soft " + Hex(w) + ", FPU " + Hex(h));
    }
  }
  std::printf("%-12s %ld cases, %ld mismatches\n", "FromInteger", Cases(), findings.Count());
  EXPECT_EQ(findings.Count(), 0);
}

TEST(SoftExtendedSweep, Compare) {
  Source s(0x5EED0008);
  Findings findings;
  long counts[4] = {};
  for (long i = 0; i < Cases(); ++i) {
    const auto [a, b] = CompareOperands(s);
    const Order h = HardwareCompare(a, b);
    const Order w = soft::Compare(a, b);
    ++counts[static_cast<int>(h)];
    if (h != w) {
      findings.Add("Compare " + Hex(a) + ", " + Hex(b) + ": soft " + Show(w) + ", FPU " + Show(h));
    }
  }
  std::printf("%-12s %ld cases, %ld mismatches; less %ld, equal %ld, greater %ld, unordered %ld\n",
              "Compare", Cases(), findings.Count(), counts[0], counts[1], counts[2], counts[3]);
  EXPECT_EQ(findings.Count(), 0);
}

TEST(SoftExtendedSweep, RoundToWhole) {
  ASSERT_TRUE(FpuIsInReferenceMode());
  Source s(0x5EED0009);
  Findings findings;
  long ties = 0;
  for (long i = 0; i < Cases(); ++i) {
    const ExtendedBits a = WholeOperand(s);
    const uint64_t h = HardwareRoundToWhole(a);
    const uint64_t w = soft::RoundToWhole(a);
    const int field = a.SignExponent & 0x7FFF;
    const int shift = 63 - ((field == 0 ? 1 : field) - Bias);
    if (shift >= 1 && shift <= 64 && (a.Significand & IntegerBit) != 0) {
      const uint64_t low = shift == 64 ? AllOnes : (uint64_t{1} << shift) - 1;
      ties += (a.Significand & low) == uint64_t{1} << (shift - 1);
    }
    if (h != w) {
      findings.Add("RoundToWhole " + Hex(a) + ": soft " + Hex(w) + ", FPU " + Hex(h));
    }
  }
  std::printf("%-12s %ld cases, %ld mismatches; exact ties %ld\n", "RoundToWhole", Cases(),
              findings.Count(), ties);
  EXPECT_EQ(findings.Count(), 0);
}

}  // namespace
