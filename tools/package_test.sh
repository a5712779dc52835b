#!/usr/bin/env bash
# Builds the Debian package, installs it on this machine, and runs the installed program and
# manual page. Needs root (or sudo). A package that was not installed before is removed again.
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

# The package holds what an installed program needs, and depends on the libraries it links.
contents="$(dpkg-deb -c "$deb")"
for path in ./usr/bin/vexaplot ./usr/share/applications/vexaplot.desktop \
            ./usr/share/man/man1/vexaplot.1.gz ./usr/share/icons/hicolor/48x48/apps/vexaplot.png \
            ./usr/share/icons/hicolor/256x256/apps/vexaplot.png; do
  grep -q " $path\$" <<<"$contents" || fail "the package lacks $path"
done
depends="$(dpkg-deb -f "$deb" Depends)"
echo "depends: $depends"
for lib in libc6 libpng16-16 libsdl2-2.0-0 libstdc++6; do
  grep -q "$lib" <<<"$depends" || fail "Depends lacks $lib"
done
[ "$(dpkg-deb -f "$deb" Package)" = vexaplot ] || fail "the package is not named vexaplot"

DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq "$deb" >/dev/null
[ -x /usr/bin/vexaplot ] || fail "/usr/bin/vexaplot is not installed"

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

# The manual page renders without a warning, and names the version the program reports.
page=/usr/share/man/man1/vexaplot.1.gz
[ -f "$page" ] || fail "$page is not installed"
warnings="$(MANWIDTH=80 man --warnings -l "$page" 2>&1 >/dev/null)"
[ -z "$warnings" ] || fail "man warns about $page: $warnings"
grep -q "\"${version}\"" <(zcat "$page") || fail "the manual page does not name \"$version\""

# The menu entry starts the installed program in its window.
entry=/usr/share/applications/vexaplot.desktop
grep -q '^Exec=vexaplot$' "$entry" || fail "$entry does not start vexaplot"
if command -v desktop-file-validate >/dev/null; then desktop-file-validate "$entry"; fi
echo "package test passed"
