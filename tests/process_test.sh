#!/usr/bin/env bash
# The process around a run: closed standard descriptors are taken by /dev/null, not by the
# files the program opens; running out of memory is one line and exit code 1, not an abort.
# Usage: bash process_test.sh path/to/vexaplot
set -euo pipefail
bin="$(readlink -f "$1")"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }
cd "$work"

# Every line of a trace is an event of the trace's own grammar.
trace_is_clean() {
  local bad
  bad=$(grep -Ev '^(text .*|beep|key [0-9]+|bkcolor [0-9]+|cleardevice|exit [0-9]+)$' "$1" || true)
  [ -z "$bad" ] || fail "$2: the trace holds $(head -n 2 <<<"$bad")"
  [ "$(tail -n 1 "$1")" = "exit 0" ] || fail "$2: the trace ends with $(tail -n 1 "$1")"
}

# 1. Q confirmed prints the closing notice on standard output; with that closed (and the others)
# the notice goes nowhere, and the trace and the saved file hold only what they should.
closings=(
  "stdout|>&-"
  "stderr|2>&- >/dev/null"
  "stdin|<&- >/dev/null"
  "all three|<&- >&- 2>&-"
)
for closing in "${closings[@]}"; do
  rm -f t.txt C.VXP
  eval "\"\$bin\" NOTITLE --headless --keys \$' X\\nG\\nC\\n Q\\nY' --trace t.txt ${closing#*|}" ||
    fail "${closing%%|*} closed: exit code $?"
  trace_is_clean t.txt "${closing%%|*} closed"
  [ "$(stat -c %s C.VXP)" = 4966 ] || fail "${closing%%|*} closed: the saved file is $(stat -c %s C.VXP) bytes"
done
# A failure to report still reaches nobody's file: a screenshot that cannot be written, with
# standard error closed, still ends the run with 1 and leaves the trace clean.
set +e
"$bin" NOTITLE --headless --keys ' X' --trace t.txt --screenshot missing/shot.png 2>&-
rc=$?
set -e
[ "$rc" -eq 1 ] || fail "stderr closed, failed screenshot: exit code $rc"
! grep -q "cannot write" t.txt || fail "stderr closed: the failure went into the trace"

# 2. Out of memory: a 12.5 MB key script under a 30 MB address-space limit. The sanitizers
# reserve terabytes of address space, so their builds cannot run under any such limit.
if readelf -d "$bin" | grep -q 'libasan\|libubsan' || nm "$bin" 2>/dev/null | grep -q '__asan_init\|__ubsan_handle'; then
  echo "note: a sanitizer build; the out-of-memory case is left to the plain build"
else
  head -c 12500000 /dev/zero | tr '\0' 'X' >big.keys
  set +e
  (ulimit -v 30000 && exec "$bin" NOTITLE --headless --keys ' X') >/dev/null 2>err
  small=$?
  (ulimit -v 30000 && exec "$bin" NOTITLE --headless --keys-file big.keys) >/dev/null 2>err
  rc=$?
  set -e
  [ "$small" -eq 0 ] || fail "a short run under the limit: exit code $small"
  [ "$rc" -eq 1 ] || fail "out of memory: exit code $rc"
  [ "$(cat err)" = "vexaplot: out of memory" ] || fail "out of memory: \"$(cat err)\""
fi
echo "process: closed descriptors kept apart, out of memory reported"
