#include "extended/extended_real.h"

#include <cfenv>

// The caller's address inside an out-of-line operation: where a fault is placed.
#define MNK_CALLER() __builtin_extract_return_addr(__builtin_return_address(0))

struct ExtendedAccess {
  static long double Value(ExtendedReal a) { return a.v_; }
  static ExtendedReal Make(long double v) { return ExtendedReal(v); }

  // A result computed from finite operands: NaN means an invalid operation,
  // an infinity means the exact result lies beyond the format's range.
  static ExtendedReal Checked(long double r, ExtendedReal a, ExtendedReal b, const void* caller) {
    if (a.IsFinite() && b.IsFinite()) {
      if (__builtin_isnan(r)) RaiseFailureAt(FailureKind::InvalidOp, 0, caller);
      if (__builtin_isinf(r)) RaiseFailureAt(FailureKind::Overflow, 0, caller);
    }
    return ExtendedReal(r);
  }
};

using X = ExtendedAccess;

[[gnu::noinline]] ExtendedReal operator+(ExtendedReal a, ExtendedReal b) {
  return X::Checked(X::Value(a) + X::Value(b), a, b, MNK_CALLER());
}

[[gnu::noinline]] ExtendedReal operator-(ExtendedReal a, ExtendedReal b) {
  return X::Checked(X::Value(a) - X::Value(b), a, b, MNK_CALLER());
}

[[gnu::noinline]] ExtendedReal operator*(ExtendedReal a, ExtendedReal b) {
  return X::Checked(X::Value(a) * X::Value(b), a, b, MNK_CALLER());
}

[[gnu::noinline]] ExtendedReal operator/(ExtendedReal a, ExtendedReal b) {
  // Checked before dividing, so the faulty quotient is never formed.
  if (X::Value(b) == 0 && a.IsFinite()) {
    RaiseFailureAt(X::Value(a) == 0 ? FailureKind::InvalidOp : FailureKind::ZeroDivide, 0,
                   MNK_CALLER());
  }
  return X::Checked(X::Value(a) / X::Value(b), a, b, MNK_CALLER());
}

[[gnu::noinline]] double RoundToDouble(ExtendedReal a) {
  const double d = static_cast<double>(X::Value(a));
  if (a.IsFinite() && __builtin_isinf(d)) RaiseFailureAt(FailureKind::Overflow, 0, MNK_CALLER());
  return d;
}

uint64_t RoundToWhole(ExtendedReal a) {
  // rintl rounds in the current mode, which PrepareArithmetic sets to nearest even.
  return static_cast<uint64_t>(__builtin_rintl(X::Value(a)));
}

void PrepareArithmetic() {
  // x87 control word 0x037F: precision control 11 (64-bit significand),
  // rounding control 00 (nearest even), all six exceptions masked.
  const uint16_t control = 0x037F;
  __asm__ volatile("fldcw %0" : : "m"(control));
  std::fesetround(FE_TONEAREST);
}
