// SPDX-License-Identifier: MIT
#include "view/files.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdlib>
#include <vector>

namespace {

// Whether the FIFO open at `fd` (without blocking) has a writer, waiting at
// most FifoWriterWait seconds for one. A read that would block means a
// writer holds it open; an end of input without a hang-up means none ever
// has; a hang-up means one came and went, and what it wrote is the input.
int AwaitWriter(int fd, std::string& firstBytes) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(FifoWriterWait);
  for (;;) {
    char block[512];
    const ssize_t n = ::read(fd, block, sizeof block);
    if (n > 0) {
      firstBytes.assign(block, static_cast<size_t>(n));
      return 0;
    }
    if (n < 0 && errno == EAGAIN) return 0;
    if (n < 0 && errno != EINTR) return errno;
    pollfd p{fd, POLLIN, 0};
    if (n == 0 && ::poll(&p, 1, 0) == 1 && (p.revents & POLLHUP) != 0) return 0;
    if (std::chrono::steady_clock::now() >= deadline) return NoFifoWriter;
    ::poll(&p, 1, 20);  // data, a hang-up, or 20 ms, whichever comes first
  }
}

// Writes all of `bytes` to `fd`; returns 0 or the error number.
int WriteAll(int fd, const std::string& bytes) {
  for (size_t done = 0; done < bytes.size();) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return errno;
    if (n == 0) return ENOSPC;
    done += static_cast<size_t>(n);
  }
  return 0;
}

int WriteInPlace(const std::string& path, const std::string& bytes) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (fd < 0) return errno;
  int error = WriteAll(fd, bytes);
  if (::close(fd) != 0 && error == 0) error = errno;
  return error;
}

}  // namespace

int OpenInput(const std::string& path, OpenedInput& opened) {
#ifdef __EMSCRIPTEN__
  struct stat named;
  if (::stat(path.c_str(), &named) == 0 && S_ISFIFO(named.st_mode)) return FifoNotReadable;
#endif
  // Without blocking, so that opening a FIFO does not wait for a writer.
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return errno;
  struct stat st;
  int error = ::fstat(fd, &st) != 0 ? errno : 0;
  if (error == 0 && S_ISFIFO(st.st_mode)) error = AwaitWriter(fd, opened.FirstBytes);
  // From here on reads wait for their bytes, as reads of standard input do.
  const int flags = error == 0 ? ::fcntl(fd, F_GETFL) : -1;
  if (error == 0 && (flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0)) error = errno;
  if (error != 0) {
    ::close(fd);
    return error;
  }
  opened.Fd = fd;
  return 0;
}

// A new file takes the mode the process's file-creation mask leaves of
// read and write for all. Under WebAssembly the module's mask is a stand-in
// that starts at 0777 and governs no file (it would make the new file
// unreadable), so a new file keeps the owner-only mode it is made with.
#ifdef __EMSCRIPTEN__
constexpr bool NewFilesTakeTheMask = false;
#else
constexpr bool NewFilesTakeTheMask = true;
#endif

int ReplaceFile(const std::string& path, const std::string& bytes) {
  // 1. What is there now: nothing, a regular file (perhaps behind a link),
  // or something written in place.
  std::string target = path;
  struct stat st;
  const bool exists = ::stat(path.c_str(), &st) == 0;
  if (!exists && errno != ENOENT) return errno;
  if (exists) {
    if (S_ISDIR(st.st_mode)) return EISDIR;
    if (!S_ISREG(st.st_mode)) return WriteInPlace(path, bytes);
    // Replacing a file needs no right to write it, only its folder; the
    // file's own permission is what a user expects to be asked.
    if (::access(path.c_str(), W_OK) != 0) return errno;
    struct stat link;
    if (::lstat(path.c_str(), &link) == 0 && S_ISLNK(link.st_mode)) {
      char resolved[PATH_MAX];
      if (::realpath(path.c_str(), resolved) == nullptr) return errno;
      target = resolved;
    }
  }
  // 2. The new file beside it, whole and on disk, then renamed into place.
  const size_t slash = target.rfind('/');
  const std::string folder = slash == std::string::npos ? "" : target.substr(0, slash + 1);
  const std::string name = slash == std::string::npos ? target : target.substr(slash + 1);
  const std::string pattern = folder + "." + name + ".XXXXXX";
  std::vector<char> temporary(pattern.c_str(), pattern.c_str() + pattern.size() + 1);
  const int fd = ::mkstemp(temporary.data());
  if (fd < 0) return errno;
  int error = 0;
  if (exists) {
    if (::fchmod(fd, st.st_mode & 07777) != 0) error = errno;
  } else if (NewFilesTakeTheMask) {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    if (::fchmod(fd, 0666 & ~mask) != 0) error = errno;
  }
  if (error == 0) error = WriteAll(fd, bytes);
  if (error == 0 && ::fsync(fd) != 0) error = errno;
  if (::close(fd) != 0 && error == 0) error = errno;
  if (error == 0 && ::rename(temporary.data(), target.c_str()) != 0) error = errno;
  if (error != 0) ::unlink(temporary.data());
  return error;
}
