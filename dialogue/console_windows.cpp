// SPDX-License-Identifier: MIT
// The console's platform on Windows: the standard handles, read and written
// with ReadFile and WriteFile, so that every byte passes unchanged (no line
// end translation, no stop at 0x1A).
#define WIN32_LEAN_AND_MEAN
#define NOMINMAX
#include <windows.h>

#include "dialogue/console_platform.h"
#include "dialogue/standard_input_rule.h"

namespace {

constexpr int32_t DiskFull = 101;

// The Windows error codes are the failure table's own numbers (2 file not
// found, 4 too many open files, 5 access denied); only a full disk has a
// name of its own there.
int32_t IoCodeFromError(DWORD error) {
  switch (error) {
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
      return DiskFull;
    default:
      return static_cast<int32_t>(error);
  }
}

// Reads a standard handle.
class HandleSource final : public ByteSource {
 public:
  explicit constexpr HandleSource(DWORD which) : which_(which) {}
  SourceRead Read(uint8_t* into, size_t capacity) override {
    if (rule_.Unusable()) return {0, StandardInputRule::InputUnusable};
    DWORD got = 0;
    const DWORD ask = capacity < MAXDWORD ? static_cast<DWORD>(capacity) : MAXDWORD;
    if (::ReadFile(::GetStdHandle(which_), into, ask, &got, nullptr)) return rule_.Delivered(got);
    const DWORD error = ::GetLastError();
    return rule_.Failed(error == ERROR_BROKEN_PIPE, IoCodeFromError(error));
  }

 private:
  DWORD which_;
  StandardInputRule rule_;
};

// Writes a standard handle, retrying partial writes.
class HandleSink final : public ByteSink {
 public:
  explicit constexpr HandleSink(DWORD which) : which_(which) {}
  SinkKind Kind() override {
    const DWORD type = ::GetFileType(::GetStdHandle(which_));
    if (type == FILE_TYPE_UNKNOWN && ::GetLastError() != NO_ERROR) return SinkKind::Unusable;
    return type == FILE_TYPE_CHAR ? SinkKind::CharacterDevice : SinkKind::Other;
  }
  int32_t Write(const uint8_t* bytes, size_t length) override {
    const HANDLE handle = ::GetStdHandle(which_);
    while (length > 0) {
      DWORD put = 0;
      const DWORD ask = length < MAXDWORD ? static_cast<DWORD>(length) : MAXDWORD;
      if (!::WriteFile(handle, bytes, ask, &put, nullptr)) {
        const DWORD error = ::GetLastError();
        // No open handle behind it: the output is not open at all.
        return error == ERROR_INVALID_HANDLE ? Console::OutputUnusable : IoCodeFromError(error);
      }
      if (put == 0) return DiskFull;  // nothing taken: the device is full
      bytes += put;
      length -= put;
    }
    return 0;
  }

 private:
  DWORD which_;
};

HandleSource Input(STD_INPUT_HANDLE);
HandleSink Output(STD_OUTPUT_HANDLE);
HandleSink Error(STD_ERROR_HANDLE);
const char* Argv0 = nullptr;

// The part of `path` after its last backslash or slash.
template <typename Char>
const Char* FileNameOf(const Char* path) {
  const Char* name = path;
  for (const Char* p = path; *p != 0; ++p)
    if (*p == '\\' || *p == '/') name = p + 1;
  return name;
}

}  // namespace

void StartPlatform(const char* argv0) {
  // A write to a reader that has gone simply fails: there is no signal to
  // turn off.
  Argv0 = argv0;
}

ByteSource& StandardInput() {
  return Input;
}
ByteSink& StandardOutput() {
  return Output;
}
ByteSink& StandardError() {
  return Error;
}

const char* ExecutableName(char* room, size_t size) {
  // The path the system gives for the running executable, in its longest
  // form; its file name in the ANSI code page, as the system's narrow
  // functions give names. The first argument where that fails.
  static wchar_t path[32768];
  const DWORD n = ::GetModuleFileNameW(nullptr, path, sizeof path / sizeof path[0]);
  const int roomSize = size < 0x7FFFFFFF ? static_cast<int>(size) : 0x7FFFFFFF;
  if (roomSize > 0 && n > 0 && n < sizeof path / sizeof path[0] &&
      ::WideCharToMultiByte(CP_ACP, 0, FileNameOf(path), -1, room, roomSize, nullptr, nullptr) > 0)
    return room;
  return FileNameOf(Argv0 != nullptr ? Argv0 : "mnk.exe");
}
