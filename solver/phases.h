// SPDX-License-Identifier: MIT
// The solver's three phases, written once for either arithmetic: the
// unchecked one, in which a fault is only recorded, and the checked one,
// ExtendedReal, in which the first fault is raised at its statement. Real
// gives Widen(double), FromInteger, the four operations, == and
// RoundToDouble, each rounded as ExtendedReal's are.
//
// The normal equations are assembled from each point's powers formed once,
// as square-and-multiply forms them, and each distinct power sum formed once:
// every element Normal[i][j] with the same i + j is the sum of the same terms
// in the same order, so it is that one sum. The results are those of every
// power evaluated afresh and every element summed on its own, bit for bit.
// The first fault is of the same class too: the assembly's only fault is an
// overflow on storing a sum (a power or product of finite doubles, even
// x^10 * y, lies far inside the format's range), and the two later phases
// take the same steps in the same order either way.
#pragma once

#include "solver/fit_workspace.h"

// The highest power the assembly takes: x^(2 (MaxTerms - 1)).
inline constexpr int MaxPower = 2 * (MaxTerms - 1);

// The normal system the phases work on, indexed from 1 as in the workspace.
struct NormalSystem {
  double Rhs[MaxTerms + 1];
  double Normal[MaxTerms + 1][MaxTerms + 1];
};

// x^0 .. x^highest as the power operation forms each: 1 for x^0, +0 for a
// zero base (-0 included), otherwise the products of right-to-left
// square-and-multiply. Those keep the product of the bits below the highest,
// 2^t, and multiply it last by the square x^(2^t): x^n = x^(n - 2^t) *
// x^(2^t), and x^(2^t) itself is 1 * x^(2^t), exactly x^(2^t), as the squares
// of a widened double are normal numbers of the format.
template <class Real>
void PowersOf(Real x, int highest, Real (&power)[MaxPower + 1]) {
  power[0] = Real::FromInteger(1);
  if (x == Real()) {
    for (int n = 1; n <= highest; ++n) power[n] = Real();
    return;
  }
  Real square = x;
  int bit = 1;
  for (int n = 1; n <= highest; ++n) {
    if (n == 2 * bit) {
      square = square * square;
      bit *= 2;
    }
    power[n] = n == bit ? square : power[n - bit] * square;
  }
}

// A running sum of the assembly: it starts at +0 and is rounded to a double
// after every addition, each addition this one statement. An arithmetic that
// holds such sums its own way names its type Real::DoubleSum, with the same
// results and faults.
template <class Real>
struct DoubleSum {
  double value = 0;
  void Add(Real x) { value = RoundToDouble(x + Real::Widen(value)); }
  double Value() const { return value; }
};
template <class Real>
auto SumType(int) -> typename Real::DoubleSum;
template <class Real>
auto SumType(long) -> DoubleSum<Real>;
template <class Real>
using SumOf = decltype(SumType<Real>(0));

// Phase 1. Rhs[i] sums x^(i-1) * y over the points, and the sum of the
// powers n = (i - 1) + (j - 1) fills every Normal[i][j] of that n.
template <class Real>
void AssembleNormalEquations(const FitWorkspace& w, int terms, NormalSystem& s) {
  const int highest = 2 * (terms - 1);
  SumOf<Real> rhs[MaxTerms + 1], sum[MaxPower + 1];
  Real power[MaxPower + 1];
  for (int p = 1; p <= w.PointCount; ++p) {
    const Real y = Real::Widen(w.PointY[p]);
    PowersOf(Real::Widen(w.PointX[p]), highest, power);
    for (int i = 1; i <= terms; ++i) rhs[i].Add(power[i - 1] * y);
    for (int n = 0; n <= highest; ++n) sum[n].Add(power[n]);
  }
  for (int i = 1; i <= terms; ++i) {
    s.Rhs[i] = rhs[i].Value();
    for (int j = 1; j <= terms; ++j) s.Normal[i][j] = sum[(i - 1) + (j - 1)].Value();
  }
}

// Phase 2: each pivot row divided by its pivot (right-hand side first), then
// the column cleared below it. No row exchanges; the pivot is used as it is.
template <class Real>
void EliminateForward(NormalSystem& s, int terms) {
  const auto wide = [](double d) { return Real::Widen(d); };
  for (int i = 1; i <= terms; ++i) {
    const double pivot = s.Normal[i][i];
    s.Rhs[i] = RoundToDouble(wide(s.Rhs[i]) / wide(pivot));
    for (int j = 1; j <= terms; ++j) {
      s.Normal[i][j] = RoundToDouble(wide(s.Normal[i][j]) / wide(pivot));
    }
    for (int r = i + 1; r <= terms; ++r) {
      const double factor = s.Normal[r][i];
      for (int j = 1; j <= terms; ++j) {
        s.Normal[r][j] = RoundToDouble(wide(s.Normal[r][j]) - wide(s.Normal[i][j]) * wide(factor));
      }
      s.Rhs[r] = RoundToDouble(wide(s.Rhs[r]) - wide(factor) * wide(s.Rhs[i]));
    }
  }
}

// Phase 3: the diagonal is all ones, so substitution needs no division.
template <class Real>
void SubstituteBack(NormalSystem& s, int terms) {
  const auto wide = [](double d) { return Real::Widen(d); };
  for (int i = terms; i >= 1; --i) {
    for (int r = i - 1; r >= 1; --r) {
      const double pivot = s.Normal[r][i];
      s.Normal[r][i] = 0;
      s.Rhs[r] = RoundToDouble(wide(s.Rhs[r]) - wide(s.Rhs[i]) * wide(pivot));
    }
  }
}

template <class Real>
void RunPhases(const FitWorkspace& w, int terms, NormalSystem& s) {
  if (terms <= 0) return;  // every phase empty, whatever the degree
  AssembleNormalEquations<Real>(w, terms, s);
  EliminateForward<Real>(s, terms);
  SubstituteBack<Real>(s, terms);
}
