#!/usr/bin/env bash
# Screenshots and the trace that cannot be written: one line naming the file and the reason on
# standard error, the run completes and ends with exit code 1, and an old file stays whole.
set -euo pipefail
bin="$(readlink -f "$1")"
source="$(cd "$(dirname "$0")/.." && pwd)"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }
cd "$work"

# Runs the program headless on a short session; sets rc and err.
run() {  # args...
  set +e
  "$bin" NOTITLE --headless --keys ' X' "$@" >/dev/null 2>"$work/err"
  rc=$?
  set -e
  err="$(cat "$work/err")"
}

# expect_failure what file reason args...: exit 1, exactly one line naming file and reason.
expect_failure() {
  local what="$1" file="$2" reason="$3"
  shift 3
  run "$@"
  [ "$rc" -eq 1 ] || fail "$what: exit code $rc, not 1"
  [ "$(printf '%s\n' "$err" | wc -l)" -eq 1 ] || fail "$what: not one line: $err"
  case "$err" in
    *"$file"*"$reason"*) ;;
    *) fail "$what: \"$err\" does not name $file and \"$reason\"" ;;
  esac
}

mkdir folder
expect_failure "screenshot, missing folder" "missing/shot.png" "No such file or directory" --screenshot missing/shot.png
expect_failure "screenshot, full disk" "/dev/full" "No space left on device" --screenshot /dev/full
expect_failure "screenshot onto a folder" "folder" "Is a directory" --screenshot folder
expect_failure "key-script shot" "missing/key.png" "No such file or directory" --keys ' X{SHOT=missing/key.png}Y'
expect_failure "trace, full disk" "/dev/full" "No space left on device" --trace /dev/full
expect_failure "trace, missing folder" "missing/trace.txt" "No such file or directory" --trace missing/trace.txt
[ -c /dev/full ] || fail "/dev/full was replaced"

# The run itself completes: the other outputs are written, the trace ends with the exit code.
expect_failure "both" "missing/shot.png" "No such file" --screenshot missing/shot.png --trace trace.txt --keys ' X{SHOT=key.png}Y'
[ "$(tail -n 1 trace.txt)" = "exit 1" ] || fail "trace ends with $(tail -n 1 trace.txt)"
[ "$(head -c 4 key.png | tail -c 3)" = "PNG" ] || fail "the key-script shot was not written"
run --trace missing/trace.txt --screenshot done.png
[ "$(head -c 4 done.png | tail -c 3)" = "PNG" ] || fail "no screenshot without the trace"

# A trace into a pipe whose reader has gone: the run completes, says so and ends with 1. The
# trace is larger than a pipe holds, so some write comes after the reader has closed its end.
mkfifo gone
(: <gone) &
expect_failure "trace, reader gone" "gone" "Broken pipe" --trace gone --screenshot after.png \
  --keys " $(printf 'X{BS}%.0s' {1..3000})"
wait
[ "$(head -c 4 after.png | tail -c 3)" = "PNG" ] || fail "trace, reader gone: no screenshot"

# Written outputs leave exit code 0 and nothing on standard error; a device is written in place.
run --screenshot ok.png --trace ok.txt
{ [ "$rc" -eq 0 ] && [ -z "$err" ]; } || fail "a good run: exit $rc, \"$err\""
[ "$("$bin" NOTITLE --headless --keys ' X' --screenshot /dev/stdout 2>/dev/null | head -c 4 | tail -c 3)" = "PNG" ] ||
  fail "no PNG on standard output"

# The runs whose result is standard output say so when it cannot be written, and end with 1.
for args in "--eval X 1 2" "--help" "--version" "--print-config $source/fuzz/corpus/config/FULL.VXP"; do
  set +e
  # shellcheck disable=SC2086
  "$bin" $args >/dev/full 2>"$work/err"
  rc=$?
  set -e
  [ "$rc" -eq 1 ] || fail "$args onto a full disk: exit code $rc"
  [ "$(cat "$work/err")" = "vexaplot: cannot write standard output: No space left on device" ] ||
    fail "$args onto a full disk: $(cat "$work/err")"
  # shellcheck disable=SC2086  # the arguments are a list
  "$bin" $args >/dev/null || fail "$args: no longer succeeds"
  # Into a pipe whose reader has gone: said, not a silent death by SIGPIPE.
  set +e
  # shellcheck disable=SC2086
  /usr/bin/python3 -c 'import os, subprocess, sys
r, w = os.pipe()
os.close(r)
sys.exit(subprocess.run(sys.argv[1:], stdout=w).returncode)' "$bin" $args 2>"$work/err"
  rc=$?
  set -e
  [ "$rc" -eq 1 ] || fail "$args into a closed pipe: exit code $rc"
  [ "$(cat "$work/err")" = "vexaplot: cannot write standard output: Broken pipe" ] ||
    fail "$args into a closed pipe: $(cat "$work/err")"
done

# A screenshot cut short by a file size limit of 2 KiB keeps the old file; the limit's signal
# is the program's to ignore, so that the write fails and is said.
mkdir cut
printf 'an old picture' >cut/old.png
set +e
(cd cut && ulimit -f 2 && exec "$bin" NOTITLE --headless --keys ' X' --screenshot old.png) 2>"$work/err"
rc=$?
set -e
[ "$rc" -eq 1 ] || fail "cut screenshot: exit code $rc"
grep -q "old.png: File too large" "$work/err" || fail "cut screenshot: $(cat "$work/err")"
[ "$(cat cut/old.png)" = "an old picture" ] || fail "cut screenshot: the old file was changed"
[ "$(ls -A cut)" = "old.png" ] || fail "cut screenshot: left behind: $(ls -A cut)"
echo "output failures: reported, exit code 1, old files kept"
