// SPDX-License-Identifier: MIT
#include "solver/unchecked_solve.h"

#include "extended/unchecked_real.h"

namespace {

using Real = UncheckedReal;

Real Wide(double d) {
  return Real::Widen(d);
}

// The normal system the phases work on, indexed from 1 as in the workspace.
struct NormalSystem {
  double Rhs[MaxTerms + 1];
  double Normal[MaxTerms + 1][MaxTerms + 1];
};

// x^0 .. x^highest as the power operation forms each: 1 for x^0, +0 for a
// zero base, otherwise the products of right-to-left square-and-multiply.
// Those keep the result of the bits below the highest, 2^t, and multiply it
// last by the square x^(2^t), so x^n = x^(n - 2^t) * x^(2^t), with x^0 = 1
// (x^(2^t) itself is 1 * x^(2^t)); each square is the previous one squared.
// For a finite non-zero base every product stays far inside the format's
// range, which the products in range use; any other base takes the
// operations that record faults. Inline in the assembly, where a call would
// cost each point some 40 instructions.
[[gnu::always_inline]] inline void PowersOf(Real base, int highest, Real (&power)[MaxPower + 1]) {
  power[0] = Real::One();
  if (base.IsNormal()) {
    // The same products in a straight line, all ten whatever the degree:
    // products in range cannot fault, and the unused ones cost less than a
    // loop's bookkeeping. 1 * x^(2^t) is x^(2^t) exactly: a widened double
    // and its squares up to x^8 are normal numbers of the format.
    static_assert(MaxPower == 10, "the line below forms x^1 .. x^10");
    const auto product = Real::ProductInRange;
    power[1] = base;
    power[2] = product(base, base);
    power[3] = product(power[1], power[2]);
    power[4] = product(power[2], power[2]);
    power[5] = product(power[1], power[4]);
    power[6] = product(power[2], power[4]);
    power[7] = product(power[3], power[4]);
    power[8] = product(power[4], power[4]);
    power[9] = product(power[1], power[8]);
    power[10] = product(power[2], power[8]);
    return;
  }
  if (base.IsZero()) {
    for (int n = 1; n <= highest; ++n) power[n] = Real();
    return;
  }
  Real square = base;
  int bit = 1;
  for (int n = 1; n <= highest; ++n) {
    if (n == 2 * bit) {
      square = square * square;
      bit *= 2;
    }
    power[n] = n == bit ? square : power[n - bit] * square;
  }
}

// Phase 1. Normal[i][j] is the sum of the powers i + j - 2, and each element's
// own sum takes the same terms in the same order, so each of the distinct
// sums is formed once; the powers of a point are formed once for all of them.
void Assemble(const FitWorkspace& w, int terms, NormalSystem& s) {
  const int highest = 2 * (terms - 1);
  UncheckedDoubleSum sum[MaxPower + 1], rhs[MaxTerms + 1];
  Real power[MaxPower + 1];  // each point's, all of 0 .. highest written anew
  for (int p = 1; p <= w.PointCount; ++p) {
    const Real x = Wide(w.PointX[p]), y = Wide(w.PointY[p]);
    PowersOf(x, highest, power);
    // x^0 * y is 1 * y: y exactly, zeros with their sign included. The
    // products with y stay in range when both factors are finite and non-zero.
    rhs[1].Add(y);
    if (x.IsNormal() && y.IsNormal()) {
      for (int i = 2; i <= terms; ++i) rhs[i].Add(Real::ProductInRange(power[i - 1], y));
    } else {
      for (int i = 2; i <= terms; ++i) rhs[i].Add(power[i - 1] * y);
    }
    for (int n = 1; n <= highest; ++n) sum[n].Add(power[n]);
  }
  // x^0 is 1 for every point: its sum is the count of points, an integer far
  // below 2^53 that every addition of 1 keeps exact (+0 for no points).
  const double count = w.PointCount > 0 ? static_cast<double>(w.PointCount) : 0.0;
  for (int i = 1; i <= terms; ++i) {
    s.Rhs[i] = rhs[i].Value();
    for (int j = 1; j <= terms; ++j) {
      const int n = (i - 1) + (j - 1);
      s.Normal[i][j] = n == 0 ? count : sum[n].Value();
    }
  }
}

// Phase 2, as the checked one: each pivot row divided by its pivot, right-hand
// side first, then the column cleared below it.
void Eliminate(NormalSystem& s, int terms) {
  for (int i = 1; i <= terms; ++i) {
    const double pivot = s.Normal[i][i];
    s.Rhs[i] = Real::DivideToDouble(s.Rhs[i], pivot);
    for (int j = 1; j <= terms; ++j) s.Normal[i][j] = Real::DivideToDouble(s.Normal[i][j], pivot);
    for (int r = i + 1; r <= terms; ++r) {
      const double factor = s.Normal[r][i];
      for (int j = 1; j <= terms; ++j)
        s.Normal[r][j] = Real::MultiplySubtractToDouble(s.Normal[r][j], s.Normal[i][j], factor);
      s.Rhs[r] = Real::MultiplySubtractToDouble(s.Rhs[r], factor, s.Rhs[i]);
    }
  }
}

// Phase 3, as the checked one.
void Substitute(NormalSystem& s, int terms) {
  for (int i = terms; i >= 1; --i) {
    for (int r = i - 1; r >= 1; --r) {
      const double pivot = s.Normal[r][i];
      s.Normal[r][i] = 0;
      s.Rhs[r] = Real::MultiplySubtractToDouble(s.Rhs[r], s.Rhs[i], pivot);
    }
  }
}

// Not inlined: every operation of the run completes inside this call, between
// the clearing and the reading of the fault record.
[[gnu::noinline]] void Run(const FitWorkspace& w, int terms, NormalSystem& s) {
  Assemble(w, terms, s);
  Eliminate(s, terms);
  Substitute(s, terms);
}

}  // namespace

void UncheckedPowers(double x, int highest, ExtendedBits (&power)[MaxPower + 1]) {
  Real powers[MaxPower + 1];
  PowersOf(Wide(x), highest, powers);
  for (int n = 0; n <= highest; ++n) power[n] = powers[n].Bits();
}

bool SolveUnchecked(FitWorkspace& w) {
  const int terms = w.Degree + 1;
  if (terms <= 0) return true;  // every phase empty
  NormalSystem s;
  ClearFaultRecord();
  Run(w, terms, s);
  if (FaultRecorded()) return false;
  for (int i = 1; i <= terms; ++i) {
    w.Rhs[i] = s.Rhs[i];
    for (int j = 1; j <= terms; ++j) w.Normal[i][j] = s.Normal[i][j];
  }
  return true;
}
