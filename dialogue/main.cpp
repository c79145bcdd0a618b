// mnk: fits a least-squares polynomial to points typed at the console.
#include <limits.h>
#include <signal.h>
#include <unistd.h>

#include "dialogue/file_streams.h"
#include "dialogue/outer_frame.h"

namespace {

FitWorkspace Workspace;  // the one workspace, in static storage, all zero at start
char ExecutablePath[PATH_MAX];

// The file name of the running executable, without its directory.
const char* ModuleName(const char* argv0) {
  const ssize_t n = ::readlink("/proc/self/exe", ExecutablePath, sizeof ExecutablePath - 1);
  const char* path = argv0 != nullptr ? argv0 : "mnk";
  if (n > 0) {
    ExecutablePath[n] = '\0';
    path = ExecutablePath;
  }
  const char* name = path;
  for (const char* p = path; *p != '\0'; ++p)
    if (*p == '/') name = p + 1;
  return name;
}

}  // namespace

int main(int, char** argv) {
  // A reader that has gone, or a file-size limit that a write crosses, must
  // become a write error (EPIPE, EFBIG) and so a report, not a signal.
  ::signal(SIGPIPE, SIG_IGN);
  ::signal(SIGXFSZ, SIG_IGN);
  FileSource in(0);
  FileSink out(1);
  FileSink err(2);
  Console console(in, out);
  return RunGuarded(console, Workspace, ModuleName(argv[0]), err);
}
