#!/usr/bin/env bash
# Measures start-up and footprint with public tools, and prints the figures as Markdown:
#   (a) process start to the first presented frame of the working screen (NOTITLE, window mode,
#       under an Xvfb of its own), over RUNS runs;
#   (b) a whole headless session typing seven equations and writing the PNG, against gnuplot
#       drawing the same seven functions into a 640 x 480 PNG, side by side with hyperfine;
#   (c) the peak resident memory of that session, with /usr/bin/time -f %M;
#   (d) `vexaplot --version`, with hyperfine.
#   bash tools/measure.sh [path/to/vexaplot]     (default: build/vexaplot; RUNS=20)
#
# How (a) finds the first frame: the key script is "{SHOT=FIFO}". The program writes that shot
# at its first key wait, when the working screen is complete, and presents the frame straight
# after it, then sleeps waiting for the keyboard. FIFO is a named pipe read by cat, so the
# moment cat sees the end of the PNG is the moment the shot is written (no file-time
# granularity, no polling). From then on the main thread's CPU time (/proc/PID/schedstat) is
# watched: the last moment it grew before 100 ms without growth is when the program went idle,
# with the first frame handed to the display server. Both moments are reported, from just
# before the process is started; the second is the figure for the target. The run is then
# ended with SIGTERM; only the program started here is signalled.
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
program="$(realpath -m "${1:-$here/build/vexaplot}")"
runs="${RUNS:-20}"
[ -x "$program" ] || { echo "measure: no program at $program (build it first)" >&2; exit 2; }
for tool in hyperfine gnuplot Xvfb /usr/bin/time; do
  command -v "$tool" >/dev/null || { echo "measure: $tool is missing (bash tools/setup.sh run test dev)" >&2; exit 2; }
done

work="$(mktemp -d)"
xvfb_pid=""
cleanup() {
  if [ -n "$xvfb_pid" ]; then kill "$xvfb_pid" 2>/dev/null || true; wait "$xvfb_pid" 2>/dev/null || true; fi
  rm -rf "$work"
}
trap cleanup EXIT

now_us() { echo "${EPOCHREALTIME/./}"; }

# Statistics of whole numbers of microseconds, printed as "median (min ... max) ms".
summary_ms() {
  sort -n | awk '{ v[NR] = $1 } END {
    if (NR == 0) { print "n/a"; exit }
    m = (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2
    printf "%.1f ms (%.1f ... %.1f)", m / 1000, v[1] / 1000, v[NR] / 1000 }'
}

# ---- (a) start to the first presented frame ------------------------------------------------

# -noreset: by default Xvfb resets itself (and compiles its keymap again) each time its last
# client goes, so each run would also time the server cleaning up after the run before, some
# 35 ms here. A desktop's server, with its other clients, never does that between two starts.
start_xvfb() {
  Xvfb -displayfd 3 -noreset -screen 0 1280x1024x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.err" &
  xvfb_pid=$!
  for _ in $(seq 100); do
    [ -s "$work/display" ] && break
    sleep 0.05
  done
  display="$(tr -d '\n' <"$work/display")"
  [ -n "$display" ] || { echo "measure: Xvfb did not start: $(cat "$work/xvfb.err")" >&2; return 1; }
}

# One run; prints "SHOT_US IDLE_US", or a reason on standard error and returns 1.
first_frame_once() {
  local fifo="$work/shot.fifo" shot="$work/first.png"
  rm -f "$fifo" "$shot"
  mkfifo "$fifo"
  local t0 t1 pid reader guard finished=""
  t0="$(now_us)"
  DISPLAY=":$display" "$program" NOTITLE --keys "{SHOT=$fifo}" \
    >"$work/a.out" 2>"$work/a.err" &
  pid=$!
  cat "$fifo" >"$shot" &
  reader=$!
  sleep 20 &
  guard=$!
  wait -n -p finished "$pid" "$reader" "$guard" || true
  t1="$(now_us)"
  if [ "$finished" != "$reader" ]; then
    kill "$reader" "$guard" 2>/dev/null || true
    if [ "$finished" = "$pid" ]; then
      echo "the program ended before its first key wait: $(cat "$work/a.out" "$work/a.err")" >&2
    else
      echo "no shot after 20 s" >&2
      kill "$pid" 2>/dev/null || true
    fi
    wait "$pid" "$reader" "$guard" 2>/dev/null || true
    return 1
  fi
  local cpu waited previous="" last="$t1" now busy=0 queued=0
  while read -r cpu waited _ <"/proc/$pid/schedstat" 2>/dev/null; do
    now="$(now_us)"
    if [ "$cpu" != "$previous" ]; then previous="$cpu"; last="$now"; queued="$waited"; fi
    [ $((now - last)) -lt 100000 ] || break
  done
  # CPU time of all the program's threads by then, which a busy machine does not stretch.
  local task run
  for task in /proc/"$pid"/task/*/schedstat; do
    read -r run _ <"$task" 2>/dev/null && busy=$((busy + run))
  done
  kill -TERM "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
  kill "$guard" 2>/dev/null || true
  wait "$guard" 2>/dev/null || true
  # The shot is the working screen: a 640 x 480 PNG.
  [ "$(od -An -j16 -N8 -tx1 "$shot" | tr -d ' \n')" = 00000280000001e0 ] ||
    { echo "the first shot is not a 640 x 480 PNG" >&2; return 1; }
  echo "$((t1 - t0)) $((last - t0)) $((busy / 1000)) $((queued / 1000))"
}

first_frame_report=""
measure_first_frame() {
  start_xvfb || return 1
  local shots=() idles=() busy=() queued=() fields line i
  for i in $(seq $((runs + 2))); do
    line="$(first_frame_once)" || return 1
    [ "$i" -le 2 ] && continue  # the first runs warm the caches
    read -r -a fields <<<"$line"
    shots+=("${fields[0]}")
    idles+=("${fields[1]}")
    busy+=("${fields[2]}")
    queued+=("${fields[3]}")
  done
  first_frame_report="| first key wait, working screen drawn (shot written) | $(printf '%s\n' "${shots[@]}" | summary_ms) |
| first frame presented, program idle | $(printf '%s\n' "${idles[@]}" | summary_ms) |
| CPU time of the program's threads until then | $(printf '%s\n' "${busy[@]}" | summary_ms) |
| main thread's time waiting for a CPU until then | $(printf '%s\n' "${queued[@]}" | summary_ms) |"
}

# ---- (b) seven equations, against gnuplot ---------------------------------------------------

printf ' X^2-4\nSIN(X)*5\n2X^3-X\nABS(X)-3\nSQRT(X)\n-X^2+8\nEXP(X/4)\n' >"$work/seven.keys"
cat >"$work/seven.gp" <<EOF
set terminal png size 640,480
set output '$work/gnuplot.png'
set xrange [-10:10]
set yrange [-10:10]
set samples 321
set grid
set zeroaxis
plot x**2-4, sin(x)*5, 2*x**3-x, abs(x)-3, sqrt(x), -x**2+8, exp(x/4)
EOF
session="'$program' NOTITLE --headless --keys-file '$work/seven.keys' --screenshot '$work/vexaplot.png'"
drawing="gnuplot '$work/seven.gp'"

echo "measuring: $program" >&2
echo "(a) first frame under Xvfb, $runs runs ..." >&2
first_frame_error=""
if ! measure_first_frame 2>"$work/a.reason"; then
  first_frame_error="$(head -c 300 "$work/a.reason" | tr '\n' ' ')"
fi

echo "(b) seven equations against gnuplot ..." >&2
eval "$session" >/dev/null
eval "$drawing"
if [ ! -s "$work/vexaplot.png" ] || [ ! -s "$work/gnuplot.png" ]; then
  echo "measure: a PNG is missing" >&2
  exit 1
fi
hyperfine -N --style none --warmup 3 --runs "$((runs * 2))" --export-json "$work/b.json" \
  -n vexaplot "$session" -n gnuplot "$drawing" >/dev/null
mapfile -t means < <(grep -o '"mean": *[0-9.e+-]*' "$work/b.json" | grep -o '[0-9.e+-]*$')
mapfile -t sds < <(grep -o '"stddev": *[0-9.e+-]*' "$work/b.json" | grep -o '[0-9.e+-]*$')

echo "(c) peak resident memory ..." >&2
peak() {
  local max=0 kb i
  for i in 1 2 3 4 5; do
    /usr/bin/time -f %M -o "$work/rss" "$@" >/dev/null 2>&1
    kb="$(tail -n1 "$work/rss")"
    [ "$kb" -gt "$max" ] && max="$kb"
  done
  echo "$max"
}
peak_vexaplot="$(eval "peak $session")"
peak_gnuplot="$(eval "peak $drawing")"

echo "(d) --version ..." >&2
hyperfine -N --style none --warmup 10 --runs "$((runs * 10))" --export-json "$work/d.json" \
  -n version "'$program' --version" >/dev/null
json_field() { grep -o "\"$1\": *[0-9.e+-]*" "$work/d.json" | grep -o '[0-9.e+-]*$'; }

# ---- report ---------------------------------------------------------------------------------

cpu="$(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2- | sed 's/^ *//')"
cat <<EOF
Machine: $cpu, $(nproc) CPUs, Linux $(uname -r); program: $(basename "$program") ($("$program" --version)).

(a) Start to first frame, \`vexaplot NOTITLE\` in window mode under Xvfb 1280x1024x24, median (min ... max) of $runs runs:

| moment | time from start |
|---|---|
EOF
if [ -n "$first_frame_report" ]; then echo "$first_frame_report"; else echo "| not measured | $first_frame_error |"; fi
awk -v v="${means[0]}" -v vs="${sds[0]}" -v g="${means[1]}" -v gs="${sds[1]}" -v n="$((runs * 2))" 'BEGIN {
  printf "\n(b) Seven equations typed and the PNG written, hyperfine, mean of %d runs:\n\n", n
  printf "| command | mean | spread (sd) |\n|---|---|---|\n"
  printf "| vexaplot, headless session | %.2f ms | %.2f ms |\n", v * 1000, vs * 1000
  printf "| gnuplot, the same seven functions | %.2f ms | %.2f ms |\n", g * 1000, gs * 1000
  printf "\nvexaplot takes %.0f%% of gnuplot'"'"'s time.\n", 100 * v / g }'
cat <<EOF

(c) Peak resident memory (/usr/bin/time -f %M, largest of 5 runs): vexaplot $((peak_vexaplot / 1024)).$(( (peak_vexaplot % 1024) * 10 / 1024 )) MB ($peak_vexaplot KB), gnuplot $((peak_gnuplot / 1024)).$(( (peak_gnuplot % 1024) * 10 / 1024 )) MB ($peak_gnuplot KB).
EOF
awk -v m="$(json_field mean)" -v d="$(json_field median)" -v l="$(json_field min)" -v n="$((runs * 10))" 'BEGIN {
  printf "\n(d) vexaplot --version, hyperfine -N, %d runs: mean %.2f ms, median %.2f ms, min %.2f ms.\n", n, m * 1000, d * 1000, l * 1000 }'
echo
echo "Load average at the end: $(cut -d' ' -f1-3 /proc/loadavg)."
