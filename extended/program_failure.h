// SPDX-License-Identifier: MIT
// The failure that ends the program: what went wrong and where.
#pragma once

#include <cstdint>

enum class FailureKind : uint8_t {
  InOut,       // a console error or malformed number; Detail is the I/O code
  ZeroDivide,  // a non-zero value divided by zero
  InvalidOp,   // an invalid operation such as 0 / 0
  Overflow,    // a result beyond the range of its destination
  PointLimit,  // more points than the workspace holds; Detail is the count
  DegreeLimit  // a degree above what the workspace holds; Detail is the degree
};

struct ProgramFailure {
  FailureKind Kind;
  int32_t Detail;  // the I/O code or the refused number; 0 otherwise
  uint32_t Place;  // where it arose, as an offset from the executable's load address
};

// The return address of the current function: inside an out-of-line
// operation, the place in its caller where a fault belongs.
#define MNK_RETURN_ADDRESS() __builtin_extract_return_addr(__builtin_return_address(0))

// Throws a ProgramFailure placed at `returnAddress`, the address just after
// the call of the failing statement or operation. The place recorded is one
// byte back, inside that call instruction, so that it maps to the call's
// source line even when the call is the last instruction of its block.
[[noreturn]] void RaiseFailureAt(FailureKind kind, int32_t detail, const void* returnAddress);

// Throws a ProgramFailure placed at the call of RaiseFailure itself.
[[noreturn]] [[gnu::noinline]] void RaiseFailure(FailureKind kind, int32_t detail = 0);
