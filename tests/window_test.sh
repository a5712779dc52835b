#!/usr/bin/env bash
# The real window under Xvfb: start-up without a display, the working screen at its zoom,
# keys from the X keyboard, F12 screenshots, key script then keyboard, and closing the window.
# Usage: bash window_test.sh path/to/vexaplot   (KEEP_WORK=1 keeps the work directory for a look)
set -eEuo pipefail

vexaplot=$(realpath "$1")
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=window_helpers.bash
source "$here/window_helpers.bash"

# ---- Without a display start-up ends at once with the reason, a hint and exit code 1; an empty
# SDL_VIDEODRIVER names no driver, so it must not open an invisible one and wait for keys forever.
no_display="Graphics init error: no display found (DISPLAY is not set); use --headless for scripts"
for driver in unset empty; do
  settings=(-u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER)
  [ "$driver" = empty ] && settings+=(SDL_VIDEODRIVER=)
  (cd "$work" && env "${settings[@]}" timeout 30 "$vexaplot" NOTITLE --keys "qy" \
    >"$work/nodisplay.out" 2>"$work/nodisplay.err") && rc=0 || rc=$?
  [ "$rc" -eq 1 ] || fail "without a display, SDL_VIDEODRIVER $driver: exit code $rc, expected 1"
  [ "$(cat "$work/nodisplay.out")" = "$no_display" ] ||
    fail "without a display, SDL_VIDEODRIVER $driver: '$(cat "$work/nodisplay.out")'"
  [ ! -s "$work/nodisplay.err" ] || fail "without a display, SDL_VIDEODRIVER $driver: standard error is not empty"
done

# ---- Our own X server and the close request a window manager would send.
cc -O1 -o "$work/close_window" "$here/close_window.c" -lX11 || fail "cannot build the close helper"
start_xvfb 1280x1024x24
export SDL_AUDIODRIVER=dummy

# ---- The working screen, the keyboard, screenshots and closing the window.
mkdir "$work/screen"
echo "not ours" >"$work/screen/vexaplot-001.png"  # a file F12 must not overwrite
start_vexaplot screen NOTITLE --trace trace.txt

# The largest whole zoom that fits 1280 x 1024 is 2.
geometry=$(xdotool getwindowgeometry "$app_window" | sed -n 's/.*Geometry: //p')
[ "$geometry" = "1280x960" ] || fail "window is $geometry, expected 1280x960 (zoom 2)"

xdotool key --delay 30 a                 # the welcome wait
xdotool type --delay 30 'x^2'
xdotool key --delay 30 BackSpace Left Home Delete F1 F10 KP_Home Tab Escape F11 F11
expect_keys "$work/screen/trace.txt" 19  # the program has handled the keys: the screen is theirs

# F12 writes the next free numbered file. The capture of the window must be that picture
# zoomed 2 times, pixel for pixel; while the window may still be settling (the full screen
# toggles, a present on its way to the X server), take both again, for up to 30 s. A window
# caught in the middle of a change cannot always be captured: that too is taken again.
shot=2
matched=no
captured=no
settled_by=$((SECONDS + 30))
while :; do
  name=$(printf 'vexaplot-%03d.png' "$shot")
  xdotool key F12
  wait_for 20 test -s "$work/screen/$name" || fail "F12 did not write $name"
  if timeout 20 import -window "$app_window" "$work/capture.png" 2>"$work/import.log"; then
    captured=yes
    convert "$work/screen/$name" -scale 200% "$work/zoomed.png"
    diff=$(compare -metric AE "$work/zoomed.png" "$work/capture.png" null: 2>&1) || true
    if [ "$diff" = "0" ]; then matched=yes; break; fi
  fi
  [ "$SECONDS" -lt "$settled_by" ] || break
  sleep 0.2
  shot=$((shot + 1))
done
[ "$captured" = yes ] || fail "cannot capture the window: $(cat "$work/import.log")"
[ "$matched" = yes ] || fail "the window does not show the screenshot at zoom 2 (last difference: $diff pixels)"
[ "$(cat "$work/screen/vexaplot-001.png")" = "not ours" ] || fail "F12 overwrote an existing file"

# The working screen: the thick White frames and separators, black inside, the hatch outside.
png="$work/screen/$name"
# shellcheck disable=SC2054  # each element is one x,y pair
white=(165,47 165,48 165,49 2,200 3,200 4,200 489,150 490,150 491,150 500,248 360,215 360,220
       300,381 300,382 300,383 300,419 300,420 300,421 625,300 626,300 512,20)
for p in "${white[@]}"; do
  [ "$(pixels "$png" "$p")" = "FFFFFF" ] || fail "pixel $p is $(pixels "$png" "$p"), expected White"
done
for p in 6,360 6,440 300,395 300,470; do
  [ "$(pixels "$png" "$p")" = "000000" ] || fail "pixel $p is $(pixels "$png" "$p"), expected Black"
done
# An 8 x 8 block right of the frames, aligned to the pattern: one of the three DarkGray hatches.
block=$(convert "$png" -crop 8x8+632+200 +repage -depth 8 gray:- | od -An -v -tu1 |
        tr -s ' \n' '\n' | sed '/^$/d' | sed 's/^85$/1/' | tr -d '\n')
hatch=""
for pattern in "FF FF 00 00 FF FF 00 00" "E0 C1 83 07 0E 1C 38 70" "F0 78 3C 1E 0F 87 C3 E1"; do
  bits=""
  for byte in $pattern; do
    for ((bit = 7; bit >= 0; bit--)); do bits+=$(((0x$byte >> bit) & 1)); done
  done
  if [ "$bits" = "$block" ]; then hatch=$pattern; fi
done
[ -n "$hatch" ] || fail "no DarkGray hatch at (632, 200): $block"

"$work/close_window" "$app_window" || fail "cannot ask the window to close"
wait_vexaplot
[ "$app_rc" -eq 0 ] || fail "closing the window: exit code $app_rc, expected 0"
grep -q '^Thank you for using VEXAPLOT' "$work/screen.out" || fail "no closing notice after closing the window"

# Characters from text input, Enter/Backspace/Tab/Esc, the two-code keys (Num Lock off: the
# keypad is the cursor block); F11 and F12 never reach the program.
expected="97 120 94 50 8 0 75 0 71 0 83 0 59 0 68 0 71 9 27"
got=$(trace_keys "$work/screen/trace.txt")
[ "$got" = "$expected" ] || fail "keys read: '$got', expected '$expected'"
grep -qx 'exit 0' "$work/screen/trace.txt" || fail "the trace does not end with exit 0"

# ---- The key script is read first, then the real keyboard takes over; Q and Y end the run.
mkdir "$work/script"
start_vexaplot script NOTITLE --keys "x" --seed 5 --trace trace.txt --scale 1
# The size is read first: the keys below end the run, and the window may be gone at once.
geometry=$(xdotool getwindowgeometry "$app_window" | sed -n 's/.*Geometry: //p')
[ "$geometry" = "640x480" ] || fail "window is $geometry with --scale 1, expected 640x480"
# Typed ahead in one burst, as soon as the window shows: keys waiting in the event queue when
# the program starts to wait must be read without waiting for one more.
xdotool key --delay 0 q KP_Enter n space q Return y
wait_vexaplot
[ "$app_rc" -eq 0 ] || fail "Q and Y: exit code $app_rc, expected 0"
grep -q '^Thank you for using VEXAPLOT' "$work/script.out" || fail "no closing notice after Q and Y"
expected="120 113 13 110 32 113 13 121"
got=$(trace_keys "$work/script/trace.txt")
[ "$got" = "$expected" ] || fail "keys read: '$got', expected '$expected'"

echo "window test passed (hatch $hatch)"
