#!/usr/bin/env bash
# Windows that must not open: the window module is loaded only from beside the program, then
# from its installed folder, and only when it and its folder belong to root or the user and
# nobody else may write them; a damaged or truncated module is refused before it is loaded; a
# video driver that shows nothing is refused like a missing display. Each refusal is one
# "Graphics init error: ..." line and exit code 1, never a signal or a wait.
# Usage: bash window_refusal_test.sh path/to/vexaplot
set -euo pipefail
bin="$(readlink -f "$1")"
module="$(dirname "$bin")/window-sdl.so"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }
unset DISPLAY WAYLAND_DISPLAY SDL_VIDEODRIVER
export SDL_AUDIODRIVER=dummy
[ -f "$module" ] || fail "no window module beside $bin"
hint="; use --headless for scripts"

# Runs $1 (a program) for a window; sets rc and out (standard output and error together).
run_window() {
  set +e
  out=$(cd "$work" && timeout 20 "$@" NOTITLE 2>&1)
  rc=$?
  set -e
}

# 1. Where the module is looked for. The installed folder, relative to the program's own, is
# read from the program; a module planted there marks a file when its constructor runs.
moddir=$(strings -a "$bin" | grep -x '\.\./lib.*/vexaplot' | sort -u) || true
[ -n "$moddir" ] || fail "no installed module folder in $bin"
mkdir -p "$work/t/bin"
cp "$bin" "$work/t/bin/vexaplot"
outside="$work/t/bin/$moddir"
mkdir -p "$outside"
outside=$(cd "$outside" && pwd)
printf '%s\n' '#include <fcntl.h>' '#include <unistd.h>' \
  "__attribute__((constructor)) static void Mark(void) { close(open(\"$work/ran\", O_CREAT | O_WRONLY, 0644)); }" \
  >"$work/planted.c"
cc -shared -fPIC -o "$outside/window-sdl.so" "$work/planted.c" || fail "cannot build the planted module"
planted_ran() { [ -e "$work/ran" ]; }

# A module beside the program is the one taken: the planted one is never loaded.
cp "$module" "$work/t/bin/window-sdl.so"
run_window "$work/t/bin/vexaplot"
{ [ "$rc" -eq 1 ] && [ "$out" = "Graphics init error: no display found (DISPLAY is not set)$hint" ]; } ||
  fail "module beside the program: exit code $rc, \"$out\""
! planted_ran || fail "the module outside the program's folder was loaded"

# Untrusted modules and folders are refused, beside the program or installed, and never loaded.
beside="$work/t/bin"
cases=(
  "module beside, writable by others|beside|chmod o+w $beside/window-sdl.so|$beside/window-sdl.so (the file is writable by others)"
  "module beside, another owner|beside|chown 65534 $beside/window-sdl.so|$beside/window-sdl.so (the file is owned by uid 65534, neither root nor the user running the program)"
  "installed folder writable by others|outside|chmod 777 $outside|$beside/$moddir/window-sdl.so (its folder $beside/$moddir is writable by others)"
  "installed folder of another owner|outside|chown 65534 $outside|$beside/$moddir/window-sdl.so (its folder $beside/$moddir is owned by uid 65534, neither root nor the user running the program)"
  "installed module writable by others|outside|chmod o+w $outside/window-sdl.so|$beside/$moddir/window-sdl.so (the file is writable by others)"
)
for case in "${cases[@]}"; do
  IFS='|' read -r what where change reason <<<"$case"
  chmod 755 "$outside" && chmod 644 "$outside/window-sdl.so" && chown "$(id -u)" "$outside" "$outside/window-sdl.so"
  if [ "$where" = beside ]; then cp "$module" "$beside/window-sdl.so"; else rm -f "$beside/window-sdl.so"; fi
  chmod 644 "$beside/window-sdl.so" 2>/dev/null || true
  $change
  if [ "$(id -u)" -ne 0 ] && [[ "$change" == chown* ]]; then continue; fi  # only root can give files away
  run_window "$beside/vexaplot"
  { [ "$rc" -eq 1 ] && [ "$out" = "Graphics init error: cannot load the window module $reason$hint" ]; } ||
    fail "$what: exit code $rc, \"$out\""
  ! planted_ran || fail "$what: the refused module was loaded"
done
# A module reached through a symlink is judged by the folder it really lies in: a trusted file
# in a folder anyone may write (who could have put it there) is refused, and never loaded.
mkdir -p "$work/open"
cp "$outside/window-sdl.so" "$work/open/window-sdl.so"
chmod 644 "$work/open/window-sdl.so" && chmod 777 "$work/open"
ln -sf "$work/open/window-sdl.so" "$beside/window-sdl.so"
run_window "$beside/vexaplot"
reason="$beside/window-sdl.so (its folder $work/open is writable by others)"
{ [ "$rc" -eq 1 ] && [ "$out" = "Graphics init error: cannot load the window module $reason$hint" ]; } ||
  fail "module through a symlink into a folder writable by others: exit code $rc, \"$out\""
! planted_ran || fail "the module in a folder writable by others was loaded"
rm -f "$beside/window-sdl.so"
# The installed folder itself, when trusted, is where a module is found after beside.
chmod 755 "$outside" && chown "$(id -u)" "$outside"
cp "$module" "$outside/window-sdl.so"
chmod 644 "$outside/window-sdl.so"
rm -f "$beside/window-sdl.so"
run_window "$beside/vexaplot"
{ [ "$rc" -eq 1 ] && [ "$out" = "Graphics init error: no display found (DISPLAY is not set)$hint" ]; } ||
  fail "installed module: exit code $rc, \"$out\""

# 2. Every truncation of the module is refused before it is loaded: the boundaries of its
# headers and segments, one byte either side, and a size every 997 bytes in between.
size=$(stat -c %s "$module")
sizes=(0 1 15 16 63 64 65 $((size - 1)))
while read -r offset filesz; do
  offset=$((offset)) end=$((offset + filesz))
  sizes+=("$offset" $((offset + 1)) $((end - 1)) "$end")
done < <(readelf -lW "$module" | awk '$1 ~ /^(LOAD|DYNAMIC|NOTE|GNU_EH_FRAME|INTERP)$/ { print $2, $5 }')
shoff=$(readelf -hW "$module" | awk '/Start of section headers/ { print $5 }')
sizes+=("$shoff" $((shoff + 1)) $((size - 2)))
for ((n = 997; n < size; n += 997)); do sizes+=("$n"); done
mkdir "$work/cut"
cp "$bin" "$work/cut/vexaplot"
for n in $(printf '%s\n' "${sizes[@]}" | sort -nu); do
  { [ "$n" -ge 0 ] && [ "$n" -lt "$size" ]; } || continue
  head -c "$n" "$module" >"$work/cut/window-sdl.so"
  run_window "$work/cut/vexaplot"
  [ "$rc" -eq 1 ] || fail "module cut to $n of $size bytes: exit code $rc, \"$out\""
  [[ "$out" == "Graphics init error: cannot load the window module $work/cut/window-sdl.so ("*")$hint" ]] ||
    fail "module cut to $n of $size bytes: \"$out\""
done

# Without its section headers (which the loader does not need, and which lie at the end) the
# module still loads, and a cut through a segment is still refused: by the segment itself.
cp "$module" "$work/cut/window-sdl.so"
printf '\0\0\0\0\0\0\0\0' | dd of="$work/cut/window-sdl.so" bs=1 seek=40 conv=notrunc status=none  # e_shoff
printf '\0\0\0\0' | dd of="$work/cut/window-sdl.so" bs=1 seek=60 conv=notrunc status=none  # e_shnum, e_shstrndx
cp "$work/cut/window-sdl.so" "$work/sectionless.so"
run_window "$work/cut/vexaplot"
{ [ "$rc" -eq 1 ] && [ "$out" = "Graphics init error: no display found (DISPLAY is not set)$hint" ]; } ||
  fail "module without section headers: exit code $rc, \"$out\""
while read -r offset filesz; do
  end=$((offset + filesz))
  [ "$filesz" != 0x000000 ] || continue
  head -c $((end - 1)) "$work/sectionless.so" >"$work/cut/window-sdl.so"
  run_window "$work/cut/vexaplot"
  { [ "$rc" -eq 1 ] && [ "$out" = "Graphics init error: cannot load the window module $work/cut/window-sdl.so (truncated: a segment ends past the end of the file)$hint" ]; } ||
    fail "module without section headers cut to $((end - 1)) bytes: exit code $rc, \"$out\""
done < <(readelf -lW "$module" | awk '$1 == "LOAD" { print $2, $5 }')

# 3. Damage inside the module, which no header shows, is refused by the checksum the module
# carries, before it is loaded: one byte changed in each section the loader maps (a
# relocation's offset, code, the dynamic table among them), and in the checksum itself.
flip() {  # changes one bit of the byte at offset $2 of file $1
  local byte
  byte=$(od -An -tu1 -j"$2" -N1 "$1" | tr -d ' ')
  printf '%b' "\\$(printf '%03o' $((byte ^ 4)))" | dd of="$1" bs=1 seek="$2" conv=notrunc status=none
}
damaged="$work/cut/window-sdl.so (damaged: its contents do not match its checksum)"
mapped=0
while read -r name type offset size flags; do
  { [[ "$flags" == *A* ]] && [ "$type" != NOBITS ] && [ $((16#$size)) -gt 0 ]; } || continue
  [ "$name" != .note.vexaplot.seal ] || continue  # below
  cp "$module" "$work/cut/window-sdl.so"
  flip "$work/cut/window-sdl.so" $((16#$offset + 16#$size / 2))
  run_window "$work/cut/vexaplot"
  { [ "$rc" -eq 1 ] && [ "$out" = "Graphics init error: cannot load the window module $damaged$hint" ]; } ||
    fail "module with a byte of $name changed: exit code $rc, \"$out\""
  mapped=$((mapped + 1))
done < <(readelf -SW "$module" | sed -n 's/^ *\[ *[0-9]*\] *//p' | awk '{ print $1, $2, $4, $5, $7 }')
[ "$mapped" -ge 10 ] || fail "only $mapped mapped sections found in $module"
seal=$(readelf -SW "$module" | sed -n 's/^ *\[ *[0-9]*\] *//p' | awk '$1 == ".note.vexaplot.seal" { print $4 }')
[ -n "$seal" ] || fail "$module carries no seal"
cp "$module" "$work/cut/window-sdl.so"
flip "$work/cut/window-sdl.so" $((16#$seal + 24))
run_window "$work/cut/vexaplot"
{ [ "$rc" -eq 1 ] && [ "$out" = "Graphics init error: cannot load the window module $damaged$hint" ]; } ||
  fail "module with its checksum changed: exit code $rc, \"$out\""
# A library without the checksum, trusted and beside the program, is not taken: it never runs.
cc -shared -fPIC -o "$work/cut/window-sdl.so" "$work/planted.c" || fail "cannot build the planted module"
run_window "$work/cut/vexaplot"
reason="$work/cut/window-sdl.so (damaged, or not this program's: it carries no checksum)"
{ [ "$rc" -eq 1 ] && [ "$out" = "Graphics init error: cannot load the window module $reason$hint" ]; } ||
  fail "library without a checksum: exit code $rc, \"$out\""
! planted_ran || fail "the library without a checksum was loaded"
# Stripped as Debian's package build strips it, the module keeps its checksum and loads.
cp "$module" "$work/cut/window-sdl.so"
strip --remove-section=.comment --remove-section=.note --strip-unneeded "$work/cut/window-sdl.so"
run_window "$work/cut/vexaplot"
{ [ "$rc" -eq 1 ] && [ "$out" = "Graphics init error: no display found (DISPLAY is not set)$hint" ]; } ||
  fail "stripped module: exit code $rc, \"$out\""

# 4. Video drivers that show nothing are refused, named alone or together; nothing waits.
for driver in dummy offscreen evdev dummy,offscreen; do
  for display in "" ":0"; do
    set +e
    out=$(cd "$work" && DISPLAY="$display" SDL_VIDEODRIVER="$driver" timeout 20 "$bin" NOTITLE 2>&1)
    rc=$?
    set -e
    { [ "$rc" -eq 1 ] && [ "$out" = "Graphics init error: the video driver $driver (SDL_VIDEODRIVER) shows no window$hint" ]; } ||
      fail "SDL_VIDEODRIVER=$driver, DISPLAY=$display: exit code $rc, \"$out\""
  done
done
# A Wayland display named without XDG_RUNTIME_DIR, where libwayland cannot look for it, is not
# tried: the refusal is still the one line.
set +e
out=$(cd "$work" && env -u XDG_RUNTIME_DIR WAYLAND_DISPLAY=wayland-0 timeout 20 "$bin" NOTITLE 2>&1)
rc=$?
set -e
{ [ "$rc" -eq 1 ] && [ "$(wc -l <<<"$out")" -eq 1 ] && [[ "$out" == "Graphics init error: "*"$hint" ]]; } ||
  fail "WAYLAND_DISPLAY without XDG_RUNTIME_DIR: exit code $rc, \"$out\""
echo "window refusals: untrusted, planted, truncated and damaged modules and invisible drivers refused"
