#!/usr/bin/env bash
# Measures how long the title sequence takes in window mode, against the sum of its delays.
#
#   tools/title_timing.sh [path/to/vexaplot] [runs]
#   TITLE_TIMING_SCREEN=3840x2160x24 TITLE_TIMING_ARGS=--fullscreen tools/title_timing.sh ...
#
# The window is shown at --scale 1 under a 1280x1024 Xvfb unless TITLE_TIMING_ARGS (the window
# options, empty for the default zoom) and TITLE_TIMING_SCREEN (Xvfb's screen) say otherwise:
# a large display at a large zoom makes every present millions of pixels.
#
# Runs the program in a window (under Xvfb when there is no display) twice per round: once
# with the title, once with NOTITLE, both with a key script that ends every wait at once
# and quits. The difference of the median wall times is the title's own time. The title
# must take the sum of its delays plus at most a tenth. Exit code: 0 within the limit,
# 1 over it, 77 when it cannot be measured (no window backend, no display).
set -euo pipefail

binary=$(realpath "${1:-build/vexaplot}")
runs=${2:-5}

# The title's delays in ms: the mark settles 1000; the line under "presents" grows in 64
# steps of 7, then "presents" stays 1000; four sweeps of 128 steps of 3; the V closes in
# 32 steps of 30.
delays_ms=$((1000 + 64 * 7 + 1000 + 4 * 128 * 3 + 32 * 30))
limit_ms=$((delays_ms + delays_ms / 10))

if [ -z "${DISPLAY:-}" ] && [ -z "${TITLE_TIMING_UNDER_XVFB:-}" ]; then
  if ! command -v xvfb-run >/dev/null; then
    echo "title timing: not measured: no display and no xvfb-run"
    exit 77
  fi
  export TITLE_TIMING_UNDER_XVFB=1
  exec xvfb-run -a -s "-screen 0 ${TITLE_TIMING_SCREEN:-1280x1024x24}" bash "$0" "$binary" "$runs"
fi

# Wall time in ms of one run of the program with the given arguments.
run_ms() {
  local start end
  start=$(date +%s%N)
  if ! "$binary" "$@" >"$work/out" 2>&1; then
    echo "title timing: not measured: $(head -n 1 "$work/out")" >&2
    exit 77
  fi
  end=$(date +%s%N)
  echo $(((end - start) / 1000000))
}

median() { sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"

# With the title: x ends its final wait, the space the welcome banner's, then Q and Y quit.
# Without it, the same minus the x.
: >"$work/with"
: >"$work/without"
read -r -a window <<<"${TITLE_TIMING_ARGS---scale 1}"
for _ in $(seq "$runs"); do
  run_ms "${window[@]}" --keys $'x Q\nY' >>"$work/with"
  run_ms NOTITLE "${window[@]}" --keys $' Q\nY' >>"$work/without"
done
with_ms=$(median <"$work/with")
without_ms=$(median <"$work/without")
title_ms=$((with_ms - without_ms))

echo "title delays: ${delays_ms} ms, limit ${limit_ms} ms"
echo "runs: ${runs}; median with title ${with_ms} ms, without ${without_ms} ms"
echo "title: ${title_ms} ms ($(awk -v t="$title_ms" -v d="$delays_ms" 'BEGIN { printf "%+.1f%%", (t - d) * 100 / d }') against the delays)"
if [ "$title_ms" -gt "$limit_ms" ]; then
  echo "title timing: OVER the limit"
  exit 1
fi
echo "title timing: within the limit"
