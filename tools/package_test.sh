#!/usr/bin/env bash
# Builds the Debian package, checks it with lintian (any error or warning fails), installs it
# on this machine, runs the installed program and manual page, checks the desktop files, and
# removes it again (unless it was installed before). Needs root (or sudo).
#   bash tools/package_test.sh [BUILD_DIR]     (default: build-package)
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
bash "$here/tools/setup.sh" run dev
build="$(realpath -m "${1:-$here/build-package}")"
sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"

fail() { echo "package test: $*" >&2; exit 1; }

work="$(mktemp -d)"
was_installed=no
dpkg-query -W -f='${Status}' vexaplot 2>/dev/null | grep -q "install ok installed" && was_installed=yes
cleanup() {
  rm -rf "$work"
  if [ "$was_installed" = no ] && dpkg-query -W -f='${Status}' vexaplot 2>/dev/null | grep -q "install ok installed"; then
    $sudo dpkg -r vexaplot >/dev/null
  fi
}
trap cleanup EXIT

# The package is built as a release, without the test suite.
cmake -S "$here" -B "$build" -DCMAKE_BUILD_TYPE=Release -DVEXAPLOT_TESTS=OFF >/dev/null
cmake --build "$build" -j"$(nproc)"
rm -f "$build"/vexaplot_*.deb
(cd "$build" && cpack -G DEB >/dev/null)
debs=("$build"/vexaplot_*.deb)
[ -f "${debs[0]}" ] || fail "cpack made no package"
deb="${debs[0]}"
echo "package: $deb"

# lintian: no error and no warning, hardening included (-I --pedantic show the rest).
report="$(lintian --pedantic -I "$deb" 2>&1)" || true
[ -z "$report" ] || echo "$report"
! grep -E '^[EW]: ' <<<"$report" || fail "lintian reports errors or warnings"
! grep -E 'hardening' <<<"$report" || fail "lintian reports missing hardening"

# The package holds what an installed program needs, and depends on the libraries it links.
installed=(/usr/bin/vexaplot /usr/share/applications/vexaplot.desktop /usr/share/man/man1/vexaplot.1.gz
           /usr/share/doc/vexaplot/copyright /usr/share/doc/vexaplot/changelog.Debian.gz
           /usr/share/metainfo/invalid.vexaplot.vexaplot.metainfo.xml /usr/share/mime/packages/vexaplot.xml
           /usr/share/bash-completion/completions/vexaplot /usr/share/icons/hicolor/scalable/apps/vexaplot.svg)
for size in 48 64 256; do installed+=("/usr/share/icons/hicolor/${size}x${size}/apps/vexaplot.png"); done
contents="$(dpkg-deb -c "$deb")"
for path in "${installed[@]}"; do
  grep -q " \.$path\$" <<<"$contents" || fail "the package lacks $path"
done
depends="$(dpkg-deb -f "$deb" Depends)"
echo "depends: $depends"
for lib in libc6 libpng16-16 libsdl2-2.0-0 libstdc++6; do
  grep -q "$lib" <<<"$depends" || fail "Depends lacks $lib"
done
[ "$(dpkg-deb -f "$deb" Package)" = vexaplot ] || fail "the package is not named vexaplot"

DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq "$deb" >/dev/null
for path in "${installed[@]}"; do [ -f "$path" ] || fail "$path is not installed"; done
[ -x /usr/bin/vexaplot ] || fail "/usr/bin/vexaplot is not installed"
! readelf -S /usr/bin/vexaplot | grep -q '\.symtab' || fail "/usr/bin/vexaplot is not stripped"

# The installed program: its version, and a short headless session that writes a screenshot.
version="$(/usr/bin/vexaplot --version)"
echo "installed: $version"
grep -q '^vexaplot [0-9]' <<<"$version" || fail "unexpected --version output: $version"
code=0
(cd "$work" && /usr/bin/vexaplot NOTITLE --headless --keys $' x^2\n' --screenshot "$work/x.png" \
   >"$work/out.txt" 2>"$work/err.txt") || code=$?
[ "$code" -eq 0 ] || fail "the headless session ended with exit code $code: $(cat "$work/err.txt")"
[ -s "$work/x.png" ] || fail "the headless session wrote no screenshot"
[ "$(head -c 8 "$work/x.png" | od -An -tx1 | tr -d ' \n')" = 89504e470d0a1a0a ] ||
  fail "the screenshot is not a PNG"

# The installed program finds its window module: without a display, it stops for want of one.
code=0
out="$(cd "$work" && env -u DISPLAY -u WAYLAND_DISPLAY /usr/bin/vexaplot NOTITLE 2>&1)" || code=$?
{ [ "$code" -eq 1 ] && grep -q "no display found" <<<"$out"; } ||
  fail "the installed program does not reach its window module (exit $code): $out"

# The manual page renders without a warning, and names the version the program reports.
page=/usr/share/man/man1/vexaplot.1.gz
[ -f "$page" ] || fail "$page is not installed"
warnings="$(MANWIDTH=80 man --warnings -l "$page" 2>&1 >/dev/null)"
[ -z "$warnings" ] || fail "man warns about $page: $warnings"
grep -q "\"${version}\"" <(zcat "$page") || fail "the manual page does not name \"$version\""

# The menu entry starts the installed program in its window, with the file it is given.
entry=/usr/share/applications/vexaplot.desktop
grep -q '^Exec=vexaplot %f$' "$entry" || fail "$entry does not start vexaplot with a file"
grep -q '^MimeType=application/x-vexaplot;$' "$entry" || fail "$entry does not open configuration files"
desktop-file-validate "$entry" || fail "desktop-file-validate rejects $entry"
appstreamcli validate --no-net /usr/share/metainfo/invalid.vexaplot.vexaplot.metainfo.xml >/dev/null ||
  fail "appstreamcli rejects the installed metainfo"

# The MIME type names configuration files by their extension, in either case.
if command -v update-mime-database >/dev/null; then
  mime="$work/mime"
  mkdir -p "$mime/packages"
  cp /usr/share/mime/packages/vexaplot.xml "$mime/packages/"
  update-mime-database "$mime" >/dev/null 2>&1 || fail "update-mime-database rejects vexaplot.xml"
  for glob in '\*.VXP' '\*.vxp'; do
    grep -q "application/x-vexaplot:$glob\$" "$mime/globs" || fail "the MIME type lacks the glob $glob"
  done
fi

# The completion offers the options and the start-up words.
completion="$(bash -c 'source /usr/share/bash-completion/bash_completion
  source /usr/share/bash-completion/completions/vexaplot
  COMP_WORDS=(vexaplot --keys-f); COMP_CWORD=1; COMP_LINE="vexaplot --keys-f"; COMP_POINT=${#COMP_LINE}
  _vexaplot; echo "${COMPREPLY[*]}"
  COMP_WORDS=(vexaplot NOT); COMP_LINE="vexaplot NOT"; COMP_POINT=${#COMP_LINE}
  _vexaplot; echo "${COMPREPLY[*]}"' 2>&1)"
[ "$completion" = $'--keys-file\nNOTITLE' ] || fail "the completion offers: $completion"
# LOAD: offers only the names it can load: NAME.VXP in capitals, without a blank.
mkdir "$work/names"
touch "$work/names/"{PARAB.VXP,lower.vxp,Mixed.VXP,"TWO WORDS.VXP"}
completion="$(cd "$work/names" && bash -c 'source /usr/share/bash-completion/bash_completion
  source /usr/share/bash-completion/completions/vexaplot
  COMP_WORDS=(vexaplot LOAD:); COMP_CWORD=1; COMP_LINE="vexaplot LOAD:"; COMP_POINT=${#COMP_LINE}
  _vexaplot; echo "${COMPREPLY[*]}"' 2>&1)"
[ "$completion" = "LOAD:PARAB" ] || fail "LOAD: completes to: $completion"

# Removing the package takes every file with it.
if [ "$was_installed" = no ]; then
  $sudo dpkg -r vexaplot >/dev/null
  for path in "${installed[@]}"; do [ ! -e "$path" ] || fail "$path is left after removal"; done
fi
echo "package test passed"
