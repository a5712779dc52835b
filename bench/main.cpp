// The entry of vexabench: Google Benchmark's own, failing when a benchmark's check did.
#include <benchmark/benchmark.h>

#include "bench/bench.h"

bool BenchCheckFailed = false;

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return BenchCheckFailed ? 1 : 0;
}
