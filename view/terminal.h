// SPDX-License-Identifier: MIT
// What the view needs to know of the terminal it writes to.
#pragma once

// True when `fd` is a terminal.
bool IsTerminal(int fd);

// The terminal's width in columns, or `fallback` when `fd` is not a terminal
// or does not say.
int TerminalColumns(int fd, int fallback);
