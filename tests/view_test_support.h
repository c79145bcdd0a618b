// SPDX-License-Identifier: MIT
// What the view's tests share: exact powers of two as fractions, and the
// words of a summary's judgement.
#pragma once

#include <gmpxx.h>

#include <string>

#include "view/assess.h"
#include "view/summarise.h"
#include "view/words.h"

// 2^e exactly, for any e of either sign.
inline mpq_class TwoTo(int e) {
  mpq_class q = 1;
  if (e >= 0)
    mpq_mul_2exp(q.get_mpq_t(), q.get_mpq_t(), static_cast<unsigned long>(e));
  else
    mpq_div_2exp(q.get_mpq_t(), q.get_mpq_t(), static_cast<unsigned long>(-e));
  return q;
}

// n / d in lowest terms.
inline mpq_class Ratio(long n, long d) {
  mpq_class q(n, d);
  q.canonicalize();
  return q;
}

// The summary of a dialogue input.
inline Summary Of(const std::string& input) {
  ViewInput in(input);
  return Summarise(in);
}

// The words of a summary's judgement.
inline std::string VerdictOf(const Summary& s) {
  return VerdictText(s, Assess(s));
}
inline std::string PrintedWarningOf(const Summary& s) {
  return PrintedWarningText(s, Assess(s));
}
inline std::string AbsentOf(const Summary& s) {
  return AbsentText(Assess(s));
}
inline std::string ExplanationOf(const Summary& s) {
  return FailureExplanation(s, Assess(s));
}
inline std::string WordOf(const Summary& s) {
  return VerdictWordText(Assess(s).Word);
}
