// SPDX-License-Identifier: MIT
// Number tokens: the whole-number and real syntax, and their values.
#pragma once

#include <cstddef>
#include <cstdint>

#include "dialogue/console.h"
#include "extended/extended_real.h"

inline constexpr int32_t InvalidNumericInput = 106;  // the I/O code of a malformed number
inline constexpr size_t WholeTokenLimit = 32;        // bytes a whole-number token may hold
inline constexpr size_t RealTokenLimit = 64;         // bytes a real token may hold

// Decimal with an optional sign, or hexadecimal after $, x, X, 0x or 0X (no
// sign, at most 32 bits, taken as a signed pattern). False on a mismatch.
bool ParseWholeNumber(const uint8_t* bytes, size_t length, int32_t& value);

// [sign] digits [. digits] [(E|e) [sign] digits], a sign followed by at least
// one more byte, at most RealTokenLimit bytes. The whole token is judged
// before any arithmetic, so a mismatch (false) computes nothing. A value
// beyond the extended range is an overflow fault.
bool ParseRealNumber(const uint8_t* bytes, size_t length, ExtendedReal& value);

// Skip blanks, take the next token and convert it. At end of input the value
// is 0 and IoStatus is untouched; a mismatch sets IoStatus to
// InvalidNumericInput.
int32_t ReadWholeNumber(Console& console);
// A real number as the double it is stored as: the token's value rounded to
// a double. A value beyond the double range is an overflow fault placed at
// the caller's statement, which stores it.
[[gnu::noinline]] double ReadRealDouble(Console& console);
