// SPDX-License-Identifier: MIT
#include <sys/ioctl.h>
#include <unistd.h>

#include "view/terminal.h"

// isatty returns 1 for a terminal and 0 otherwise.
bool IsTerminal(int fd) {
  return ::isatty(fd) == 1;
}

int TerminalColumns(int fd, int fallback) {
  winsize size{};
  // The query can succeed and still report zero columns, which also yields `fallback`.
  if (!IsTerminal(fd) || ::ioctl(fd, TIOCGWINSZ, &size) != 0 || size.ws_col == 0) return fallback;
  return size.ws_col;
}
