// SPDX-License-Identifier: MIT
#include "solver/least_squares.h"

#include "solver/unchecked_solve.h"

namespace {

ExtendedReal Wide(double d) {
  return ExtendedReal::Widen(d);
}

// Phase 1: every element is its own sum, every power evaluated afresh.
void AssembleNormalEquations(FitWorkspace& w, int terms) {
  for (int i = 1; i <= terms; ++i) {
    const int k = i - 1;
    w.Rhs[i] = 0;
    for (int p = 1; p <= w.PointCount; ++p) {
      w.Rhs[i] = RoundToDouble(RaisePower(w.PointX[p], k) * Wide(w.PointY[p]) + Wide(w.Rhs[i]));
    }
    for (int j = 1; j <= terms; ++j) {
      w.Normal[i][j] = 0;
      for (int p = 1; p <= w.PointCount; ++p) {
        w.Normal[i][j] =
            RoundToDouble(RaisePower(w.PointX[p], (i - 1) + (j - 1)) + Wide(w.Normal[i][j]));
      }
    }
  }
}

// Phase 2: divide each pivot row by its pivot (right-hand side first), then
// clear the column below it. No row exchanges; the pivot is used as it is.
void EliminateForward(FitWorkspace& w, int terms) {
  for (int i = 1; i <= terms; ++i) {
    const double pivot = w.Normal[i][i];
    w.Rhs[i] = RoundToDouble(Wide(w.Rhs[i]) / Wide(pivot));
    for (int j = 1; j <= terms; ++j) {
      w.Normal[i][j] = RoundToDouble(Wide(w.Normal[i][j]) / Wide(pivot));
    }
    for (int r = i + 1; r <= terms; ++r) {
      const double factor = w.Normal[r][i];
      for (int j = 1; j <= terms; ++j) {
        w.Normal[r][j] = RoundToDouble(Wide(w.Normal[r][j]) - Wide(w.Normal[i][j]) * Wide(factor));
      }
      w.Rhs[r] = RoundToDouble(Wide(w.Rhs[r]) - Wide(factor) * Wide(w.Rhs[i]));
    }
  }
}

// Phase 3: the diagonal is all ones, so substitution needs no division.
void SubstituteBack(FitWorkspace& w, int terms) {
  for (int i = terms; i >= 1; --i) {
    for (int r = i - 1; r >= 1; --r) {
      const double pivot = w.Normal[r][i];
      w.Normal[r][i] = 0;
      w.Rhs[r] = RoundToDouble(Wide(w.Rhs[r]) - Wide(w.Rhs[i]) * Wide(pivot));
    }
  }
}

}  // namespace

ExtendedReal IntegerPower(ExtendedReal base, int32_t e) {
  const ExtendedReal one = ExtendedReal::FromInteger(1);
  ExtendedReal result = one;
  if (e == 0) return result;
  ExtendedReal square = base;
  uint32_t bits = e < 0 ? 0u - static_cast<uint32_t>(e) : static_cast<uint32_t>(e);
  for (;;) {
    if (bits & 1) result = result * square;
    bits >>= 1;
    if (bits == 0) break;
    square = square * square;
  }
  if (e < 0) result = one / result;
  return result;
}

ExtendedReal RaisePower(double base, int32_t exponent) {
  if (exponent == 0) return ExtendedReal::FromInteger(1);
  const ExtendedReal b = Wide(base);
  if (b == ExtendedReal() && exponent > 0) return ExtendedReal();  // also for -0: +0
  return IntegerPower(b, exponent);
}

void SolveChecked(FitWorkspace& w) {
  const int terms = w.Degree + 1;  // 0 or less leaves every phase empty
  AssembleNormalEquations(w, terms);
  EliminateForward(w, terms);
  SubstituteBack(w, terms);
}

void Solve(FitWorkspace& w) {
  // The fast run leaves the workspace as it was when it met a fault; the
  // checked run then raises the first fault, at its statement.
  if (!SolveUnchecked(w)) SolveChecked(w);
}
