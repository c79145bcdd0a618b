// mnk: fits a least-squares polynomial to points typed at the console.
#include <signal.h>

#include "dialogue/file_streams.h"
#include "dialogue/outer_frame.h"

namespace {
FitWorkspace Workspace;  // the one workspace, in static storage, all zero at start
}

int main() {
  // A reader that has gone must become a write error, not a signal.
  ::signal(SIGPIPE, SIG_IGN);
  FileSource in(0);
  FileSink out(1);
  Console console(in, out);
  return RunGuarded(console, Workspace);
}
