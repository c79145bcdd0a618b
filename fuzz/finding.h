// SPDX-License-Identifier: MIT
// What a fuzz target does when a property fails: name the property on the
// standard error stream and stop at once, so that the fuzzer keeps the input.
#pragma once

#include <cstdio>

[[noreturn]] inline void Finding(const char* property) {
  std::fprintf(stderr, "finding: %s\n", property);
  std::fflush(stderr);
  __builtin_trap();
}

inline void Require(bool holds, const char* property) {
  if (!holds) Finding(property);
}
