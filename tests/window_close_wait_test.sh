#!/usr/bin/env bash
# Closing the window while the program waits in a Delay (the title sequence) or at a question
# ends the run as a confirmed Q does: the closing notice and exit code 0, at once.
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

echo "window close during a wait test passed"
