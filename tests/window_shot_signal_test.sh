#!/usr/bin/env bash
# F12 cut short: SIGTERM at any moment around an F12 screenshot leaves either a whole PNG under
# its numbered name or nothing at all, never a claimed empty name or a temporary file.
# Usage: bash window_shot_signal_test.sh path/to/vexaplot   (KEEP_WORK=1 keeps the work directory)
set -eEuo pipefail

vexaplot=$(realpath "$1")
here=$(cd "$(dirname "$0")" && pwd)
source "$here/window_helpers.bash"
export SDL_AUDIODRIVER=dummy

start_xvfb 800x600x24
mkdir "$work/shots"
for i in $(seq 24); do
  start_vexaplot shots NOTITLE
  program=$(pgrep -P "$app_pid" -x vexaplot || echo "$app_pid")
  # A burst of shots, so that the signal lands in the middle of one of them.
  xdotool key --delay 0 --repeat 20 F12 &
  burst=$!
  sleep "$(printf '0.%03d' $((i * 5 % 60 + 5)))"
  kill -TERM "$program" 2>/dev/null || true
  wait "$app_pid" 2>/dev/null || true
  wait "$burst" || true
done
shots=0
for file in "$work/shots"/* "$work/shots"/.[!.]*; do
  [ -e "$file" ] || continue
  name=$(basename "$file")
  [[ "$name" =~ ^vexaplot-[0-9]{3}\.png$ ]] || fail "left behind: $name"
  { [ "$(head -c 8 "$file" | od -An -tx1 | tr -d ' \n')" = "89504e470d0a1a0a" ] && [ "$(stat -c %s "$file")" -gt 1000 ]; } ||
    fail "$name is not a whole PNG ($(stat -c %s "$file") bytes)"
  shots=$((shots + 1))
done
echo "F12 under SIGTERM: $shots whole screenshots, nothing else left"
