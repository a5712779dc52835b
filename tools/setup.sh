#!/usr/bin/env bash
# Installs from Debian's packages whatever the build, the tests and the window need, if missing.
set -euo pipefail
packages=(
  build-essential cmake pkg-config libsdl2-dev libpng-dev
  console-setup-linux hershey-fonts-data
  googletest libgtest-dev libbenchmark-dev libmuparser-dev
  clang libclang-rt-dev
  xvfb xauth xdotool x11-apps imagemagick libx11-dev
  gnuplot-nox hyperfine time
  dpkg-dev man-db desktop-file-utils
)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  sudo=""
  [ "$(id -u)" -eq 0 ] || sudo="sudo"
  echo "Installing: ${missing[*]}"
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
