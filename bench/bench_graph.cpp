// Graphing costs against one frame (16 ms): a typed equation to its picture, S over seven
// stored inequalities, and W A over seven of the longest equations.
#include <benchmark/benchmark.h>

#include <string>

#include "bench/bench.h"
#include "buffer/buffer.h"
#include "commands/commands.h"
#include "graph/scale.h"
#include "platform/session.h"
#include "screen/screen.h"
#include "shell/shell.h"
#include "state/state.h"

namespace {

// 46 characters, 91 tokens: 1, X, 1, X, ... with a tkTimes between each two; the value
// X^23 stays inside the Real48 range across the default window.
const std::string kLongest = [] {
  std::string line;
  for (int i = 0; i < 23; ++i) line += "1X";
  return line;
}();

// Stores line as an inequality of type t, as typing it after I would.
void StoreInequality(const std::string& line, uint8_t type) {
  InequalityType = type;
  PlotColor = NextPlotColor();
  StoreEquation(true, Tokens(line));
}

void TypedEquationToPicture(benchmark::State& state, const std::string& line) {
  StartQuietly();
  for (auto _ : state) {
    TokenList list = Tokens(line);
    PlotFunction(list);
    benchmark::DoNotOptimize(list);
  }
}

// Seven inequalities that all leave a region, so every one of them is traced.
void SolveSeven(benchmark::State& state, bool longest) {
  StartQuietly();
  const char* typical[] = {"X^2/10-9", "9-X^2/10", "SIN(X)-5", "5+COS(X)", "ABS(X)/2-8", "8-ABS(X)/3", "-9"};
  for (int i = 0; i < BufferSlots; ++i)
    StoreInequality(longest ? kLongest : std::string(typical[i]), static_cast<uint8_t>(i % 2));
  IntervalStore check;
  if (EquationCount != BufferSlots || !SolveSystem(check)) {
    BenchCheckFailed = true;
    state.SkipWithError("the system must keep a region");
  }
  for (auto _ : state) {
    std::string error;
    LoadKeyScript(" ", error);  // the key that acknowledges the result
    SolveCommand();
  }
}

void RedrawAllSeven(benchmark::State& state) {
  StartQuietly();
  for (int i = 0; i < BufferSlots; ++i) {
    PlotColor = NextPlotColor();
    StoreEquation(false, Tokens(kLongest));
  }
  if (EquationCount != BufferSlots) {
    BenchCheckFailed = true;
    state.SkipWithError("seven equations must be stored");
  }
  for (auto _ : state) {
    std::string error;
    LoadKeyScript("A", error);
    RedrawCommand();
  }
}

}  // namespace

BENCHMARK_CAPTURE(TypedEquationToPicture, typical, std::string("2X^2-SIN(X)"))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(TypedEquationToPicture, tokens91, kLongest)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(SolveSeven, typical, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(SolveSeven, tokens91, true)->Unit(benchmark::kMillisecond);
BENCHMARK(RedrawAllSeven)->Unit(benchmark::kMillisecond);
