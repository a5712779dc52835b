#!/usr/bin/env bash
# The title in a real window under Xvfb: a key typed while the animation runs is kept, ends
# the title's final wait, and the keys after it reach the welcome banner and the main loop.
# Usage: bash title_window_test.sh path/to/vexaplot
set -eEuo pipefail

vexaplot=$(realpath "$1")
here=$(cd "$(dirname "$0")" && pwd)
source "$here/window_helpers.bash"
start_xvfb 1280x1024x24
export SDL_AUDIODRIVER=dummy

mkdir "$work/title"
start_vexaplot title --scale 1 --trace "$work/trace.txt"
shown=$(date +%s%N)
xdotool key x
typed=$(date +%s%N)
# The title's delays alone take almost 5 s from the window's start: x came during the animation.
[ $(((typed - shown) / 1000000)) -lt 4000 ] || fail "x was typed too late to fall into the animation"

# Long after the title: the banner's key, then Q and Y.
sleep 7
xdotool key --delay 30 space q Return y
wait_vexaplot
[ "$app_rc" -eq 0 ] || fail "exit code $app_rc, expected 0"

keys=$(trace_keys "$work/trace.txt")
[ "$keys" = "120 32 113 13 121" ] || fail "keys read: '$keys', expected '120 32 113 13 121'"
# Nothing of the title was skipped: its prompt came before the first key, the clear after it.
prompt=$(grep -n '^text 320 455 4 default h 1 Press any key to continue$' "$work/trace.txt" | cut -d: -f1)
first_key=$(grep -n '^key ' "$work/trace.txt" | head -n1 | cut -d: -f1)
[ -n "$prompt" ] && [ "$prompt" -lt "$first_key" ] || fail "the title's prompt is not drawn before its key"
[ "$(sed -n "$((first_key + 1))p" "$work/trace.txt")" = "cleardevice" ] || fail "the title does not clear after its key"
echo "title window test passed"
