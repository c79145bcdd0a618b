// SPDX-License-Identifier: MIT
/* The floor for start-up cost: reads standard input to its end in 128-byte
   blocks and writes the bytes mnk writes for that input, nothing else.
   REPORT names a file holding those bytes as the body of a string literal. */
#include <unistd.h>

static const char report[] =
#include REPORT
    ;

int main(void) {
  char block[128];
  while (read(0, block, sizeof block) > 0) {
  }
  return write(1, report, sizeof report - 1) == (ssize_t)(sizeof report - 1) ? 0 : 1;
}
