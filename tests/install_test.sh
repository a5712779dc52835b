#!/usr/bin/env bash
# The README's install on a fresh copy of the sources: the build ./run.sh does, then
# `cmake --install build --strip --prefix DIR` installs a working program and refreshes the
# desktop caches it finds there; the uninstall target removes every file and refreshes them again.
#   bash tests/install_test.sh path/to/vexaplot   (the program argument is not used)
set -euo pipefail
source_dir="$(cd "$(dirname "$0")/.." && pwd)"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }

# The tracked and new files as they stand, without any build folder: what a clone holds.
mkdir "$work/src"
(cd "$source_dir" && git ls-files -z --cached --others --exclude-standard |
   xargs -0 cp --parents -t "$work/src" 2>/dev/null) || cp -r "$source_dir/." "$work/src"
rm -rf "$work/src"/build*
# A machine set up for running only (tools/setup.sh run) has no GoogleTest: the build is told
# not to find it, as ./run.sh's own configure step there would not.
cmake -S "$work/src" -B "$work/src/build" -DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON >"$work/configure.txt" 2>&1 ||
  { cat "$work/configure.txt" >&2; fail "configuring without GoogleTest failed"; }
# ./run.sh builds and starts the program; --version makes the start end at once. The build
# shares the machine with the rest of the suite.
version="$(CMAKE_BUILD_PARALLEL_LEVEL=4 bash "$work/src/run.sh" --version 2>"$work/build.txt" | tail -n 1)" ||
  { cat "$work/build.txt" >&2; fail "./run.sh --version failed"; }
grep -q '^vexaplot [0-9]' <<<"$version" || fail "./run.sh --version printed: $version"

# Without GoogleTest the suite says so, by one failing test.
! ctest --test-dir "$work/src/build" -R googletest_missing >/dev/null 2>&1 ||
  fail "without GoogleTest the suite does not fail"

prefix="$work/prefix"
# Desktop caches made before the install, as a desktop's own would be: the install and the
# uninstall refresh them.
have_caches=no
if command -v update-mime-database >/dev/null && command -v update-desktop-database >/dev/null; then
  have_caches=yes
  mkdir -p "$prefix/share/mime/packages" "$prefix/share/applications"
  update-mime-database "$prefix/share/mime" >/dev/null 2>&1
  update-desktop-database "$prefix/share/applications" >/dev/null 2>&1
fi
cache_files() { (cd "$prefix" && find share/mime share/applications -type f ! -path 'share/mime/packages/*' \
                   ! -name '*.desktop' 2>/dev/null | sort); }
caches="$(cache_files)"
cmake --install "$work/src/build" --strip --prefix "$prefix" >"$work/install.txt" 2>&1 ||
  { cat "$work/install.txt" >&2; fail "cmake --install --strip failed"; }
installed="$(cd "$prefix" && find . -type f | sed 's|^\./||' | sort | comm -23 - <(echo "$caches"))"
if [ "$have_caches" = yes ]; then
  grep -q 'application/x-vexaplot:\*\.VXP$' "$prefix/share/mime/globs" || fail "the install left the MIME cache stale"
  grep -q 'application/x-vexaplot=vexaplot.desktop' "$prefix/share/applications/mimeinfo.cache" ||
    fail "the install left the desktop entries' cache stale"
fi

# The installed program runs, stripped.
"$prefix/bin/vexaplot" NOTITLE --headless --keys $' x^2\n' --screenshot "$work/x.png" >/dev/null ||
  fail "the installed program failed"
[ -s "$work/x.png" ] || fail "the installed program wrote no screenshot"
! readelf -S "$prefix/bin/vexaplot" | grep -q '\.symtab' || fail "the installed program is not stripped"

code=0
out="$(cd "$work" && env -u DISPLAY -u WAYLAND_DISPLAY "$prefix/bin/vexaplot" NOTITLE 2>&1)" || code=$?
{ [ "$code" -eq 1 ] && grep -q "no display found" <<<"$out"; } ||
  fail "the installed program does not reach its window module (exit $code): $out"

# The icons are PNGs of their sizes with a transparent background, and an SVG.
for size in 48 64 256; do
  icon="$prefix/share/icons/hicolor/${size}x${size}/apps/vexaplot.png"
  header="$(od -An -tx1 -j16 -N10 "$icon" | tr -d ' \n')"
  [ "$header" = "$(printf '%08x%08x0806' "$size" "$size")" ] || fail "$icon is not a ${size} px RGBA PNG ($header)"
done
grep -q '<svg ' "$prefix/share/icons/hicolor/scalable/apps/vexaplot.svg" || fail "the scalable icon is no SVG"

# The uninstall target removes everything the install wrote.
cmake --build "$work/src/build" --target uninstall >"$work/uninstall.txt" 2>&1 ||
  { cat "$work/uninstall.txt" >&2; fail "the uninstall target failed"; }
left="$(cd "$prefix" && find . -type f | sed 's|^\./||' | sort | comm -23 - <(cache_files))"
[ -z "$left" ] || fail "files left after uninstall: $left"
[ ! -e "$prefix/share/doc/vexaplot" ] || fail "the documentation folder is left after uninstall"
if [ "$have_caches" = yes ]; then
  ! grep -q 'x-vexaplot' "$prefix/share/mime/globs" || fail "the uninstall left the MIME cache naming the type"
  ! grep -q 'vexaplot.desktop' "$prefix/share/applications/mimeinfo.cache" ||
    fail "the uninstall left the desktop entries' cache naming the entry"
fi
[ -n "$installed" ] || fail "the install wrote no file"

[ "$failures" -eq 0 ] || exit 1
echo "install: all checks passed"
