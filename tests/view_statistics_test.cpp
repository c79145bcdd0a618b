// SPDX-License-Identifier: MIT
// The statistics of the exact fit: correctly rounded square roots, figures
// against fractions worked out by hand, p-values against a table, and the
// figures that must be absent.
#include <gtest/gtest.h>
#include <mpfr.h>

#include <cmath>
#include <cstdio>
#include <string>

#include "tests/test_support.h"
#include "tests/view_test_support.h"
#include "view/statistics.h"

namespace {

using test::Hex;

std::string Fixed(double d, int decimals) {
  char text[40];
  std::snprintf(text, sizeof text, "%.*f", decimals, d);
  return text;
}

struct RootCase {
  const char* edge;
  mpq_class q;
  const char* hex;
};

TEST(ViewStatistics, SquareRootIsCorrectlyRounded) {
  const mpq_class midpoint = (1 + TwoTo(-53)) * (1 + TwoTo(-53));  // root half-way 1 .. 1 + 2^-52
  const RootCase cases[] = {
      {"a dyadic square", mpq_class(9, 4), "0x1.8p+0"},
      {"two", 2, "0x1.6a09e667f3bcdp+0"},
      {"a third: never exact in binary", mpq_class(1, 3), "0x1.279a74590331cp-1"},
      {"a root exactly half-way: ties to even", midpoint, "0x1p+0"},
      {"a hair above half-way, dyadic", midpoint + TwoTo(-200), "0x1.0000000000001p+0"},
      // Not dyadic: the approximations must grow past 200 bits to decide.
      {"a hair above half-way, not dyadic", midpoint + TwoTo(-200) / 3, "0x1.0000000000001p+0"},
      {"a hair below half-way, not dyadic", midpoint - TwoTo(-200) / 3, "0x1p+0"},
      {"the smallest subnormal", TwoTo(-2148), "0x0.0000000000001p-1022"},
      {"zero", 0, "0x0p+0"},
  };
  for (const RootCase& c : cases) {
    EXPECT_EQ(Hex(SquareRoot(c.q)), c.hex) << c.edge;
    // The same value as a fraction out of lowest terms (the statistics hand
    // the roots such fractions): a common odd factor, one with a power of
    // two, and both signs negative.
    const mpz_class factors[] = {3, mpz_class(5) << 70, -7};
    for (const mpz_class& f : factors)
      EXPECT_EQ(Hex(SquareRoot(c.q.get_num() * f, c.q.get_den() * f)), c.hex)
          << c.edge << ", times " << f.get_str() << " over itself";
  }
  EXPECT_EQ(Hex(SquareRoot(-9, 4)), "0x0p+0") << "a negative value";
  EXPECT_EQ(Hex(SquareRoot(9, -4)), "0x0p+0") << "a negative value, the sign below";
}

// x = 0 .. 4, y = 1 3 2 5 4, degree 1, by hand: sum x = 10, sum x² = 30,
// sum y = 15, sum xy = 38; Sxx = 10, Sxy = 8, so a1 = 4/5 and a0 = 3 - 8/5
// = 7/5. Residuals -2/5, 4/5, -1, 6/5, -3/5: RSS = 18/5; TSS = 10; df = 3;
// s² = 6/5. (XᵀX)⁻¹ = [[30, -10], [-10, 5]] / 50, so SE0² = 6/5 · 3/5 =
// 18/25 and SE1² = 6/5 · 1/10 = 3/25; t0² = (49/25) / (18/25) = 49/18,
// t1² = (16/25) / (3/25) = 16/3. R² = 1 - 18/50 = 16/25, adjusted R² = 1 -
// (6/5) / (10/4) = 13/25, F = (10 - 18/5) / (6/5) = 16/3 = t1². The roots'
// nearest doubles were worked out to 80 digits apart from the program; for
// df = 3 Student's t has the closed form P(|T| > t) = 1 - (2/pi) (u / (1 +
// u²) + atan u) with u = t / sqrt 3, which gives 0.1975233934 for t0 and
// 0.1040880387 for t1 (u = 4/3).
TEST(ViewStatistics, SmallFitAgainstFractionsByHand) {
  const Summary s = Of("5\n0 1\n1 3\n2 2\n3 5\n4 4\n1\n");
  ASSERT_TRUE(s.Statistics);
  const FitStatistics& st = *s.Statistics;
  EXPECT_EQ(st.Df, 3);
  EXPECT_EQ(Hex(*st.ResidualStandardError), "0x1.186f174f88472p+0");  // sqrt(6/5)
  EXPECT_EQ(*st.RSquared, 0.64);
  EXPECT_EQ(*st.AdjustedRSquared, 0.52);
  EXPECT_EQ(*st.F, 16.0 / 3);
  ASSERT_EQ(st.Coefficients.size(), 2u);
  EXPECT_EQ(Hex(*st.Coefficients[0].StandardError), "0x1.b27247aff148fp-1");  // sqrt(18/25)
  EXPECT_EQ(Hex(*st.Coefficients[1].StandardError), "0x1.62b9586ad0a22p-2");  // sqrt(3/25)
  EXPECT_EQ(Hex(*st.Coefficients[0].T), "0x1.a660e223f1b19p+0");              // sqrt(49/18)
  EXPECT_EQ(Hex(*st.Coefficients[1].T), "0x1.279a74590331cp+1");              // sqrt(16/3)
  EXPECT_EQ(Fixed(*st.Coefficients[0].P, 10), "0.1975233934");
  EXPECT_EQ(Fixed(*st.Coefficients[1].P, 10), "0.1040880387");
  EXPECT_EQ(Fixed(*st.FP, 10), "0.1040880387");  // F on (1, df) is t² of the slope
  EXPECT_EQ(AbsentOf(s), "");
}

struct TableCase {
  long df;
  double t;  // the two-sided 5 % critical value, as tables print it
};

TEST(ViewStatistics, TwoSidedPAtTheTabledCriticalValuesIsFivePercent) {
  const TableCase cases[] = {{1, 12.706}, {3, 3.182}, {5, 2.571}, {10, 2.228}, {30, 2.042}};
  for (const TableCase& c : cases) {
    EXPECT_EQ(Fixed(TwoSidedP(c.t, c.df), 3), "0.050") << c.df;
    EXPECT_EQ(Fixed(TwoSidedP(-c.t, c.df), 3), "0.050") << c.df;
  }
  EXPECT_EQ(TwoSidedP(0, 4), 1);
}

// The tails where they have closed forms, in MPFR at 256 bits and rounded
// once: an independent reference for their last bit. Two-sided p of t with
// 1 degree of freedom, 2 atan(1/|t|) / pi; with 2, 1 - |t| / sqrt(t^2 + 2);
// the upper tail of F on (2, df), (1 + 2f / df)^(-df / 2).
class Reference {
 public:
  Reference() { mpfr_inits2(256, a_, b_, static_cast<mpfr_ptr>(nullptr)); }
  ~Reference() { mpfr_clears(a_, b_, static_cast<mpfr_ptr>(nullptr)); }
  double StudentOne(double t) {
    mpfr_set_d(a_, std::fabs(t), MPFR_RNDN);
    mpfr_ui_div(a_, 1, a_, MPFR_RNDN);
    mpfr_atan(a_, a_, MPFR_RNDN);
    mpfr_const_pi(b_, MPFR_RNDN);
    mpfr_div(a_, a_, b_, MPFR_RNDN);
    return mpfr_get_d(a_, MPFR_RNDN) * 2;  // doubling is exact
  }
  double StudentTwo(double t) {
    mpfr_set_d(a_, t, MPFR_RNDN);
    mpfr_sqr(b_, a_, MPFR_RNDN);
    mpfr_add_ui(b_, b_, 2, MPFR_RNDN);
    mpfr_sqrt(b_, b_, MPFR_RNDN);
    mpfr_div(a_, a_, b_, MPFR_RNDN);
    mpfr_abs(a_, a_, MPFR_RNDN);
    mpfr_ui_sub(a_, 1, a_, MPFR_RNDN);
    return mpfr_get_d(a_, MPFR_RNDN);
  }
  double FisherTwo(double f, long df) {
    mpfr_set_d(a_, f, MPFR_RNDN);
    mpfr_mul_ui(a_, a_, 2, MPFR_RNDN);
    mpfr_div_ui(a_, a_, static_cast<unsigned long>(df), MPFR_RNDN);
    mpfr_add_ui(a_, a_, 1, MPFR_RNDN);
    mpfr_set_si(b_, -df, MPFR_RNDN);
    mpfr_div_ui(b_, b_, 2, MPFR_RNDN);
    mpfr_pow(a_, a_, b_, MPFR_RNDN);
    return mpfr_get_d(a_, MPFR_RNDN);
  }

 private:
  mpfr_t a_, b_;
};

TEST(ViewStatistics, TailsEqualTheirClosedFormsToTheLastBit) {
  Reference reference;
  for (const double t : {0.1, 0.5, 1.0, 1.5, 2.0, 3.7, 10.0, 12.706, 1000.0, -2.5}) {
    EXPECT_EQ(Hex(TwoSidedP(t, 1)), Hex(reference.StudentOne(t))) << "t " << t << ", df 1";
    EXPECT_EQ(Hex(TwoSidedP(t, 2)), Hex(reference.StudentTwo(t))) << "t " << t << ", df 2";
  }
  // (low - high) / 2 / (high / df) with high 1 and low 1 + k/10: f = k df / 20.
  for (const long df : {3L, 4L, 7L}) {
    for (const long k : {1L, 5L, 13L, 40L}) {
      const double f = static_cast<double>(k * df) / 20;  // exact: k df < 2^53
      EXPECT_EQ(Hex(*PartialFP(1 + mpq_class(k, 10), 1, 2, df)), Hex(reference.FisherTwo(f, df)))
          << "f " << f << " on (2, " << df << ")";
    }
  }
}

TEST(ViewStatistics, PartialFTestOfDroppedTerms) {
  // (low - high) / dropped / (high / df) = (3 - 1) / 1 / (1 / 3) = 6 on (1, 3):
  // the same p as t = sqrt 6 with 3 degrees of freedom.
  EXPECT_EQ(Fixed(*PartialFP(3, 1, 1, 3), 12), Fixed(TwoSidedP(2.449489742783178, 3), 12));
  EXPECT_FALSE(PartialFP(3, 1, 1, 0)) << "no degrees of freedom, no test";
  EXPECT_EQ(*PartialFP(0, 0, 2, 4), 1) << "both fits exact: the dropped terms add nothing";
  EXPECT_EQ(*PartialFP(1, 0, 2, 4), 0) << "only the higher fit exact: they matter";
}

struct AbsentCase {
  const char* edge;
  std::string input;
  long df;
  bool standardErrors, tAndP, residualError, adjusted, f;
  const char* why;  // a part of Absent
};

TEST(ViewStatistics, FiguresThatDoNotExistAreAbsentWithTheReason) {
  const AbsentCase cases[] = {
      {"df 0: a line through two points", "2\n0 1\n1 3\n1\n", 0, false, false, false, false, false,
       "0 degrees of freedom"},
      {"degree 0: F tests nothing", "3\n0 1\n1 2\n2 6\n0\n", 2, true, true, true, true, false,
       "degree 0 has no term beyond the constant"},
      {"an exact fit with df > 0", "3\n0 1\n1 3\n2 5\n1\n", 1, true, false, true, true, false,
       "residual sum of squares 0"},
      {"every ordinate the same", "3\n0 2\n1 2\n2 2\n1\n", 1, true, false, true, false, false,
       "every ordinate is the same"},
  };
  for (const AbsentCase& c : cases) {
    const Summary s = Of(c.input);
    ASSERT_TRUE(s.Statistics) << c.edge;
    const FitStatistics& st = *s.Statistics;
    EXPECT_EQ(st.Df, c.df) << c.edge;
    for (const CoefficientStatistics& k : st.Coefficients) {
      EXPECT_EQ(k.StandardError.has_value(), c.standardErrors) << c.edge;
      EXPECT_EQ(k.T.has_value(), c.tAndP) << c.edge;
      EXPECT_EQ(k.P.has_value(), c.tAndP) << c.edge;
      if (k.StandardError && !c.tAndP) {
        EXPECT_EQ(*k.StandardError, 0) << c.edge;
      }
    }
    EXPECT_EQ(st.ResidualStandardError.has_value(), c.residualError) << c.edge;
    EXPECT_EQ(st.AdjustedRSquared.has_value(), c.adjusted) << c.edge;
    EXPECT_EQ(st.F.has_value(), c.f) << c.edge;
    EXPECT_EQ(st.FP.has_value(), c.f) << c.edge;
    EXPECT_NE(AbsentOf(s).find(c.why), std::string::npos) << c.edge << ": " << AbsentOf(s);
  }
}

}  // namespace
