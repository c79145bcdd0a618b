// SPDX-License-Identifier: MIT
// The eight digits of a failure report name the failing statement: for a build
// with debug information, addr2line maps them, added to the address the
// executable is linked at, to its source line.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <string>

#include "program_run.h"

namespace {

// The place digits of the report in `out`.
std::string PlaceOf(const std::string& out) {
  const size_t at = out.find(" at ");
  return at == std::string::npos ? "" : out.substr(at + 4, 8);
}

uint64_t LittleEndian(const std::string& bytes, size_t at, int size) {
  uint64_t value = 0;
  for (int i = size - 1; i >= 0; --i)
    value = value << 8 | static_cast<uint8_t>(bytes[at + static_cast<size_t>(i)]);
  return value;
}

// The address the executable is linked at, which addr2line adds to a place:
// the image base of a Windows program; for a 64-bit ELF one, the address of
// its first loaded segment less that segment's file offset, which is where
// the file's first byte lies (0 for a position-independent image).
uint64_t LinkedBaseOf(const std::string& path) {
  const std::string image = ReadFile(path);
  const std::string elf64{'\x7f', 'E', 'L', 'F', '\x02'};  // the magic, then the 64-bit class
  if (image.size() >= 0x40 && image.compare(0, elf64.size(), elf64) == 0) {
    const size_t table = LittleEndian(image, 0x20, 8), entry = LittleEndian(image, 0x36, 2);
    const size_t count = LittleEndian(image, 0x38, 2);
    for (size_t i = 0; i < count && table + (i + 1) * entry <= image.size(); ++i) {
      const size_t at = table + i * entry;
      if (LittleEndian(image, at, 4) == 1)  // the first PT_LOAD
        return LittleEndian(image, at + 0x10, 8) - LittleEndian(image, at + 0x08, 8);
    }
    return 0;
  }
  if (image.size() < 0x40 || image.compare(0, 2, "MZ") != 0) return 0;
  // The PE signature, the 20-byte file header, then the optional header,
  // whose ImageBase a PE32+ image holds at offset 24.
  const size_t pe = LittleEndian(image, 0x3C, 4);
  if (image.size() < pe + 56 || image.compare(pe, 4, std::string("PE\0\0", 4)) != 0) return 0;
  return LittleEndian(image, pe + 24 + 24, 8);
}

// The file that holds the code's debug information: for a WebAssembly build
// the module's debug file beside the script that starts it, whose places
// are offsets in the module's code as they stand; else the executable itself.
std::string CodeFile() {
  const std::string module = std::string(MNK_BINARY) + ".wasm.debug.wasm";
  return std::ifstream(module).good() ? module : MNK_BINARY;
}

// "file:line" for a place in the executable, by addr2line.
std::string SourceLineOf(const std::string& place) {
  char address[32];
  std::snprintf(
      address, sizeof address, "0x%llx",
      static_cast<unsigned long long>(LinkedBaseOf(CodeFile()) + std::stoull(place, nullptr, 16)));
  const std::string command = std::string(MNK_ADDR2LINE) + " -e '" + CodeFile() + "' " + address;
  std::FILE* pipe = ::popen(command.c_str(), "r");
  if (pipe == nullptr) return "";
  char line[512] = {};
  const bool got = std::fgets(line, sizeof line, pipe) != nullptr;
  ::pclose(pipe);
  std::string text = got ? line : "";
  while (!text.empty() && text.back() == '\n') text.pop_back();
  const size_t extra = text.find(" (discriminator");
  return extra == std::string::npos ? text : text.substr(0, extra);
}

// "file:line" of the first line of `file` (relative to the source tree) that
// contains `marker`, with `offset` lines added.
std::string LineContaining(const std::string& file, const std::string& marker, int offset) {
  const std::string path = std::string(MNK_SOURCE_DIR) + "/" + file;
  const std::string text = ReadFile(path);
  const size_t at = text.find(marker);
  if (at == std::string::npos) return "marker not found: " + marker;
  int line = 1 + offset;
  for (size_t i = 0; i < at; ++i) line += text[i] == '\n';
  return path + ":" + std::to_string(line);
}

struct PlaceCase {
  const char* name;
  std::string input;
  const char* file;
  const char* marker;  // a text on the statement's first line
  int offset;          // lines from there to the call that raised
};

TEST(FailurePlace, NamesTheSourceLineOfTheFailingStatement) {
  const PlaceCase cases[] = {
      {"malformed count: the CheckIo of its statement", "abc\r\n", "dialogue/answers.cpp",
       "w.PointCount = ReadWholeNumber(console);", 2},
      {"malformed coordinate: the CheckIo of the pair", "1\r\n1,5 2\r\n", "dialogue/answers.cpp",
       "w.PointX[p] = ReadRealDouble(console);", 3},
      {"coordinate overflow: the store into PointX", "1\r\n1e400 1\r\n", "dialogue/answers.cpp",
       "w.PointX[p] = ReadRealDouble(console);", 0},
      {"count refused", "51\r\n", "dialogue/answers.cpp", "FailureKind::PointLimit", 0},
      {"0 / 0: the division of the right-hand side", "2\r\n2 1\r\n2 3\r\n1\r\n", "solver/phases.h",
       "s.Rhs[i] = RoundToDouble(wide(s.Rhs[i]) / wide(pivot));", 0},
      // The faults below are found by the solver's unchecked run and raised
      // by its checked run, each at its own statement: every running sum of
      // the assembly adds in one.
      {"overflow on storing a power sum", "1\r\n1e200 1\r\n1\r\n", "solver/phases.h",
       "value = RoundToDouble(x + Real::Widen(value));", 0},
      {"overflow of a power sum at its second term", "2\r\n1e154 1\r\n1e154 1\r\n1\r\n",
       "solver/phases.h", "value = RoundToDouble(x + Real::Widen(value));", 0},
      {"overflow of a right-hand side sum, met before the power sums'", "1\r\n1e300 1e300\r\n1\r\n",
       "solver/phases.h", "value = RoundToDouble(x + Real::Widen(value));", 0},
      {"zero pivot in the second row: the division of the right-hand side", "1\r\n3 0.1\r\n1\r\n",
       "solver/phases.h", "s.Rhs[i] = RoundToDouble(wide(s.Rhs[i]) / wide(pivot));", 0},
      {"overflow in the elimination of a lower right-hand side",
       "4\r\n-0.90625 1.6730483960193233e+308\r\n0.9066925048828125 -1.175230640361898e+305\r\n"
       "0.9066925048828125 -6.6366564357599432e+302\r\n"
       "0.9066925048828125 -2.8461947378385226e+302\r\n2\r\n",
       "solver/phases.h",
       "s.Rhs[r] = RoundToDouble(wide(s.Rhs[r]) - wide(factor) * wide(s.Rhs[i]));", 0},
      {"overflow in back substitution",
       "4\r\n15.000000000109139 1.1702883069112513e+302\r\n"
       "15.000000000109139 7.7684374021004381e+302\r\n"
       "15.000000000109139 -2.4209397593614727e+302\r\n-15 1.1968751142270606e+304\r\n2\r\n",
       "solver/phases.h",
       "s.Rhs[r] = RoundToDouble(wide(s.Rhs[r]) - wide(s.Rhs[i]) * wide(pivot));", 0},
      {"overflow in the scaling of a token: the multiplication by a power of ten",
       "1\r\n1 1e5000\r\n", "extended/power_of_ten.cpp", "return multiply ? value * f : value / f;",
       0},
  };
  for (const PlaceCase& c : cases) {
    const ProgramRun run = RunProgram(MNK_BINARY, c.input);
    ASSERT_EQ(run.status, 1) << c.name;
    const std::string place = PlaceOf(run.out);
    ASSERT_EQ(place.size(), 8u) << c.name;
    EXPECT_EQ(SourceLineOf(place), LineContaining(c.file, c.marker, c.offset)) << c.name;
  }
}

}  // namespace
