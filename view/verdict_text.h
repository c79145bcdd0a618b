// SPDX-License-Identifier: MIT
// The words of the verdict, from the summary; they compute nothing.
#pragma once

#include <string>
#include <vector>

#include "view/summary.h"

// "a 3".
std::string PowerName(size_t k);

// Why the exact system of `terms` coefficients has no solution.
std::string SingularText(const std::vector<double>& x, int terms);

// The verdict on a fit mnk completed, its first letter a capital.
std::string FitVerdict(const Summary& s);

// trusted, weak, singular, fails or refused.
std::string VerdictWord(const Summary& s);
