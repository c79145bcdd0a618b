// SPDX-License-Identifier: MIT
// The checked operations in integer code, for platforms without the 80-bit
// hardware type (or when it is forced off to test this path).

#include "extended/extended_real.h"
#include "extended/platform.h"
#include "extended/soft_core.h"

namespace {

// Raises the first fault an operation reported, in the order a hardware trap
// would see them: invalid operation, division by zero, overflow. The caller's
// address is taken only once a fault is known: on some platforms taking it
// walks the stack, far too slow for every operation.
bool Faulted(const soft::Faults& f) {
  return f.Invalid || f.DivideByZero || f.Overflow;
}
[[noreturn]] void RaiseFault(const soft::Faults& f, const void* caller) {
  if (f.Invalid) RaiseFailureAt(FailureKind::InvalidOp, 0, caller);
  if (f.DivideByZero) RaiseFailureAt(FailureKind::ZeroDivide, 0, caller);
  RaiseFailureAt(FailureKind::Overflow, 0, caller);
}

}  // namespace

ExtendedReal ExtendedReal::Widen(double d) {
  return FromBits(soft::FromDouble(__builtin_bit_cast(uint64_t, d)));
}
ExtendedReal ExtendedReal::FromInteger(int64_t i) {
  return FromBits(soft::FromInteger(i));
}

[[gnu::noinline]] ExtendedReal operator+(ExtendedReal a, ExtendedReal b) {
  soft::Faults f;
  const ExtendedBits r = soft::Add(a.Bits(), b.Bits(), f);
  if (Faulted(f)) RaiseFault(f, MNK_RETURN_ADDRESS());
  return ExtendedReal::FromBits(r);
}

[[gnu::noinline]] ExtendedReal operator-(ExtendedReal a, ExtendedReal b) {
  soft::Faults f;
  const ExtendedBits r = soft::Subtract(a.Bits(), b.Bits(), f);
  if (Faulted(f)) RaiseFault(f, MNK_RETURN_ADDRESS());
  return ExtendedReal::FromBits(r);
}

[[gnu::noinline]] ExtendedReal operator*(ExtendedReal a, ExtendedReal b) {
  soft::Faults f;
  const ExtendedBits r = soft::Multiply(a.Bits(), b.Bits(), f);
  if (Faulted(f)) RaiseFault(f, MNK_RETURN_ADDRESS());
  return ExtendedReal::FromBits(r);
}

[[gnu::noinline]] ExtendedReal operator/(ExtendedReal a, ExtendedReal b) {
  soft::Faults f;
  const ExtendedBits r = soft::Divide(a.Bits(), b.Bits(), f);
  if (Faulted(f)) RaiseFault(f, MNK_RETURN_ADDRESS());
  return ExtendedReal::FromBits(r);
}

[[gnu::noinline]] double RoundToDouble(ExtendedReal a) {
  soft::Faults f;
  const uint64_t d = soft::ToDouble(a.Bits(), f);
  if (f.Overflow) RaiseFailureAt(FailureKind::Overflow, 0, MNK_RETURN_ADDRESS());
  return __builtin_bit_cast(double, d);
}

uint64_t RoundToWhole(ExtendedReal a) {
  return soft::RoundToWhole(a.Bits());
}

bool operator==(ExtendedReal a, ExtendedReal b) {
  return soft::Compare(a.Bits(), b.Bits()) == soft::Order::Equal;
}
bool operator<(ExtendedReal a, ExtendedReal b) {
  return soft::Compare(a.Bits(), b.Bits()) == soft::Order::Less;
}
bool operator>=(ExtendedReal a, ExtendedReal b) {
  const soft::Order o = soft::Compare(a.Bits(), b.Bits());
  return o == soft::Order::Greater || o == soft::Order::Equal;
}

void PrepareArithmetic() {}
