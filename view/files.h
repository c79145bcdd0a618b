// SPDX-License-Identifier: MIT
// The files mnk-view opens by name: an input, which must not keep it waiting
// forever, and the files it writes beside the report (--svg,
// --write-advice), which are replaced whole or left as they were.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

// How long an input FIFO may go without a writer, in seconds, and the error
// OpenInput gives then (no error number of the system's is negative).
inline constexpr int FifoWriterWait = 3;
inline constexpr int NoFifoWriter = -1;
// The error for a FIFO where the platform cannot read one (WebAssembly: the
// module's file system would wait for a writer, then read by position).
inline constexpr int FifoNotReadable = -2;

// An input opened by name: the descriptor, and the bytes read while
// finding out whether a FIFO has a writer (they come first).
struct OpenedInput {
  int Fd = -1;
  std::string FirstBytes;
};

// Opens `path` for reading. A FIFO that no writer opens within
// FifoWriterWait seconds is given up with NoFifoWriter; a writer that opens it
// is then read from as long as it keeps it open. Returns 0, or the error
// number.
int OpenInput(const std::string& path, OpenedInput& opened);

// Writes `bytes` as the file `path`: into a new file in the same folder,
// renamed into place once it is whole, so that a failure leaves the file
// that was there (or none) and never a part of the new one. An existing
// file must be writable; it keeps its permissions; a symbolic link is
// followed and its target replaced. A path that names something other than
// a regular file (a device, a FIFO) is written in place. Returns 0, or the
// error number.
int ReplaceFile(const std::string& path, const std::string& bytes);

// The regular file a path names (symbolic links followed), or a descriptor
// holds; none for anything else (a device, a pipe), which holds no input to
// lose. Each platform's (standard_streams_*.cpp): under WebAssembly standard
// input is the host's, not the module's.
struct FileIdentity {
  uint64_t Device, Inode;
  bool operator==(const FileIdentity&) const = default;
};
std::optional<FileIdentity> IdentityOfPath(const std::string& path);
std::optional<FileIdentity> IdentityOfDescriptor(int fd);
