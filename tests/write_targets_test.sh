#!/usr/bin/env bash
# Where written files go: a symlink is followed and its target replaced in its own folder, a
# device or a pipe is written straight through ("-" is standard output), a new file drops the
# old one's setuid, setgid and sticky bits, a write-protected file is refused, and neither a
# signal nor SIGKILL leaves a temporary file behind.
# Usage: bash write_targets_test.sh path/to/vexaplot
set -euo pipefail
bin="$(readlink -f "$1")"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }
cd "$work"

is_png() { [ "$(head -c 8 "$1" | od -An -tx1 | tr -d ' \n')" = "89504e470d0a1a0a" ]; }
shot() { "$bin" NOTITLE --headless --keys ' X' --screenshot "$@"; }
# Nothing but the names given in folder $1 (no temporary file, hidden or not).
only() {
  local dir="$1"
  shift
  local held
  held=$(find "$dir" -mindepth 1 -maxdepth 1 -printf '%f\n' | sort | tr '\n' ' ')
  [ "$held" = "$(printf '%s\n' "$@" | sort | tr '\n' ' ')" ] || fail "$dir holds: $held, expected $*"
}

# 1. /dev/stdout, a link into /proc, is written through to whatever standard output is. Run in
# a private mount namespace over a private /dev, so that the machine's own /dev is never at risk.
mkdir ns
# shellcheck disable=SC2016  # $1 is the inner shell's
if unshare -m bash -c 'mount --make-rprivate / && mount -t tmpfs probe "$1"' probe "$work/ns" 2>/dev/null; then
  # shellcheck disable=SC2016  # $1 and $2 are the inner shell's
  unshare -m bash -c '
    set -e
    mount --make-rprivate /
    mount -t tmpfs private /dev
    ln -s /proc/self/fd/1 /dev/stdout
    "$1" NOTITLE --headless --keys " X" --screenshot /dev/stdout >"$2/ns/shot.png"
    echo "rc=$?" >"$2/ns/rc"
    [ -L /dev/stdout ] && echo link >"$2/ns/kind" || echo replaced >"$2/ns/kind"' namespace "$bin" "$work" ||
    fail "/dev/stdout: the run in the namespace failed"
  [ "$(cat ns/rc)" = "rc=0" ] || fail "/dev/stdout: $(cat ns/rc)"
  is_png ns/shot.png || fail "/dev/stdout: the redirected file holds no PNG"
  [ "$(cat ns/kind)" = link ] || fail "/dev/stdout was replaced"
else
  echo "note: no private mount namespace here; /dev/stdout is tried through a link of our own"
fi
# The same through a link of our own, which needs no privilege.
ln -s /proc/self/fd/1 lnk
shot lnk >out.png || fail "link to /proc/self/fd/1: exit code $?"
[ -L lnk ] || fail "the link to /proc/self/fd/1 was replaced"
is_png out.png || fail "link to /proc/self/fd/1: no PNG in the redirected file"
shot - >dash.png || fail "--screenshot -: exit code $?"
# A name of the program's own descriptor writes through it, at its position: what the shell
# and others wrote into the same file before and after stays.
for name in /dev/stdout /dev/fd/1 /proc/self/fd/1; do
  for how in screenshot shot trace; do
    rc=0
    { echo before
      case $how in
        screenshot) shot "$name" ;;
        shot) "$bin" NOTITLE --headless --keys " X{SHOT=$name}" ;;
        trace) "$bin" NOTITLE --headless --keys " X" --trace "$name" ;;
      esac || rc=$?
      echo after; } >>appended
    [ "$rc" -eq 0 ] || fail "$how to $name: exit code $rc"
    { [ "$(head -n 1 appended)" = before ] && [ "$(tail -c 6 appended)" = after ]; } ||
      fail "$how to $name: the file's other lines were lost"
    [ "$how" != trace ] || grep -qx "exit 0" appended || fail "trace to $name: no trace in the file"
    [ "$how" = trace ] || [ "$(head -c 15 appended | tail -c 8 | od -An -tx1 | tr -d ' \n')" = 89504e470d0a1a0a ] ||
      fail "$how to $name: no PNG after the line before it"
    rm appended
  done
done
is_png dash.png || fail "--screenshot -: no PNG on standard output"
# A run that quits while its screenshot or trace goes to standard output says its closing
# notice on standard error: standard output holds the PNG or the trace alone.
quit=$' X\nQ\nY'
for how in "--screenshot -" "--screenshot /dev/stdout" "{SHOT=-}" "--trace /dev/fd/1"; do
  keys=$quit
  [[ "$how" != "{"* ]] || keys=" X$how"$'\nQ\nY'
  # shellcheck disable=SC2086  # the words of a case are split on purpose
  "$bin" NOTITLE --headless --keys "$keys" ${how%%\{*} >quit.out 2>quit.err || fail "$how, Q Y: exit code $?"
  grep -q '^Thank you for using VEXAPLOT' quit.err || fail "$how, Q Y: no closing notice on standard error"
  ! grep -aq 'Thank you' quit.out || fail "$how, Q Y: the closing notice went into standard output"
  case $how in
    --trace*) [ "$(tail -n 1 quit.out)" = "exit 0" ] || fail "$how, Q Y: no trace on standard output" ;;
    *) { is_png quit.out && [ "$(tail -c 8 quit.out | head -c 4)" = IEND ]; } || fail "$how, Q Y: no whole PNG" ;;
  esac
done
"$bin" NOTITLE --headless --keys "$quit" --screenshot quit.png >quit.out 2>quit.err || fail "Q Y: exit code $?"
{ grep -q '^Thank you for using VEXAPLOT' quit.out && [ ! -s quit.err ]; } ||
  fail "Q Y with a screenshot file: the closing notice is not on standard output"
# A configuration saved through a link to standard output sends the notice there too.
ln -s /dev/stdout OUT.VXP
"$bin" NOTITLE --headless --keys $' X\nG\nOUT\nY Q\nY' >quit.out 2>quit.err || fail "G to standard output: exit code $?"
{ [ "$(stat -c %s quit.out)" = 4966 ] && grep -q '^Thank you for using VEXAPLOT' quit.err; } ||
  fail "G to standard output: $(stat -c %s quit.out) bytes on standard output"
rm OUT.VXP
# Only the descriptors the caller gave are written through: a name of one the program opened
# itself (here the trace's) is refused, and the trace stays whole.
rc=0
"$bin" NOTITLE --headless --keys ' X{SHOT=/dev/fd/3}' --trace own.txt 2>err.txt 3>&- || rc=$?
{ [ "$rc" -eq 1 ] && [ "$(cat err.txt)" = "vexaplot: cannot write screenshot /dev/fd/3: Bad file descriptor" ] &&
  [ "$(tail -n 1 own.txt)" = "exit 1" ] && ! grep -aq PNG own.txt; } ||
  fail "{SHOT=} of the trace's own descriptor: exit code $rc, $(cat err.txt)"
"$bin" NOTITLE --headless --keys ' X{SHOT=/dev/fd/3}' 3>given.png || fail "a given descriptor 3: exit code $?"
is_png given.png || fail "a given descriptor 3: no PNG written through it"
# A run whose graphics never came up writes no screenshot: the file keeps what it held.
echo precious >keep.png
rc=0
(unset DISPLAY WAYLAND_DISPLAY SDL_VIDEODRIVER; "$bin" NOTITLE --screenshot keep.png >/dev/null 2>&1) || rc=$?
{ [ "$rc" -eq 1 ] && [ "$(cat keep.png)" = precious ]; } || fail "no graphics: exit code $rc, the screenshot was written"
mkfifo pipe
cat pipe >piped.png &
reader=$!
written=no
for _ in $(seq 100); do
  if shot pipe 2>/dev/null; then written=yes && break; fi
  sleep 0.05  # a pipe without a reader is refused at once: the reader has not opened it yet
done
[ "$written" = yes ] || { kill "$reader"; fail "pipe: the screenshot was not written"; }
wait "$reader"
is_png piped.png || fail "pipe: no PNG came through"
[ -p pipe ] || fail "the pipe was replaced"

# 2. Symlinks are followed: a link into another folder, a chain of links, a dangling link whose
# target is created; the links stay links and only the targets' folders see new files.
mkdir here elsewhere
echo old >elsewhere/T.png
ln -s ../elsewhere/T.png here/LINK.png
ln -s LINK.png here/CHAIN.png
shot here/CHAIN.png || fail "chain of links: exit code $?"
is_png elsewhere/T.png || fail "chain of links: the target was not written"
{ [ -L here/LINK.png ] && [ -L here/CHAIN.png ]; } || fail "chain of links: a link was replaced"
ln -s ../elsewhere/NEW.png here/DANGLING.png
shot here/DANGLING.png || fail "dangling link: exit code $?"
is_png elsewhere/NEW.png || fail "dangling link: the target was not created"
only here LINK.png CHAIN.png DANGLING.png
only elsewhere T.png NEW.png
# A loop, a link through a missing folder: one line naming the file and the reason, exit 1.
ln -s LOOP2 here/LOOP1
ln -s LOOP1 here/LOOP2
set +e
err=$(shot here/LOOP1 2>&1 >/dev/null)
rc=$?
set -e
{ [ "$rc" -eq 1 ] && [ "$err" = "vexaplot: cannot write screenshot here/LOOP1: Too many levels of symbolic links" ]; } ||
  fail "loop: exit code $rc, \"$err\""
{ [ -L here/LOOP1 ] && [ -L here/LOOP2 ]; } || fail "loop: a link was replaced"
# The trace follows links as well.
ln -s ../elsewhere/TRACE.txt here/TRACE.txt
"$bin" NOTITLE --headless --keys ' X' --trace here/TRACE.txt || fail "trace through a link: exit code $?"
{ [ -L here/TRACE.txt ] && [ "$(tail -n 1 elsewhere/TRACE.txt)" = "exit 0" ]; } || fail "trace through a link"

# 3. The new file takes the old one's permission bits without setuid, setgid and sticky, for
# screenshots, traces and configuration files alike.
mkdir modes
for mode in 6755 4700 2640 1644 0600; do
  echo old >"modes/S$mode.png" && chmod "$mode" "modes/S$mode.png"
  echo old >"modes/T$mode.txt" && chmod "$mode" "modes/T$mode.txt"
  shot "modes/S$mode.png" --trace "modes/T$mode.txt" || fail "mode $mode: exit code $?"
  want=$(printf '%o' $((8#$mode & 8#777)))
  for file in "modes/S$mode.png" "modes/T$mode.txt"; do
    [ "$(stat -c %a "$file")" = "$want" ] || fail "$file: mode $(stat -c %a "$file"), expected $want"
  done
done
(cd modes && echo old >SUID.VXP && chmod 6755 SUID.VXP &&
  "$bin" NOTITLE --headless --keys $' X\nG\nSUID\nY ' >/dev/null) || fail "G over a setuid file"
{ [ "$(stat -c %a modes/SUID.VXP)" = 755 ] && [ "$(stat -c %s modes/SUID.VXP)" = 4966 ]; } ||
  fail "G over a setuid file: mode $(stat -c %a modes/SUID.VXP)"
# Root saving over a user's file leaves it the user's, who could not read it otherwise.
if [ "$(id -u)" -eq 0 ]; then
  (cd modes && echo old >THEIRS.VXP && chown 65534:65534 THEIRS.VXP && chmod 600 THEIRS.VXP &&
    "$bin" NOTITLE --headless --keys $' X\nG\nTHEIRS\nY ' >/dev/null) || fail "G over a user's file"
  [ "$(stat -c '%u:%g %a %s' modes/THEIRS.VXP)" = "65534:65534 600 4966" ] ||
    fail "root's G over a user's file: $(stat -c '%u:%g %a %s' modes/THEIRS.VXP)"
fi

# A name as long as a folder entry allows is replaced as it was created.
long="$(printf 'e%.0s' $(seq 251)).png"
for run in 1 2; do
  (cd modes && shot "$long") || fail "a 255-byte name, run $run: exit code $?"
done
is_png "modes/$long" || fail "a 255-byte name: no PNG"

# 4. A file with no write bit for anyone is not replaced, even by root: the command-line outputs
# fail with one line and exit 1; G says so and changes nothing.
mkdir locked
echo "an old picture" >locked/OLD.png
echo "an old trace" >locked/OLD.txt
chmod 444 locked/OLD.png locked/OLD.txt
for args in "--screenshot OLD.png|screenshot OLD.png" "--keys  X{SHOT=OLD.png}Y|screenshot OLD.png" \
  "--trace OLD.txt|trace OLD.txt"; do
  set +e
  # shellcheck disable=SC2086  # the words of a case are split on purpose
  err=$(cd locked && "$bin" NOTITLE --headless --keys ' X' ${args%%|*} 2>&1 >/dev/null)
  rc=$?
  set -e
  { [ "$rc" -eq 1 ] && [ "$err" = "vexaplot: cannot write ${args#*|}: Permission denied" ]; } ||
    fail "write-protected, ${args%%|*}: exit code $rc, \"$err\""
done
{ [ "$(cat locked/OLD.png)" = "an old picture" ] && [ "$(cat locked/OLD.txt)" = "an old trace" ]; } ||
  fail "write-protected: a file was changed"
(cd locked && "$bin" NOTITLE --headless --keys $' V\n3\nG\nOLD\n ' >/dev/null)
cp locked/OLD.VXP old.copy
chmod 444 locked/OLD.VXP
(cd locked && "$bin" NOTITLE --headless --trace "$work/g.txt" --keys $' X\nG\nOLD\nY ' >/dev/null)
grep -qxF "text 10 445 4 default h 1 Error!  File is write-protected!" g.txt || fail "G: no write-protected message"
grep -qxF "text 10 460 4 default h 1 Nothing was changed.  Press any key to continue." g.txt || fail "G: no second line"
! grep -q "File successfully saved" g.txt || fail "G: a write-protected file reported as saved"
cmp -s old.copy locked/OLD.VXP || fail "G: the write-protected file was changed"
only locked OLD.png OLD.txt OLD.VXP

# 5. A configuration saved through a link replaces the file the link names.
mkdir configs
(cd elsewhere && "$bin" NOTITLE --headless --keys $' V\n3\nG\nT\n ' >/dev/null)
cp elsewhere/T.VXP old.copy
ln -s ../elsewhere/T.VXP configs/LINK.VXP
(cd configs && "$bin" NOTITLE --headless --trace "$work/link.txt" --keys $' X\nG\nLINK\nY ' >/dev/null)
grep -q "File successfully saved" link.txt || fail "G through a link: not saved"
[ -L configs/LINK.VXP ] || fail "G through a link: the link was replaced"
{ ! cmp -s old.copy elsewhere/T.VXP && [ "$(stat -c %s elsewhere/T.VXP)" = 4966 ]; } ||
  fail "G through a link: the target was not written"
only configs LINK.VXP

# 6. SIGKILL at any moment of runs that save and take screenshots over and over leaves the old
# files or new ones, and no temporary file: the temporaries have no name until they are complete.
# A kill that lands in the two calls swapping a complete file in may leave it under a hidden name
# of its own for a moment; the next write of that file removes it, so one run ends the loop.
mkdir killed
(cd killed && "$bin" NOTITLE --headless --keys $' V\n3\nG\nA\n{SHOT=S.png} ' >/dev/null)
keys=" X"$'\n'
for _ in $(seq 40); do keys+=$'G\nA\nY {SHOT=S.png}'; done
for i in $(seq 60); do
  (cd killed && exec "$bin" NOTITLE --headless --keys "$keys" >/dev/null) &
  sleep "$(printf '0.%03d' $((i * 7 % 60)))"
  kill -KILL $! 2>/dev/null || true
  wait $! 2>/dev/null || true
done
(cd killed && "$bin" NOTITLE --headless --keys $' X\nG\nA\nY {SHOT=S.png} ' >/dev/null)
only killed A.VXP S.png
{ [ "$(stat -c %s killed/A.VXP)" = 4966 ] && is_png killed/S.png; } || fail "SIGKILL: a file was cut short"
echo "write targets: links followed, devices and pipes written through, modes and temporaries right"
