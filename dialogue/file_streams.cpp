/*
 * Moves console bytes through the POSIX calls read and write and turns their errors into the codes
 * the failure report prints. A read returns what one successful call gives, while a write loops
 * until everything is taken or an error ends it.
 */
#include "dialogue/file_streams.h"

#include <errno.h>
#include <sys/stat.h>
#include <unistd.h>

int32_t IoCodeFromErrno(int error) {
  switch (error) {
    case ENOENT:
      return 2;  // file not found
    case EMFILE:
    case ENFILE:
      return 4;  // too many open files
    case EACCES:
    case EPERM:
      return 5;  // access denied
    case ENOSPC:
    case EDQUOT:
      return 101;  // disk full
    default:
      return error;
  }
}

SourceRead FileSource::Read(uint8_t* into, size_t capacity) {
  if (unusable_) return {0, InputUnusable};
  for (;;) {
    const ssize_t n = ::read(fd_, into, capacity);
    // Retried before firstRead_ is cleared, so an interrupted first read still counts as the
    // first.
    if (n < 0 && errno == EINTR) continue;
    const bool first = firstRead_;
    firstRead_ = false;
    if (n >= 0) return {static_cast<size_t>(n), 0};
    // Tested before `first`, so a broken pipe at the first read is not code 104.
    if (errno == EPIPE) return {0, 0};
    if (first) {
      unusable_ = true;
      return {0, InputUnusable};
    }
    return {0, IoCodeFromErrno(errno)};
  }
}

SinkKind FileSink::Kind() {
  struct stat st;
  if (::fstat(fd_, &st) != 0) return SinkKind::Unusable;
  return S_ISCHR(st.st_mode) ? SinkKind::CharacterDevice : SinkKind::Other;
}

int32_t FileSink::Write(const uint8_t* bytes, size_t length) {
  while (length > 0) {
    const ssize_t n = ::write(fd_, bytes, length);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return IoCodeFromErrno(errno);
    if (n == 0) return 101;  // nothing taken: the device is full
    bytes += n;
    length -= static_cast<size_t>(n);
  }
  return 0;
}
