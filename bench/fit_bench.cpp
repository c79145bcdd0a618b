// SPDX-License-Identifier: MIT
// One whole fit, 50 points and degree 5, with the build's 80-bit arithmetic
// (hardware or integer code, as the build chose): the solver alone (its fast
// run, and its checked run), and the whole dialogue in memory, reading and
// writing included.
#include <benchmark/benchmark.h>

#include <string>

#include "dialogue/driver.h"
#include "solver/least_squares.h"

namespace {

FitWorkspace Workspace;

FitWorkspace LargestFit() {
  FitWorkspace w{};
  w.PointCount = MaxPoints;
  w.Degree = MaxTerms - 1;
  for (int p = 1; p <= MaxPoints; ++p) {
    w.PointX[p] = 0.1 * p;
    w.PointY[p] = 1.0 / p;
  }
  return w;
}

void Solve50PointsDegree5(benchmark::State& state) {
  const FitWorkspace start = LargestFit();
  for (auto _ : state) {
    Workspace = start;
    Solve(Workspace);
    benchmark::DoNotOptimize(Workspace.Rhs[1]);
  }
}
BENCHMARK(Solve50PointsDegree5);

// The same fit with every operation checked: what a fit costs when a fault
// sends it to the checked run.
void SolveChecked50PointsDegree5(benchmark::State& state) {
  const FitWorkspace start = LargestFit();
  for (auto _ : state) {
    Workspace = start;
    SolveChecked(Workspace);
    benchmark::DoNotOptimize(Workspace.Rhs[1]);
  }
}
BENCHMARK(SolveChecked50PointsDegree5);

class StringSource final : public ByteSource {
 public:
  explicit StringSource(const std::string& s) : s_(s) {}
  SourceRead Read(uint8_t* into, size_t capacity) override {
    size_t n = 0;
    while (n < capacity && pos_ < s_.size()) into[n++] = static_cast<uint8_t>(s_[pos_++]);
    return {n, 0};
  }

 private:
  const std::string& s_;
  size_t pos_ = 0;
};

class NullSink final : public ByteSink {
 public:
  SinkKind Kind() override { return SinkKind::Other; }
  int32_t Write(const uint8_t*, size_t length) override {
    written += length;
    return 0;
  }
  size_t written = 0;
};

void Dialogue50PointsDegree5(benchmark::State& state) {
  std::string input = "50\r\n";
  for (int p = 1; p <= MaxPoints; ++p) {
    input += std::to_string(0.1 * p) + " " + std::to_string(1.0 / p) + "\r\n";
  }
  input += "5\r\n\r\n";
  for (auto _ : state) {
    StringSource in(input);
    NullSink out;
    Console console(in, out);
    RunDialogue(console, Workspace);
    benchmark::DoNotOptimize(out.written);
  }
}
BENCHMARK(Dialogue50PointsDegree5);

}  // namespace
