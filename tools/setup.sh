#!/usr/bin/env bash
# Installs from Debian's packages what a task needs, if missing: bash tools/setup.sh [LIST ...]
#   run   building and running the program (./run.sh): compiler, CMake, SDL2, libpng, the fonts
#   test  what the test suite adds (./test.sh): GoogleTest, Xvfb and the X tools the window tests
#         drive, man, and the validators of the menu entry and the metainfo
#   dev   benchmarks, fuzzing, the scripts' check and the package checks of CI (shellcheck,
#         debhelper, lintian, debootstrap for the chroot test, faketime and diffoscope for the
#         reproducibility check, the MIME and completion tools)
#   web   the WebAssembly build and the browser tests
# Without a LIST, run is meant. Each list is one apt-get install.
set -euo pipefail

declare -A why=(
  [run]="building and running VEXAPLOT"
  [test]="the test suite"
  [dev]="benchmarks, fuzzing, the scripts' check and the package checks"
  [web]="the web page and its browser tests"
)
declare -A lists=(
  [run]="build-essential cmake pkg-config libsdl2-dev libpng-dev console-setup-linux hershey-fonts-data"
  [test]="googletest libgtest-dev imagemagick xvfb xauth xdotool xclip x11-apps x11-utils libx11-dev man-db desktop-file-utils appstream"
  [dev]="libbenchmark-dev libmuparser-dev clang libclang-rt-dev gnuplot-nox hyperfine time dpkg-dev debhelper lintian debootstrap diffoscope-minimal faketime shared-mime-info bash-completion shellcheck"
  [web]="emscripten node-acorn binaryen esbuild chromium python3-websocket"
)

updated=0
install_list() {
  local name="$1" p
  local missing=()
  for p in ${lists[$name]}; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  local sudo=""
  [ "$(id -u)" -eq 0 ] || sudo="sudo"
  echo "setup.sh: ${why[$name]} needs ${missing[*]}: installing from Debian's packages"
  if [ "$updated" -eq 0 ]; then $sudo apt-get update -qq || true; updated=1; fi
  if ! DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"; then
    echo "setup.sh: could not install ${missing[*]} (needed for ${why[$name]})" >&2
    exit 1
  fi
}

[ $# -gt 0 ] || set -- run
for name in "$@"; do
  if [ -z "${lists[$name]+x}" ]; then
    echo "setup.sh: unknown list '$name' (run, test, dev, web)" >&2
    exit 2
  fi
  install_list "$name"
done
