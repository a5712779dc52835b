#!/usr/bin/env bash
# Builds the libFuzzer targets with clang in build-fuzz and runs each fuzz/fuzz_*.cpp target
# from a scratch copy of its seed corpus (fuzz/corpus/<name without fuzz_>/) for a bounded
# time: FUZZ_SECONDS in all (default 60), split evenly, at least 10 per target.
# Exits non-zero when a target crashes, leaks, trips a sanitizer or times out on an input;
# the input that did it is kept in build-fuzz/artifacts/.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
bash "$root/tools/setup.sh" run dev
cd "$root"
total="${FUZZ_SECONDS:-60}"

targets=()
for source in fuzz/fuzz_*.cpp; do
  [ -e "$source" ] || continue
  targets+=("$(basename "$source" .cpp)")
done
if [ ${#targets[@]} -eq 0 ]; then
  echo "fuzz.sh: no fuzz targets in fuzz/"
  exit 0
fi

cmake -S . -B build-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_C_COMPILER=clang \
  -DCMAKE_CXX_COMPILER=clang++ -DVEXAPLOT_FUZZ=ON -DVEXAPLOT_TESTS=OFF >/dev/null
cmake --build build-fuzz -j"${JOBS:-4}" --target "${targets[@]}"

seconds=$(( total / ${#targets[@]} ))
[ "$seconds" -ge 10 ] || seconds=10
mkdir -p build-fuzz/artifacts
export ASAN_OPTIONS="${ASAN_OPTIONS:-abort_on_error=1:detect_leaks=1}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-halt_on_error=1:print_stacktrace=1}"
status=0
for target in "${targets[@]}"; do
  name="${target#fuzz_}"
  work="fuzz-corpus-work/$name"
  rm -rf "$work"
  mkdir -p "$work"
  if [ -d "fuzz/corpus/$name" ]; then cp -R "fuzz/corpus/$name/." "$work/"; fi
  flags=()
  # Extra libFuzzer flags of a target, one a line (for example -max_len=46).
  if [ -f "fuzz/$target.flags" ]; then mapfile -t flags < <(grep -v '^\s*\(#\|$\)' "fuzz/$target.flags"); fi
  echo "fuzz.sh: $target for ${seconds}s"
  if ! "build-fuzz/fuzz/$target" "${flags[@]}" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
       -print_final_stats=1 -artifact_prefix="build-fuzz/artifacts/$target-" "$work"; then
    echo "fuzz.sh: $target FAILED; the input is in build-fuzz/artifacts/"
    status=1
  fi
done
exit "$status"
