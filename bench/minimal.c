/* The floor for start-up cost: reads standard input to its end in 128-byte
   blocks and writes the bytes of the typical run, nothing else. */
#include <unistd.h>

static const char report[] =
    "Vvedite kol-vo tochek grafika\r\nVvedite pari x i y\r\nVvedite stepenb polinoma\r\n"
    "a 0=     1.00000000\r\na 1=     2.00000000\r\n";

int main(void) {
  char block[128];
  while (read(0, block, sizeof block) > 0) {
  }
  return write(1, report, sizeof report - 1) == (ssize_t)(sizeof report - 1) ? 0 : 1;
}
