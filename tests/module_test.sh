#!/usr/bin/env bash
# The window module: the program itself links no SDL; runs without a window load no SDL, X11,
# Wayland or sound library; a missing module is a graphics init error, exit code 1.
# Usage: bash module_test.sh path/to/vexaplot
set -euo pipefail

vexaplot=$(realpath "$1")
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

# Libraries of the windowing and sound stacks, as the dynamic loader names their files.
display_libraries='lib(SDL2|X11|xcb|Xext|Xrandr|Xi|Xcursor|wayland|xkbcommon|decor|asound|pulse|sndio|pipewire|dbus|GL|EGL)'

needed=$(readelf -d "$vexaplot" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p' | tr '\n' ' ')
[ -n "$needed" ] || fail "readelf shows no NEEDED entries for $vexaplot"
if grep -Eq "$display_libraries" <<<"$needed"; then fail "the program links a display or sound library: $needed"; fi

# Every run that opens no window, each with what it needs; DISPLAY is set, so nothing is
# held back for want of a display.
printf 'x^2-4\n' >"$work/keys"
runs=(
  "--headless --keys-file $work/keys --screenshot $work/shot.png"
  "--eval X^2-4 3"
  "--print-config $here/../fuzz/corpus/config/FULL.VXP"
  "--help"
  "--version"
)
for run in "${runs[@]}"; do
  # shellcheck disable=SC2086  # the words of a run are split on purpose
  (cd "$work" && DISPLAY=:0 LD_DEBUG=files LD_DEBUG_OUTPUT="$work/loaded" "$vexaplot" NOTITLE $run >/dev/null 2>&1) ||
    fail "vexaplot $run failed"
  loaded=$(cat "$work"/loaded.* | grep -o 'file=[^ ]*' | sort -u | tr '\n' ' ')
  rm -f "$work"/loaded.*
  [ -n "$loaded" ] || fail "vexaplot $run: LD_DEBUG recorded no library"
  if grep -Eq "$display_libraries|window-sdl" <<<"$loaded"; then fail "vexaplot $run loaded: $loaded"; fi
done

# A program whose module is missing (none beside it, none installed relative to it) or cannot
# be loaded cannot open a window: the reason and the hint on standard output, exit code 1.
cases=(
  "missing|the window module window-sdl.so is missing (looked in"
  "not a library|cannot load the window module $work/alone/window-sdl.so ("
)
for case in "${cases[@]}"; do
  rm -rf "$work/alone"
  mkdir "$work/alone"
  cp "$vexaplot" "$work/alone/vexaplot"
  [ "${case%%|*}" = missing ] || echo "not a library" >"$work/alone/window-sdl.so"
  (cd "$work/alone" && DISPLAY=:0 timeout 20 ./vexaplot NOTITLE >"$work/out" 2>&1) && rc=0 || rc=$?
  [ "$rc" -eq 1 ] || fail "module ${case%%|*}: exit code $rc, expected 1"
  out=$(cat "$work/out")
  [[ "$out" == "Graphics init error: ${case#*|}"*"; use --headless for scripts" ]] || fail "module ${case%%|*}: $out"
done

echo "module test passed"
