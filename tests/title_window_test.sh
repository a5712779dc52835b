#!/usr/bin/env bash
# The title in a real window under Xvfb: a key typed while the animation runs is kept, ends
# the title's final wait, and the keys after it reach the welcome banner and the main loop.
# Usage: bash title_window_test.sh path/to/vexaplot
set -eEuo pipefail

vexaplot=$(realpath "$1")
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=window_helpers.bash
source "$here/window_helpers.bash"
start_xvfb 1280x1024x24
export SDL_AUDIODRIVER=dummy

mkdir "$work/title"
trace="$work/trace.txt"
# The title's delays alone take almost 5 s from the program's start: x typed within 4 s of it
# came during the animation. A start so slow that x came later proves nothing: start again.
for attempt in 1 2 3 4 5; do
  launched=$(date +%s%N)
  start_vexaplot title --scale 1 --trace "$trace"
  xdotool key x
  typed=$(date +%s%N)
  [ $(((typed - launched) / 1000000)) -ge 4000 ] || break
  [ "$attempt" -lt 5 ] || fail "x was typed too late to fall into the animation"
  echo "x came $(((typed - launched) / 1000000)) ms after the start, too late: starting again" >&2
  kill "$app_pid"
  wait "$app_pid" || true
  no_window() { ! timeout 5 xdotool search --onlyvisible --name '^VEXAPLOT$' >/dev/null; }
  wait_for 20 no_window || fail "the window stays after its program ended"
done

# After the title, once the welcome banner waits: the banner's key, then Q and Y. The title
# draws and presents at every step: on a busy machine under the sanitizers it can take 30 s.
banner_waits() {
  sed -n '/^key 120$/,$p' "$trace" | grep -q '^text .* Press any key to begin this program\.$'
}
wait_for 60 banner_waits || fail "no welcome banner waiting for a key after the title's key"
xdotool key --delay 30 space q Return y
wait_vexaplot
[ "$app_rc" -eq 0 ] || fail "exit code $app_rc, expected 0"

keys=$(trace_keys "$trace")
[ "$keys" = "120 32 113 13 121" ] || fail "keys read: '$keys', expected '120 32 113 13 121'"
# Nothing of the title was skipped: its prompt came before the first key, the clear after it.
prompt=$(grep -n '^text 320 455 4 default h 1 Press any key to continue$' "$trace" | cut -d: -f1)
first_key=$(grep -n '^key ' "$trace" | head -n1 | cut -d: -f1)
{ [ -n "$prompt" ] && [ "$prompt" -lt "$first_key" ]; } || fail "the title's prompt is not drawn before its key"
[ "$(sed -n "$((first_key + 1))p" "$trace")" = "cleardevice" ] || fail "the title does not clear after its key"
# With --seed the title's random colours are those of the headless run: the clock Randomize
# reads is advanced by the Delays, not by how fast the window went (at zoom 2 the fan's
# background flashes take long enough to cross the clock's 55 ms ticks). The shot is taken at
# the title's final wait.
mkdir "$work/seeded"
for run in 1 2; do
  (cd "$work/seeded" && timeout 60 "$vexaplot" --seed 7 --scale 2 --keys "{SHOT=window$run.png}x Q"$'\nY' \
    >/dev/null 2>&1) || fail "seeded window run $run failed"
done
(cd "$work/seeded" && "$vexaplot" --headless --seed 7 --keys "{SHOT=headless.png}x Q"$'\nY' >/dev/null) ||
  fail "the seeded headless run failed"
for run in 1 2; do
  differ=$(compare -metric AE "$work/seeded/window$run.png" "$work/seeded/headless.png" null: 2>&1 || true)
  [ "$differ" = 0 ] || fail "seeded window run $run: $differ pixels differ from the headless title"
done
echo "title window test passed"
