#!/usr/bin/env bash
# The title in a real window under Xvfb: a key typed while the animation runs is kept, ends
# the title's final wait, and the keys after it reach the welcome banner and the main loop.
# Usage: bash title_window_test.sh path/to/vexaplot
set -euo pipefail

vexaplot=$(realpath "$1")
if [ -z "${TITLE_WINDOW_UNDER_XVFB:-}" ]; then
  export TITLE_WINDOW_UNDER_XVFB=1
  exec xvfb-run -a -s "-screen 0 1280x1024x24 -nolisten tcp" bash "$0" "$vexaplot"
fi
unset WAYLAND_DISPLAY SDL_VIDEODRIVER
export SDL_AUDIODRIVER=dummy

work=$(mktemp -d)
app_pid=""
trap '[ -n "$app_pid" ] && kill "$app_pid" 2>/dev/null; rm -rf "$work"' EXIT

fail() {
  echo "FAIL: $*" >&2
  [ -s "$work/out" ] && cat "$work/out" >&2
  exit 1
}

(cd "$work" && exec timeout 60 "$vexaplot" --scale 1 --trace "$work/trace.txt" >"$work/out" 2>&1) &
app_pid=$!
window=$(timeout 30 xdotool search --sync --onlyvisible --name '^VEXAPLOT$' | head -n1) || true
[ -n "$window" ] || fail "no window titled VEXAPLOT appeared"
shown=$(date +%s%N)
timeout 10 xdotool windowfocus --sync "$window" || fail "the window does not take the keyboard focus"
xdotool key x
typed=$(date +%s%N)
# The title's delays alone take almost 5 s from the window's start: x came during the animation.
[ $(((typed - shown) / 1000000)) -lt 4000 ] || fail "x was typed too late to fall into the animation"

# Long after the title: the banner's key, then Q and Y.
sleep 7
xdotool key --delay 30 space q Return y
tries=200
while kill -0 "$app_pid" 2>/dev/null; do
  tries=$((tries - 1))
  [ "$tries" -gt 0 ] || fail "vexaplot did not end"
  sleep 0.1
done
wait "$app_pid" && rc=0 || rc=$?
app_pid=""
[ "$rc" -eq 0 ] || fail "exit code $rc, expected 0"

keys=$(grep '^key ' "$work/trace.txt" | cut -d' ' -f2 | tr '\n' ' ' | sed 's/ $//')
[ "$keys" = "120 32 113 13 121" ] || fail "keys read: '$keys', expected '120 32 113 13 121'"
# Nothing of the title was skipped: its prompt came before the first key, the clear after it.
prompt=$(grep -n '^text 320 455 4 default h 1 Press any key to continue$' "$work/trace.txt" | cut -d: -f1)
first_key=$(grep -n '^key ' "$work/trace.txt" | head -n1 | cut -d: -f1)
[ -n "$prompt" ] && [ "$prompt" -lt "$first_key" ] || fail "the title's prompt is not drawn before its key"
[ "$(sed -n "$((first_key + 1))p" "$work/trace.txt")" = "cleardevice" ] || fail "the title does not clear after its key"
echo "title window test passed"
