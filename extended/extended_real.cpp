#include "extended/extended_real.h"

#include <cfenv>

void PrepareArithmetic() {
  // x87 control word 0x037F: precision control 11 (64-bit significand),
  // rounding control 00 (nearest even), all six exceptions masked.
  const uint16_t control = 0x037F;
  __asm__ volatile("fldcw %0" : : "m"(control));
  std::fesetround(FE_TONEAREST);
}
