#!/usr/bin/env bash
# A save that cannot be completed (read-only directory, full disk) says so and leaves the
# file that was there as it was, with no temporary file left behind.
set -euo pipefail
bin="$(readlink -f "$1")"
work="$(mktemp -d)"
trap 'chmod -R u+w "$work"; rm -rf "$work"' EXIT
chmod 755 "$work"
fail() { echo "FAIL: $*" >&2; exit 1; }

# The file to protect: the program's own save of a vertical line.
mkdir "$work/keep"
(cd "$work/keep" && "$bin" NOTITLE --headless --keys $' V\n3\nG\nOLD\n ' >/dev/null)
[ "$(stat -c %s "$work/keep/OLD.VXP")" -eq 4966 ] || fail "no file to protect"
cp "$work/keep/OLD.VXP" "$work/old.copy"
mkdir -m 777 "$work/out"

# Types a new equation, then saves over OLD; the trace goes to $2.
keys=$' X\nG\nOLD\nY '
expect_refused() {  # what, trace, error line
  grep -qxF "text 10 445 4 default h 1 $3" "$2" || fail "$1: no message \"$3\""
  grep -qxF "text 10 460 4 default h 1 Nothing was changed.  Press any key to continue." "$2" ||
    fail "$1: no second line"
  ! grep -q "File successfully saved" "$2" || fail "$1: reported as saved"
  cmp -s "$work/old.copy" "$4/OLD.VXP" || fail "$1: the old file was changed"
  [ "$(ls -A "$4")" = "OLD.VXP" ] || fail "$1: left behind: $(ls -A "$4")"
}

# 1. A read-only directory. Root writes anywhere, so then the run is made as nobody.
cp -r "$work/keep" "$work/ro"
chmod 555 "$work/ro"
chmod 644 "$work/ro/OLD.VXP"
as_user=()
[ "$(id -u)" -ne 0 ] || as_user=(setpriv --reuid=65534 --regid=65534 --clear-groups)
(cd "$work/ro" && "${as_user[@]}" "$bin" NOTITLE --headless --trace "$work/out/ro.txt" --keys "$keys" >/dev/null)
expect_refused "read-only directory" "$work/out/ro.txt" "Error!  File not saved: Permission denied" "$work/ro"

# 2. A full disk, made by a file size limit of 2 KiB: the record is cut short part way, and
# the limit's signal does not end the session. The trace goes through a pipe, which the limit
# does not touch.
cp -r "$work/keep" "$work/full"
(cd "$work/full" && ulimit -f 2 &&
  exec "$bin" NOTITLE --headless --trace /dev/stdout --keys "$keys") | cat >"$work/out/full.txt"
expect_refused "full disk" "$work/out/full.txt" "Error!  File not saved: File too large" "$work/full"

# 3. A name taken by a directory: the final rename fails, nothing is replaced.
mkdir "$work/dir" "$work/dir/OLD.VXP"
touch "$work/dir/OLD.VXP/inside"
(cd "$work/dir" && "$bin" NOTITLE --headless --trace "$work/out/dir.txt" --keys "$keys" >/dev/null)
grep -qxF "text 10 445 4 default h 1 Error!  File not saved: Is a directory" "$work/out/dir.txt" ||
  fail "directory: no message"
{ [ "$(ls -A "$work/dir")" = "OLD.VXP" ] && [ "$(ls -A "$work/dir/OLD.VXP")" = "inside" ]; } ||
  fail "directory: changed"
echo "save failures: all reported, old files kept"
