# Shared by the window tests (sourced): a work directory, an Xvfb of their own, the program
# started in a folder of the work directory, and readers of traces and PNGs.
# Expects $vexaplot (the program) and $here (this folder); sets $work and DISPLAY.

work=$(mktemp -d)
started=()  # processes the test started, ended on the way out

cleanup() {
  # Last started first: the X server goes after its clients.
  local i
  for ((i = ${#started[@]} - 1; i >= 0; i--)); do kill "${started[i]}" 2>/dev/null || true; done
  if [ -n "${KEEP_WORK:-}" ]; then echo "kept $work" >&2; else rm -rf "$work"; fi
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

# How many keys the trace $1 shows read so far.
keys_read() { { grep -c '^key ' "$1" 2>/dev/null || true; } | sed 's/^$/0/'; }

# Waits until the program has read $2 keys in all by the trace $1 and has handled them: the
# program hands its trace to the file when it waits for the keyboard, so only then do those
# keys show there. Keys sent after this reach a program that is done with the earlier ones.
# Whether the trace $1 shows at least $2 keys read.
keys_reach() { [ "$(keys_read "$1")" -ge "$2" ]; }

expect_keys() {
  wait_for 30 keys_reach "$1" "$2" || fail "the trace shows $(keys_read "$1") keys read, expected $2 by now"
}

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
  DISPLAY=":$(head -n1 "$work/display")"
  export DISPLAY
  unset WAYLAND_DISPLAY SDL_VIDEODRIVER
  wait_for 20 timeout 5 xdotool getmouselocation >/dev/null || fail "Xvfb does not answer on $DISPLAY"
  # The pointer starts in the middle of the screen, where it would put the coordinate readout
  # into the title of a window opened under it: the bottom right corner is off the graph area.
  local size=${1%x*}
  xdotool mousemove "$((${size%x*} - 1))" "$((${size#*x} - 1))"
}

# Starts vexaplot in $work/$1 with the remaining arguments; sets app_pid and app_window.
start_vexaplot() {
  local dir="$work/$1"
  shift
  (cd "$dir" && exec timeout 90 "${vexaplot:?the sourcing test sets it}" "$@" >"$dir.out" 2>"$dir.err") &
  app_pid=$!
  started+=("$app_pid")
  app_window=$(timeout 30 xdotool search --sync --onlyvisible --name '^VEXAPLOT$' | head -n1) || true
  [ -n "$app_window" ] || fail "no window titled VEXAPLOT appeared"
  timeout 20 xdotool windowfocus --sync "$app_window" || fail "the window does not take the keyboard focus"
}

# Puts the text of file $1 on the clipboard; xclip keeps it there, in the foreground, until
# another program takes the clipboard or the test ends.
set_clipboard() {
  xclip -quiet -selection clipboard "$1" >/dev/null 2>&1 &
  started+=($!)
  wait_for 20 clipboard_holds "$1" || fail "xclip did not take the clipboard for $1"
}

# Whether the clipboard holds the text of file $1.
clipboard_holds() { [ "$(clipboard)" = "$(cat "$1")" ]; }

# The clipboard's text, as a program asking for it gets it.
clipboard() { timeout 5 xclip -o -selection clipboard 2>/dev/null; }

# Waits for vexaplot to end by itself; sets app_rc.
wait_vexaplot() {
  local tries=600
  while kill -0 "$app_pid" 2>/dev/null; do
    tries=$((tries - 1))
    [ "$tries" -gt 0 ] || fail "vexaplot did not end"
    sleep 0.1
  done
  # shellcheck disable=SC2034  # the sourcing test reads it
  if wait "$app_pid"; then app_rc=0; else app_rc=$?; fi
}
