// SPDX-License-Identifier: MIT
// Under WebAssembly the module's own standard streams would take every write
// and hide every fault; standard input and output go through the console's
// host side instead (dialogue/console_wasm.js), which gives the host's faults
// as Linux's error numbers, or as the failure report's own codes for the few
// it names. They are turned here into this platform's error numbers. Files
// opened by name are the host's own through the module's file system, and
// their errors already are.
#include <unistd.h>

#include <cerrno>

#include "view/files.h"
#include "view/standard_streams.h"

extern "C" {
int mnk_host_read(int fd, uint8_t* into, size_t capacity);
int mnk_host_write(int fd, const uint8_t* bytes, size_t length);
void mnk_view_host_set_aside_signals();
// The device and inode of the regular file at `path` (or, for a null path,
// of the descriptor `fd`), into `identity`; 0 when there is none.
int mnk_view_host_identity(const char* path, int fd, double* identity);
}

namespace {

// A code of the console's host side, as this platform's error number.
int ErrorOfHostCode(int code) {
  struct Pair {
    int Code, Error;
  };
  static const Pair pairs[] = {{2, ENOENT},     {4, EMFILE},   {5, EIO},          {6, ENXIO},
                               {9, EBADF},      {11, EAGAIN},  {12, ENOMEM},      {14, EFAULT},
                               {16, EBUSY},     {20, ENOTDIR}, {21, EISDIR},      {22, EINVAL},
                               {25, ENOTTY},    {27, EFBIG},   {29, ESPIPE},      {30, EROFS},
                               {32, EPIPE},     {101, ENOSPC}, {104, ECONNRESET}, {107, ENOTCONN},
                               {110, ETIMEDOUT}};
  for (const Pair& p : pairs)
    if (p.Code == code) return p.Error;
  return EIO;
}

}  // namespace

void SetAsideWriteSignals() {
  mnk_view_host_set_aside_signals();
}

int WriteStandardOutput(const char* bytes, size_t length) {
  while (length > 0) {
    const int n = mnk_host_write(1, reinterpret_cast<const uint8_t*>(bytes), length);
    if (n < 0) return ErrorOfHostCode(-n);
    if (n == 0) return ENOSPC;
    bytes += n;
    length -= static_cast<size_t>(n);
  }
  return 0;
}

long ReadDescriptor(int fd, uint8_t* into, size_t capacity) {
  if (fd == 0) {
    const int n = mnk_host_read(0, into, capacity);
    return n >= 0 ? n : -ErrorOfHostCode(-n);
  }
  for (;;) {
    const ssize_t n = ::read(fd, into, capacity);
    if (n >= 0) return n;
    if (errno != EINTR) return -errno;
  }
}

namespace {

std::optional<FileIdentity> HostIdentity(const char* path, int fd) {
  double identity[2];
  if (mnk_view_host_identity(path, fd, identity) == 0) return std::nullopt;
  return FileIdentity{static_cast<uint64_t>(identity[0]), static_cast<uint64_t>(identity[1])};
}

}  // namespace

std::optional<FileIdentity> IdentityOfPath(const std::string& path) {
  return HostIdentity(path.c_str(), -1);
}

std::optional<FileIdentity> IdentityOfDescriptor(int fd) {
  return HostIdentity(nullptr, fd);
}
