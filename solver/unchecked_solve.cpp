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

constexpr int MaxPower = 2 * (MaxTerms - 1);

// x^0 .. x^highest as the power operation forms each: 1 for x^0, +0 for a
// zero base, otherwise the products of right-to-left square-and-multiply.
// Those keep the result of the bits below the highest, 2^t, and multiply it
// last by the square x^(2^t), so x^n = x^(n - 2^t) * x^(2^t), with x^0 = 1
// (x^(2^t) itself is 1 * x^(2^t)); each square is the previous one squared.
void PowersOf(double x, int highest, Real (&power)[MaxPower + 1]) {
  power[0] = Real::One();
  const Real base = Wide(x);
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
    // 1 * x^(2^t) is x^(2^t) exactly: a widened double and its squares up to
    // x^8 are normal numbers of the format, far from its range's ends.
    power[n] = n == bit ? square : power[n - bit] * square;
  }
}

// Phase 1. Normal[i][j] is the sum of the powers i + j - 2, and each element's
// own sum takes the same terms in the same order, so each of the distinct
// sums is formed once; the powers of a point are formed once for all of them.
void Assemble(const FitWorkspace& w, int terms, NormalSystem& s) {
  const int highest = 2 * (terms - 1);
  double sum[MaxPower + 1] = {};
  for (int i = 1; i <= terms; ++i) s.Rhs[i] = 0;
  for (int p = 1; p <= w.PointCount; ++p) {
    Real power[MaxPower + 1];
    PowersOf(w.PointX[p], highest, power);
    const Real y = Wide(w.PointY[p]);
    // x^0 * y is 1 * y: y exactly, zeros with their sign included.
    s.Rhs[1] = Real::AddToDouble(y, s.Rhs[1]);
    for (int i = 2; i <= terms; ++i) s.Rhs[i] = Real::AddToDouble(power[i - 1] * y, s.Rhs[i]);
    for (int n = 0; n <= highest; ++n) sum[n] = Real::AddToDouble(power[n], sum[n]);
  }
  for (int i = 1; i <= terms; ++i)
    for (int j = 1; j <= terms; ++j) s.Normal[i][j] = sum[(i - 1) + (j - 1)];
}

// Phase 2, as the checked one: each pivot row divided by its pivot, right-hand
// side first, then the column cleared below it.
void Eliminate(NormalSystem& s, int terms) {
  for (int i = 1; i <= terms; ++i) {
    const double pivot = s.Normal[i][i];
    s.Rhs[i] = (Wide(s.Rhs[i]) / Wide(pivot)).RoundToDouble();
    for (int j = 1; j <= terms; ++j)
      s.Normal[i][j] = (Wide(s.Normal[i][j]) / Wide(pivot)).RoundToDouble();
    for (int r = i + 1; r <= terms; ++r) {
      const double factor = s.Normal[r][i];
      for (int j = 1; j <= terms; ++j) {
        s.Normal[r][j] =
            (Wide(s.Normal[r][j]) - Wide(s.Normal[i][j]) * Wide(factor)).RoundToDouble();
      }
      s.Rhs[r] = (Wide(s.Rhs[r]) - Wide(factor) * Wide(s.Rhs[i])).RoundToDouble();
    }
  }
}

// Phase 3, as the checked one.
void Substitute(NormalSystem& s, int terms) {
  for (int i = terms; i >= 1; --i) {
    for (int r = i - 1; r >= 1; --r) {
      const double pivot = s.Normal[r][i];
      s.Normal[r][i] = 0;
      s.Rhs[r] = (Wide(s.Rhs[r]) - Wide(s.Rhs[i]) * Wide(pivot)).RoundToDouble();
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
