// SPDX-License-Identifier: MIT
// mnk: fits a least-squares polynomial to points typed at the console.
#include "dialogue/console_platform.h"
#include "dialogue/outer_frame.h"

namespace {

FitWorkspace Workspace;  // the one workspace, in static storage, all zero at start

}  // namespace

int main(int, char** argv) {
  StartPlatform(argv[0]);
  Console console(StandardInput(), StandardOutput());
  return RunGuarded(console, Workspace, ExecutableName, StandardError());
}
