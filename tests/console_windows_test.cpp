// SPDX-License-Identifier: MIT
// The Windows console platform on real handles: what the source and sink make
// of pipes, files and devices put in place of the standard handles.
#define WIN32_LEAN_AND_MEAN
#define NOMINMAX
#include <gtest/gtest.h>
#include <windows.h>

#include "dialogue/console_platform.h"

namespace {

// Puts `handle` in place of a standard handle for one test.
class StandardHandle {
 public:
  StandardHandle(DWORD which, HANDLE handle) : which_(which), saved_(::GetStdHandle(which)) {
    ::SetStdHandle(which, handle);
  }
  ~StandardHandle() { ::SetStdHandle(which_, saved_); }

 private:
  DWORD which_;
  HANDLE saved_;
};

TEST(WindowsConsole, ReadsEveryByteUnchangedThenABrokenPipeIsEndOfInput) {
  HANDLE reader, writer;
  ASSERT_TRUE(::CreatePipe(&reader, &writer, nullptr, 0));
  // Line ends of every kind and a 0x1A byte: no text-mode translation.
  const char bytes[] =
      "1\r\n2\n3\r\x1a"
      "4";
  DWORD put = 0;
  ASSERT_TRUE(::WriteFile(writer, bytes, sizeof bytes - 1, &put, nullptr));
  ::CloseHandle(writer);
  const StandardHandle in(STD_INPUT_HANDLE, reader);
  uint8_t into[16] = {};
  const SourceRead got = StandardInput().Read(into, sizeof into);
  EXPECT_EQ(got.Count, sizeof bytes - 1);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(into), got.Count), std::string(bytes));
  const SourceRead end = StandardInput().Read(into, sizeof into);
  EXPECT_EQ(end.Count, 0u);
  EXPECT_EQ(end.IoCode, 0) << "the writer has gone: end of input, not an error";
  ::CloseHandle(reader);
}

TEST(WindowsConsole, OutputKindFollowsTheHandle) {
  struct Case {
    const char* name;
    HANDLE handle;
    SinkKind kind;
  };
  const HANDLE nul = ::CreateFileA("NUL", GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  HANDLE reader, writer;
  ASSERT_TRUE(::CreatePipe(&reader, &writer, nullptr, 0));
  const Case cases[] = {
      {"the null device is a character device", nul, SinkKind::CharacterDevice},
      {"a pipe", writer, SinkKind::Other},
      {"no handle at all", nullptr, SinkKind::Unusable},
  };
  for (const Case& c : cases) {
    const StandardHandle out(STD_OUTPUT_HANDLE, c.handle);
    EXPECT_EQ(StandardOutput().Kind(), c.kind) << c.name;
  }
  ::CloseHandle(nul);
  ::CloseHandle(reader);
  ::CloseHandle(writer);
}

TEST(WindowsConsole, WritesEveryByteUnchanged) {
  HANDLE reader, writer;
  ASSERT_TRUE(::CreatePipe(&reader, &writer, nullptr, 0));
  const char bytes[] = "a 0=     1.00000000\r\n\n\x1a";
  {
    const StandardHandle out(STD_OUTPUT_HANDLE, writer);
    EXPECT_EQ(StandardOutput().Write(reinterpret_cast<const uint8_t*>(bytes), sizeof bytes - 1), 0);
  }
  ::CloseHandle(writer);
  char back[64] = {};
  DWORD got = 0;
  ASSERT_TRUE(::ReadFile(reader, back, sizeof back, &got, nullptr));
  EXPECT_EQ(std::string(back, got), std::string(bytes));
  ::CloseHandle(reader);
}

TEST(WindowsConsole, WriteErrorsTakeTheSystemCodes) {
  HANDLE reader, writer;
  ASSERT_TRUE(::CreatePipe(&reader, &writer, nullptr, 0));
  ::CloseHandle(reader);
  const uint8_t line[] = {'a', '\r', '\n'};
  {
    // The reader has gone: the system's own number for it.
    const StandardHandle out(STD_OUTPUT_HANDLE, writer);
    const int32_t code = StandardOutput().Write(line, sizeof line);
    EXPECT_TRUE(code == ERROR_NO_DATA || code == ERROR_BROKEN_PIPE ||
                code == ERROR_PIPE_NOT_CONNECTED)
        << code;
  }
  ::CloseHandle(writer);
  {
    // A handle that is not open: the output is not open at all.
    const StandardHandle out(STD_OUTPUT_HANDLE, nullptr);
    EXPECT_EQ(StandardOutput().Write(line, sizeof line), Console::OutputUnusable);
  }
}

}  // namespace
