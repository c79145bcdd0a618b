// SPDX-License-Identifier: MIT
// What the view's tests share: exact powers of two as fractions.
#pragma once

#include <gmpxx.h>

// 2^e exactly, for any e of either sign.
inline mpq_class TwoTo(int e) {
  mpq_class q = 1;
  if (e >= 0)
    mpq_mul_2exp(q.get_mpq_t(), q.get_mpq_t(), static_cast<unsigned long>(e));
  else
    mpq_div_2exp(q.get_mpq_t(), q.get_mpq_t(), static_cast<unsigned long>(-e));
  return q;
}
