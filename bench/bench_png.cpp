// Screenshots: the seven-equation screen written as a PNG, against a frame (16 ms) and the
// 1 ms the encoder may take.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <unistd.h>

#include "bench/bench.h"
#include "buffer/buffer.h"
#include "platform/session.h"
#include "shell/shell.h"
#include "state/state.h"

namespace {

// The screen of the headless session tools/measure.sh times: the working screen, the welcome
// key, then seven equations typed, each with Enter.
void DrawSeven() {
  StartQuietly();
  CommandWords = {"NOTITLE"};
  std::string error;
  LoadKeyScript(" X^2-4\nSIN(X)*5\n2X^3-X\nABS(X)-3\nSQRT(X)\n-X^2+8\nEXP(X/4)\n", error);
  StartUp();
  for (int i = 0; i < BufferSlots; ++i) DispatchLine();
  if (EquationCount != BufferSlots) {
    BenchCheckFailed = true;
    std::fprintf(stderr, "the seven equations must be stored\n");
  }
}

// A folder in memory where there is one, so that the figure is the encoder's, not the disk's.
std::string ShotPath() {
  const char* folder = access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp";
  return std::string(folder) + "/vexabench-" + std::to_string(getpid()) + ".png";
}

void ScreenshotSeven(benchmark::State& state) {
  DrawSeven();
  const std::string path = ShotPath();
  std::string error;
  for (auto _ : state) {
    if (!WriteScreenshot(path, error)) {
      BenchCheckFailed = true;
      state.SkipWithError(error.c_str());
      break;
    }
  }
  FILE* file = std::fopen(path.c_str(), "rb");
  if (file != nullptr) {
    std::fseek(file, 0, SEEK_END);
    state.counters["bytes"] = static_cast<double>(std::ftell(file));
    std::fclose(file);
  }
  std::remove(path.c_str());
}

}  // namespace

BENCHMARK(ScreenshotSeven)->Unit(benchmark::kMillisecond);
