#!/usr/bin/env bash
# The window's conveniences under a small Xvfb: the icon, a too large --scale lowered with a warning, the
# coordinate readout in the title, Ctrl+V and Shift+Insert paste through the field's own rules,
# Ctrl+C copies the equation line, Ctrl+letters give their codes, F12 says where its shot went
# (and why it failed), dead keys compose, and beeps without a sound card print nothing.
# Usage: bash window_conveniences_test.sh path/to/vexaplot   (KEEP_WORK=1 keeps the work directory)
set -eEuo pipefail

vexaplot=$(realpath "$1")
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=window_helpers.bash
source "$here/window_helpers.bash"

# 1024 x 768 holds only zoom 1. No SDL_AUDIODRIVER: the beeps go to the real default device,
# and this machine may have no sound card at all.
start_xvfb 1024x768x24
unset SDL_AUDIODRIVER
# A key map that has the dead keys typed below: a keysym missing from the map is bound to a spare
# key only while xdotool sends it, and a program slow to take its events reads that key unbound.
setxkbmap -layout us -variant intl || fail "cannot load the us intl key map"

title() { xdotool getwindowname "$app_window"; }
title_is() { [ "$(title)" = "$1" ]; }
# Waits until the window title reads $1.
expect_title() {
  wait_for 30 title_is "$1" || fail "title '$(title)', expected '$1'"
}
# Waits until the clipboard holds $1.
expect_clipboard() {
  clipboard_is() { [ "$(clipboard)" = "$1" ]; }
  wait_for 30 clipboard_is "$1" || fail "clipboard '$(clipboard)', expected '$1' ($2)"
}

mkdir "$work/conv"
trace="$work/trace.txt"
start_vexaplot conv NOTITLE --scale 3 --trace "$trace"
geometry=$(xdotool getwindowgeometry "$app_window" | sed -n 's/.*Geometry: //p')
[ "$geometry" = "640x480" ] || fail "window is $geometry with --scale 3 on 1024 x 768, expected 640x480"
expect_title VEXAPLOT
# The window carries the installed 64 px icon, pixel for pixel (_NET_WM_ICON: width, height,
# then ARGB words).
carried=$(xprop -id "$app_window" -notype -f _NET_WM_ICON 32c _NET_WM_ICON | sed 's/^[^=]*= *//; s/, /\n/g')
installed=$(convert "$(dirname "$vexaplot")/icons/64x64/vexaplot.png" -depth 8 rgba:- | od -An -v -tu1 |
  awk 'BEGIN { print 64; print 64 } { for (i = 1; i <= NF; i++) b[n++] = $i }
       END { for (i = 0; i < n; i += 4) printf "%.0f\n", b[i+3] * 16777216 + b[i] * 65536 + b[i+1] * 256 + b[i+2] }')
[ "$(wc -l <<<"$installed")" -eq 4098 ] || fail "cannot read the installed 64 px icon"
[ "$carried" = "$installed" ] || fail "the window's icon is not the installed 64 px icon"
xdotool key a  # the welcome wait

# ---- The readout: zoom 1, so window pixel = screen pixel; the default window is -10 .. 10
# both ways, 16 pixels a unit, column 165 and row 210 the axes.
readouts=(
  "201 290|VEXAPLOT   x = 2.2500   y = -5.0000"
  "5 50|VEXAPLOT   x = -10.0000   y = 10.0000"
  "165 210|VEXAPLOT   x = 0.0000   y = 0.0000"
  "326 210|VEXAPLOT"
  "165 371|VEXAPLOT"
  "500 100|VEXAPLOT"
  "325 370|VEXAPLOT   x = 10.0000   y = -10.0000"
)
for case in "${readouts[@]}"; do
  read -r x y <<<"${case%%|*}"
  xdotool mousemove --window "$app_window" "$x" "$y"
  expect_title "${case#*|}"
done
xdotool mousemove 1023 767  # off the window
expect_title VEXAPLOT

# ---- Paste: the characters of the clipboard's first line are typed; ';' is refused with a
# beep. Ctrl+A gives 1 (refused, a beep), Ctrl+H is Backspace, Shift+Insert pastes too.
printf 'x^2+1;\nsin' >"$work/paste"
set_clipboard "$work/paste"
xdotool key ctrl+v
expect_keys "$trace" 7
xdotool key ctrl+a ctrl+h shift+Insert
# Ctrl+C copies the line as it is when the key comes: the paste must have been typed by then.
expect_keys "$trace" 15
xdotool key ctrl+c
expect_clipboard "X^2+X^2+1" "Ctrl+C copies the line being edited"
# Once entered, the line is empty: Ctrl+C copies the last equation entered, as typed.
xdotool key Return
expect_keys "$trace" 16
printf 'other' >"$work/other"
set_clipboard "$work/other"
xdotool key ctrl+c
expect_clipboard "X^2+X^2+1" "Ctrl+C on an empty line"

# ---- F12: one line on standard error and the title for two seconds, then the title again.
# The notice comes after the key is sent and is seen gone after it has gone, so a notice seen
# gone less than two seconds after the sending surely left early, however slow the machine.
pressed=$(date +%s%N)
xdotool key F12
wait_for 20 test -s "$work/conv/vexaplot-001.png" || fail "F12 wrote no vexaplot-001.png"
said="screenshot saved as $work/conv/vexaplot-001.png"
expect_title "VEXAPLOT   $said"
title_is_not() { ! title_is "$1"; }
wait_for 20 title_is_not "VEXAPLOT   $said" || fail "the F12 notice stays in the title"
gone=$(date +%s%N)
[ $(((gone - pressed) / 1000000)) -ge 1950 ] || fail "the F12 notice left the title within two seconds"
expect_title VEXAPLOT
# In a folder that has gone the shot fails, and its reason is told the same way.
rm -rf "$work/conv"
xdotool key F12
refused="cannot write screenshot vexaplot-002.png: No such file or directory"
expect_title "VEXAPLOT   $refused"

# ---- Dead keys still compose what can be typed (^ and ` with space; ` is refused with a
# beep), and a sequence giving a character without a key code types nothing.
xdotool key --delay 60 dead_circumflex space dead_circumflex a dead_grave space dead_acute e BackSpace
expect_keys "$trace" 19
# Xlib reads the table of what can be typed from memory, not the locale's whole table.
program=$(pgrep -P "$app_pid" -x vexaplot || echo "$app_pid")
compose=0
for fd in "/proc/$program/fd/"*; do
  if [[ "$(readlink "$fd" || true)" == *memfd:vexaplot-compose* ]]; then compose=1; fi
done
[ "$compose" -eq 1 ] || fail "no reduced Compose table in memory"

# ---- A long paste: the field keeps its 46 characters, and after 64 characters the paste
# stops (60 x, then only 4 of the 20 refused ';' beep).
printf 'x%.0s' $(seq 60) >"$work/long"
printf ';%.0s' $(seq 20) >>"$work/long"
set_clipboard "$work/long"
xdotool key ctrl+v
expect_keys "$trace" 83
xdotool key --repeat 46 --delay 5 BackSpace

xdotool key q Return y
wait_vexaplot
[ "$app_rc" -eq 0 ] || fail "Q and Y: exit code $app_rc, expected 0"
long_paste="$(printf '120 %.0s' $(seq 60))$(printf '59 %.0s' $(seq 4))$(printf '8 %.0s' $(seq 46))"
expected="97 120 94 50 43 49 59 1 8 120 94 50 43 49 59 13 94 96 8 ${long_paste}113 13 121"
got=$(trace_keys "$trace")
[ "$got" = "$expected" ] || fail "keys read: '$got', expected '$expected'"
[ "$(grep -c '^beep$' "$trace")" -eq 8 ] || fail "expected eight beeps (six ';', Ctrl+A and '\`')"
# Standard error holds the warning and the two F12 lines, nothing of the sound libraries.
expected_err="vexaplot: --scale 3 does not fit the display (1024 x 768); using --scale 1
vexaplot: $said
vexaplot: $refused"
[ "$(cat "$work/conv.err")" = "$expected_err" ] || fail "standard error: $(cat "$work/conv.err")"

# ---- A Compose table of the user's own is read as it is: here ^ and space give '#'.
mkdir "$work/own"
printf '<dead_circumflex> <space> : "#" numbersign\n' >"$work/own.compose"
XCOMPOSEFILE="$work/own.compose" start_vexaplot own NOTITLE --trace "$work/own-trace.txt"
xdotool key --delay 60 a dead_circumflex space BackSpace q Return y
wait_vexaplot
[ "$(trace_keys "$work/own-trace.txt")" = "97 35 8 113 13 121" ] ||
  fail "with the user's Compose table: keys '$(trace_keys "$work/own-trace.txt")', expected '97 35 8 113 13 121'"

# ---- Under a layout without Latin letters Ctrl goes by the key's place: the keys of V, A, H
# and C give Ctrl+V, Ctrl+A, Ctrl+H and Ctrl+C.
setxkbmap -layout ru || fail "cannot load the ru key map"
mkdir "$work/ru"
printf '7' >"$work/seven"
set_clipboard "$work/seven"
start_vexaplot ru NOTITLE --trace "$work/ru-trace.txt"
xdotool key --delay 60 1 1 ctrl+Cyrillic_em ctrl+Cyrillic_ef ctrl+Cyrillic_er
expect_keys "$work/ru-trace.txt" 5
xdotool key ctrl+Cyrillic_es
expect_clipboard "1" "Ctrl+C under the ru layout"
setxkbmap -layout us
xdotool key BackSpace q Return y
wait_vexaplot
[ "$(trace_keys "$work/ru-trace.txt")" = "49 49 55 1 8 8 113 13 121" ] ||
  fail "under the ru layout: keys '$(trace_keys "$work/ru-trace.txt")', expected '49 49 55 1 8 8 113 13 121'"

echo "window conveniences test passed"
