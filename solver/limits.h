// SPDX-License-Identifier: MIT
// What the workspace holds: the limits both programs check and report.
#pragma once

inline constexpr int MaxPoints = 50;
inline constexpr int MaxTerms = 6;
inline constexpr int MaxDegree = MaxTerms - 1;
