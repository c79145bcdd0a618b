// SPDX-License-Identifier: MIT
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "view/files.h"
#include "view/standard_streams.h"

void SetAsideWriteSignals() {
  ::signal(SIGPIPE, SIG_IGN);  // a write to a reader that has gone: EPIPE
  ::signal(SIGXFSZ, SIG_IGN);  // a write beyond the file-size limit: EFBIG
}

int WriteStandardOutput(const char* bytes, size_t length) {
  while (length > 0) {
    const ssize_t n = ::write(1, bytes, length);
    // Interrupted before any byte was taken: the same range is tried again.
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return errno;
    // Without this exit, a write that takes nothing would repeat forever.
    if (n == 0) return ENOSPC;
    // After 4 of 10 bytes, the next pass starts at byte 4 with 6 left.
    bytes += n;
    length -= static_cast<size_t>(n);
  }
  return 0;
}

// One successful read ends the loop, so the count can be below capacity before the end of input.
long ReadDescriptor(int fd, uint8_t* into, size_t capacity) {
  for (;;) {
    const ssize_t n = ::read(fd, into, capacity);
    if (n >= 0) return n;
    if (errno != EINTR) return -errno;
  }
}

// Device and inode together identify a file, so different paths or links to it give equal
// identities; pipes, terminals and directories give none.
std::optional<FileIdentity> IdentityOfPath(const std::string& path) {
  struct stat st;
  if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;
  return FileIdentity{static_cast<uint64_t>(st.st_dev), static_cast<uint64_t>(st.st_ino)};
}

std::optional<FileIdentity> IdentityOfDescriptor(int fd) {
  struct stat st;
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;
  return FileIdentity{static_cast<uint64_t>(st.st_dev), static_cast<uint64_t>(st.st_ino)};
}
