#!/usr/bin/env bash
# Closing the window while the program waits in a Delay (the title sequence) or at a question,
# or while it runs a long key script, ends the run as a confirmed Q does: the closing notice and
# exit code 0, at once.
# Usage: bash window_close_wait_test.sh path/to/vexaplot   (KEEP_WORK=1 keeps the work directory)
set -eEuo pipefail

vexaplot=$(realpath "$1")
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=window_helpers.bash
source "$here/window_helpers.bash"

start_xvfb 1024x768x24
export SDL_AUDIODRIVER=dummy
cc -O1 -o "$work/close_window" "$here/close_window.c" -lX11 || fail "cannot build the close helper"

# Each case: a name, the words, the keys typed before the close, and a text the run must not
# have drawn (closed in the title, the working screen never comes).
cases=(
  "title|||COMMANDS"
  "question|NOTITLE|a q Return|"
)
for case in "${cases[@]}"; do
  IFS='|' read -r name words keys unseen <<<"$case"
  mkdir "$work/$name"
  # shellcheck disable=SC2086  # the words and keys are lists
  start_vexaplot "$name" $words --trace trace.txt
  # The close comes once the keys typed before it have been handled (the title is closed while
  # it runs, whenever that is).
  if [ -n "$keys" ]; then
    # shellcheck disable=SC2086  # one word per key
    xdotool key --delay 60 $keys
    expect_keys "$work/$name/trace.txt" "$(wc -w <<<"$keys")"
  fi
  "$work/close_window" "$app_window" || fail "$name: cannot ask the window to close"
  wait_vexaplot
  [ "$app_rc" -eq 0 ] || fail "$name: closing the window gave exit code $app_rc, expected 0"
  grep -q '^Thank you for using VEXAPLOT' "$work/$name.out" || fail "$name: no closing notice"
  [ "$(tail -n1 "$work/$name/trace.txt")" = "exit 0" ] || fail "$name: the trace does not end with exit 0"
  [ -z "$unseen" ] || ! grep -q "$unseen" "$work/$name/trace.txt" || fail "$name: the run went on to draw $unseen"
done

# A key script of many seconds (each digit redraws a hatched curve of 321 costly points) still
# shows the window and hears the close: the run ends long before the script's last key.
mkdir "$work/script"
{
  printf ' '
  for _ in 1 2 3 4 5 6 7; do printf 'I\n1-99999*SIN(99*X)*COS(99*X)*SIN(9*X)*COS(77*X)\n'; done
  printf 'W\n'
  for _ in $(seq 40000); do printf '1234567'; done
} >"$work/script/keys.txt"
start_vexaplot script NOTITLE --keys-file keys.txt --trace trace.txt
"$work/close_window" "$app_window" || fail "script: cannot ask the window to close"
wait_vexaplot
[ "$app_rc" -eq 0 ] || fail "script: closing the window gave exit code $app_rc, expected 0"
grep -q '^Thank you for using VEXAPLOT' "$work/script.out" || fail "script: no closing notice"
[ "$(keys_read "$work/script/trace.txt")" -lt 280000 ] || fail "script: the close waited for the script's end"

echo "window close during a wait test passed"
