#include "view/accuracy.h"

#include "view/rational.h"

int CorrectDigits(double c, const mpq_class& exact) {
  const mpq_class approx = ToRational(c);
  if (approx == exact) return MaxDigits;
  if (sgn(exact) == 0) return 0;
  // floor(-log10 r) >= d exactly when r <= 10^-d: the largest such d.
  const mpq_class relative = abs(approx - exact) / abs(exact);
  for (int d = MaxDigits; d > 0; --d)
    if (relative * PowerOfTen(d) <= 1) return d;
  return 0;
}
