// SPDX-License-Identifier: MIT
// The terminal under WebAssembly: asked of the host (terminal_wasm.js), since
// the module's own file system takes every descriptor for a terminal.
#include "view/terminal.h"

extern "C" {
int mnk_host_is_terminal(int fd);
int mnk_host_columns(int fd);  // 0 when it does not say
}

bool IsTerminal(int fd) {
  return mnk_host_is_terminal(fd) == 1;
}

int TerminalColumns(int fd, int fallback) {
  const int columns = IsTerminal(fd) ? mnk_host_columns(fd) : 0;
  return columns > 0 ? columns : fallback;
}
