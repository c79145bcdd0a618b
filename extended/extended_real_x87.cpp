// SPDX-License-Identifier: MIT
// The checked operations on the x87 hardware type: long double is the 80-bit
// format itself, so each operation is one instruction, rounded by the FPU.
#include <cfenv>

#include "extended/extended_real.h"
#include "extended/platform.h"
#include "extended/x87_bits.h"

namespace {

long double Hw(ExtendedReal a) {
  return ToX87(a.Bits());
}

ExtendedReal Ext(long double v) {
  return ExtendedReal::FromBits(FromX87(v));
}

// A result computed from finite operands: NaN means an invalid operation, an
// infinity means the exact result lies beyond the format's range.
ExtendedReal Checked(long double r, ExtendedReal a, ExtendedReal b, const void* caller) {
  if (a.IsFinite() && b.IsFinite()) {
    if (__builtin_isnan(r)) RaiseFailureAt(FailureKind::InvalidOp, 0, caller);
    if (__builtin_isinf(r)) RaiseFailureAt(FailureKind::Overflow, 0, caller);
  }
  return Ext(r);
}

}  // namespace

ExtendedReal ExtendedReal::Widen(double d) {
  return Ext(static_cast<long double>(d));
}
ExtendedReal ExtendedReal::FromInteger(int64_t i) {
  return Ext(static_cast<long double>(i));
}

[[gnu::noinline]] ExtendedReal operator+(ExtendedReal a, ExtendedReal b) {
  return Checked(Hw(a) + Hw(b), a, b, MNK_RETURN_ADDRESS());
}

[[gnu::noinline]] ExtendedReal operator-(ExtendedReal a, ExtendedReal b) {
  return Checked(Hw(a) - Hw(b), a, b, MNK_RETURN_ADDRESS());
}

[[gnu::noinline]] ExtendedReal operator*(ExtendedReal a, ExtendedReal b) {
  return Checked(Hw(a) * Hw(b), a, b, MNK_RETURN_ADDRESS());
}

[[gnu::noinline]] ExtendedReal operator/(ExtendedReal a, ExtendedReal b) {
  // Checked before dividing, so the faulty quotient is never formed.
  if (Hw(b) == 0 && a.IsFinite()) {
    RaiseFailureAt(Hw(a) == 0 ? FailureKind::InvalidOp : FailureKind::ZeroDivide, 0,
                   MNK_RETURN_ADDRESS());
  }
  return Checked(Hw(a) / Hw(b), a, b, MNK_RETURN_ADDRESS());
}

[[gnu::noinline]] double RoundToDouble(ExtendedReal a) {
  const double d = static_cast<double>(Hw(a));
  if (a.IsFinite() && __builtin_isinf(d))
    RaiseFailureAt(FailureKind::Overflow, 0, MNK_RETURN_ADDRESS());
  return d;
}

uint64_t RoundToWhole(ExtendedReal a) {
  // rintl rounds in the current mode, which PrepareArithmetic sets to nearest even.
  return static_cast<uint64_t>(__builtin_rintl(Hw(a)));
}

bool operator==(ExtendedReal a, ExtendedReal b) {
  return Hw(a) == Hw(b);
}
bool operator<(ExtendedReal a, ExtendedReal b) {
  return Hw(a) < Hw(b);
}
bool operator>=(ExtendedReal a, ExtendedReal b) {
  return Hw(a) >= Hw(b);
}

void PrepareArithmetic() {
  // x87 control word 0x037F: precision control 11 (64-bit significand),
  // rounding control 00 (nearest even), all six exceptions masked.
  const uint16_t control = 0x037F;
  __asm__ volatile("fldcw %0" : : "m"(control));
  std::fesetround(FE_TONEAREST);
}
