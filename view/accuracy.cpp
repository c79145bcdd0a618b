// SPDX-License-Identifier: MIT
#include "view/accuracy.h"

#include "view/rational.h"

int CorrectDigits(double c, const mpq_class& exact) {
  const mpq_class approx = ToRational(c);
  if (approx == exact) return MaxDigits;
  if (sgn(exact) == 0) return 0;
  // r = |a/b - e/f| / |e/f| = |a f - e b| / |b e|, and floor(-log10 r) >= d
  // exactly when |a f - e b| 10^d <= |b e|: the largest such d, in integers.
  const mpz_class error =
      abs(approx.get_num() * exact.get_den() - exact.get_num() * approx.get_den());
  const mpz_class scale = abs(approx.get_den() * exact.get_num());
  mpz_class scaled = error * PowerOfTen(MaxDigits).get_num();
  for (int d = MaxDigits; d > 0; --d, scaled /= 10)  // error 10^d, exactly: 10 divides it
    if (scaled <= scale) return d;
  return 0;
}
