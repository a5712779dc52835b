#!/usr/bin/env bash
# --keys-file: regular files and pipes up to 16 MiB are key scripts; a folder, a larger input
# or an unreadable file is a bad command line, found in bounded time and memory.
#   bash tests/keys_file_test.sh path/to/vexaplot
set -euo pipefail
program="$(realpath "$1")"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
cd "$work"
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }

# Without a sanitizer's shadow memory the address space can be capped, so a read that grows
# without bound fails fast instead of filling the machine.
cap=""
grep -q __asan_init "$program" || cap="ulimit -v 300000;"

# Runs the program headless with a key file; sets code and err.
run() {
  code=0
  err="$(bash -c "$cap"' timeout 30 "$@" 2>&1 >/dev/null' run "$program" NOTITLE --headless --trace trace.txt "$@")" ||
    code=$?
}

limit=$((16 * 1024 * 1024))
head -c "$limit" /dev/zero | tr '\0' '\r' >exact.txt        # carriage returns are no keys
{ cat exact.txt; printf ' '; } >over.txt
printf ' x^2\n' >plain.txt
mkdir folder
touch regular

# Refused, each with exit 2 and one line naming the file and the reason.
refusals=(
  "folder|folder|folder"
  "/dev/zero|/dev/zero|larger than 16 MiB"
  "over.txt|over.txt|larger than 16 MiB"
  "missing.txt|missing.txt|No such file"
  "regular/inside|regular/inside|Not a directory"
  "/proc/self/mem|/proc/self/mem|Input/output error"
)
for entry in "${refusals[@]}"; do
  IFS='|' read -r path named reason <<<"$entry"
  start=$SECONDS
  run --keys-file "$path"
  [ "$code" -eq 2 ] || fail "--keys-file $path: exit $code, not 2 ($err)"
  first="$(head -n 1 <<<"$err")"
  grep -qF -- "$named" <<<"$first" || fail "--keys-file $path: the first line does not name it: $first"
  grep -qF -- "$reason" <<<"$first" || fail "--keys-file $path: the first line does not say \"$reason\": $first"
  [ $((SECONDS - start)) -le 10 ] || fail "--keys-file $path took $((SECONDS - start)) s"
  [ ! -e trace.txt ] || fail "--keys-file $path: the run started (trace written)"
  rm -f trace.txt
done

# Accepted: exactly 16 MiB, a plain file, a pipe, and the --name=value form of each.
for path in exact.txt plain.txt; do
  run --keys-file "$path"
  [ "$code" -eq 0 ] || fail "--keys-file $path: exit $code ($err)"
  run "--keys-file=$path"
  [ "$code" -eq 0 ] || fail "--keys-file=$path: exit $code ($err)"
done
code=0
"$program" NOTITLE --headless --trace trace.txt --keys-file <(printf ' x^2\n') >/dev/null 2>&1 || code=$?
[ "$code" -eq 0 ] || fail "--keys-file from a pipe: exit $code"
grep -qx 'text 372 271 13 default h 1 Y=X^2' trace.txt || fail "the piped script was not typed"
# A pipe longer than the limit is refused like a file.
code=0
"$program" NOTITLE --headless --keys-file <(cat over.txt) >/dev/null 2>&1 || code=$?
[ "$code" -eq 2 ] || fail "--keys-file from a pipe over 16 MiB: exit $code, not 2"

[ "$failures" -eq 0 ] || exit 1
echo "key files: all checks passed"
