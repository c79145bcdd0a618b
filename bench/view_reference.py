#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""The facts and the picture of mnk-view, made the usual way with numpy and
matplotlib, as the yardstick for bench/view_bench.sh: the least-squares fit,
its exact reference in rationals, correct digits, residual figures, the
condition number, a text report, and an SVG with a residual panel."""
import math
import sys
from fractions import Fraction

import matplotlib

matplotlib.use("svg")
import matplotlib.pyplot as plt  # noqa: E402
import numpy as np  # noqa: E402

tokens = open(sys.argv[1]).read().split()
count = int(tokens[0])
x = np.array([float(t) for t in tokens[1:1 + 2 * count:2]])
y = np.array([float(t) for t in tokens[2:2 + 2 * count:2]])
degree = int(tokens[1 + 2 * count])
terms = degree + 1

# The fit in doubles, and the exact one from the same doubles.
coefficients = np.polynomial.polynomial.polyfit(x, y, degree)
X = [Fraction(v) for v in x]
Y = [Fraction(v) for v in y]
a = [[sum(v ** (i + j) for v in X) for j in range(terms)] for i in range(terms)]
b = [sum(w * v ** i for v, w in zip(X, Y)) for i in range(terms)]
m = [row[:] + [rhs] for row, rhs in zip(a, b)]
for c in range(terms):
    p = next(r for r in range(c, terms) if m[r][c] != 0)
    m[c], m[p] = m[p], m[c]
    for r in range(terms):
        if r != c and m[r][c] != 0:
            f = m[r][c] / m[c][c]
            m[r] = [u - f * v for u, v in zip(m[r], m[c])]
exact = [m[i][terms] / m[i][i] for i in range(terms)]

def digits(approx, true):
    if Fraction(approx) == true:
        return 17
    if true == 0:
        return 0
    r = abs(Fraction(approx) - true) / abs(true)
    return max(0, min(17, math.floor(-math.log10(r))))

def figures(c):
    r = [w - sum(ck * v ** k for k, ck in enumerate(c)) for v, w in zip(X, Y)]
    mean = sum(Y) / len(Y)
    rss = sum(v * v for v in r)
    tss = sum((w - mean) ** 2 for w in Y)
    return float(rss), math.sqrt(float(rss / len(r))), float(1 - rss / tss), float(max(map(abs, r)))

mnk = [Fraction(v) for v in coefficients]
for k in range(terms):
    print(f"a {k}= {coefficients[k]:15.8f}  {float(exact[k]):.17g}  {digits(coefficients[k], exact[k])}")
print(figures(mnk), figures(exact))
print("condition", np.linalg.cond(np.array([[float(v) for v in row] for row in a]), 1))

# The picture: points and curve above, residuals below.
fig, (top, bottom) = plt.subplots(2, 1, figsize=(8, 6), gridspec_kw={"height_ratios": [3, 1]})
grid = np.linspace(x.min(), x.max(), 400)
top.plot(x, y, "o", label="points")
top.plot(grid, np.polynomial.polynomial.polyval(grid, coefficients), label="fit")
top.legend()
residuals = y - np.polynomial.polynomial.polyval(x, coefficients)
bottom.stem(x, residuals)
bottom.axhline(0)
fig.savefig(sys.argv[2] if len(sys.argv) > 2 else "/dev/null", format="svg")
