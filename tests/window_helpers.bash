# Shared by the window tests (sourced): a work directory, an Xvfb of their own, the program
# started in a folder of the work directory, and readers of traces and PNGs.
# Expects $vexaplot (the program) and $here (this folder); sets $work and DISPLAY.

work=$(mktemp -d)
started=()  # processes the test started, ended on the way out

cleanup() {
  # Last started first: the X server goes after its clients.
  local i
  for ((i = ${#started[@]} - 1; i >= 0; i--)); do kill "${started[i]}" 2>/dev/null || true; done
  [ -n "${KEEP_WORK:-}" ] && echo "kept $work" >&2 || rm -rf "$work"
}
trap cleanup EXIT
trap 'fail "line $LINENO: a command failed"' ERR

fail() {
  echo "FAIL: $*" >&2
  for f in "$work"/*.out "$work"/*.err "$work"/xvfb.log; do
    [ -s "$f" ] && { echo "--- $f" >&2; cat "$f" >&2; }
  done
  exit 1
}

# Waits up to $1 seconds for the command after it to succeed.
wait_for() {
  local limit=$1
  shift
  local tries=$((limit * 10))
  while ! "$@" 2>/dev/null; do
    tries=$((tries - 1))
    [ "$tries" -gt 0 ] || return 1
    sleep 0.1
  done
}

# The key codes of a trace, one line, in the order ReadKey returned them.
trace_keys() { { grep '^key ' "$1" || true; } | cut -d' ' -f2 | tr '\n' ' ' | sed 's/ $//'; }

# The colours of pixels of a PNG as RRGGBB, one word each: pixels FILE X,Y ...
pixels() {
  local file=$1 format=""
  shift
  for p in "$@"; do format+="%[hex:p{$p}] "; done
  convert "$file" -format "$format" info: | sed 's/ $//'
}

# Starts an X server of our own with a screen of $1 (WIDTHxHEIGHTxDEPTH) and points DISPLAY at it.
start_xvfb() {
  # -noreset: a server that resets when its last client goes would put the pointer back.
  Xvfb -displayfd 3 -noreset -screen 0 "$1" -nolisten tcp 3>"$work/display" >"$work/xvfb.log" 2>&1 &
  started+=($!)
  wait_for 20 test -s "$work/display" || fail "Xvfb did not start"
  export DISPLAY=":$(head -n1 "$work/display")"
  unset WAYLAND_DISPLAY SDL_VIDEODRIVER
  wait_for 10 timeout 5 xdotool getmouselocation >/dev/null || fail "Xvfb does not answer on $DISPLAY"
  # The pointer starts in the middle of the screen, where it would put the coordinate readout
  # into the title of a window opened under it: the bottom right corner is off the graph area.
  local size=${1%x*}
  xdotool mousemove "$((${size%x*} - 1))" "$((${size#*x} - 1))"
}

# Starts vexaplot in $work/$1 with the remaining arguments; sets app_pid and app_window.
start_vexaplot() {
  local dir="$work/$1"
  shift
  (cd "$dir" && exec timeout 90 "$vexaplot" "$@" >"$dir.out" 2>"$dir.err") &
  app_pid=$!
  started+=("$app_pid")
  app_window=$(timeout 30 xdotool search --sync --onlyvisible --name '^VEXAPLOT$' | head -n1) || true
  [ -n "$app_window" ] || fail "no window titled VEXAPLOT appeared"
  timeout 10 xdotool windowfocus --sync "$app_window" || fail "the window does not take the keyboard focus"
}

# Puts the text of file $1 on the clipboard; xclip keeps it there, in the foreground, until
# another program takes the clipboard or the test ends.
set_clipboard() {
  xclip -quiet -selection clipboard "$1" >/dev/null 2>&1 &
  started+=($!)
  sleep 0.2
}

# Waits for vexaplot to end by itself; sets app_rc.
wait_vexaplot() {
  local tries=300
  while kill -0 "$app_pid" 2>/dev/null; do
    tries=$((tries - 1))
    [ "$tries" -gt 0 ] || fail "vexaplot did not end"
    sleep 0.1
  done
  wait "$app_pid" && app_rc=0 || app_rc=$?
}
