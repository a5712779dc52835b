#!/usr/bin/env bash
# The coordinate readout in a window resized by the user (the screen letterboxed inside it) and
# after R changes the plotting window under a pointer that does not move; a paste of text with
# control codes and characters beyond ASCII types only what keys could type.
# Usage: bash window_readout_test.sh path/to/vexaplot   (KEEP_WORK=1 keeps the work directory)
set -eEuo pipefail

vexaplot=$(realpath "$1")
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=window_helpers.bash
source "$here/window_helpers.bash"

start_xvfb 1024x768x24
export SDL_AUDIODRIVER=dummy

title() { xdotool getwindowname "$app_window"; }
title_is() { [ "$(title)" = "$1" ]; }
expect_title() { wait_for 30 title_is "$1" || fail "title '$(title)', expected '$1' ($2)"; }

mkdir "$work/run"
start_vexaplot run NOTITLE --scale 1 --trace "$work/trace.txt"
xdotool key a  # the welcome wait

# 1000 x 700 holds zoom 1 only: the screen sits in the middle, 180 and 110 pixels in.
xdotool windowsize "$app_window" 1000 700
wait_for 30 sh -c "xdotool getwindowgeometry '$app_window' | grep -q 'Geometry: 1000x700'" ||
  fail "the window was not resized"
xdotool mousemove --window "$app_window" $((180 + 201)) $((110 + 290))
expect_title "VEXAPLOT   x = 2.2500   y = -5.0000" "screen pixel (201, 290) of the default window"
xdotool mousemove --window "$app_window" $((180 + 4)) $((110 + 290))
expect_title "VEXAPLOT" "left of the graph area"
xdotool mousemove --window "$app_window" $((180 + 201)) $((110 + 290))
expect_title "VEXAPLOT   x = 2.2500   y = -5.0000" "back over the graph area"

# R sets x -5 .. 5 and y -20 .. 20: the same pixel now reads the new window's coordinates.
xdotool key --delay 80 r Return y minus 5 Return 5 Return minus 2 0 Return 2 0 Return
expect_title "VEXAPLOT   x = 1.1250   y = -10.0000" "the same pixel after R"

# Esc, Backspace and the bytes of "é" have no key in a paste; Tab is a key (refused, a beep).
printf 'x\0332\010\303\251+\t1\r\nJUNK' >"$work/paste"
set_clipboard "$work/paste"
xdotool key ctrl+v
expect_keys "$work/trace.txt" 19  # the welcome's key, R's thirteen, then the paste's five
xdotool key --repeat 4 --delay 20 BackSpace
xdotool key q Return y
wait_vexaplot
[ "$app_rc" -eq 0 ] || fail "Q and Y: exit code $app_rc, expected 0"
keys=$(trace_keys "$work/trace.txt")
[ "${keys##*13 50 48 13 }" = "120 50 43 9 49 8 8 8 8 113 13 121" ] ||
  fail "keys after R: '${keys##*13 50 48 13 }', expected '120 50 43 9 49 8 8 8 8 113 13 121'"

echo "window readout test passed"
