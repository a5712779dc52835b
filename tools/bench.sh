#!/usr/bin/env bash
# Builds the benchmark program vexabench (Release, in build-bench) and runs it; every
# argument is passed to it (for example --benchmark_filter=Short).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
bash "$root/tools/setup.sh" run dev
cmake -S "$root" -B "$root/build-bench" -DCMAKE_BUILD_TYPE=Release -DVEXAPLOT_BENCH=ON -DVEXAPLOT_TESTS=OFF >/dev/null
cmake --build "$root/build-bench" -j"${JOBS:-4}" --target vexabench
exec "$root/build-bench/bench/vexabench" "$@"
