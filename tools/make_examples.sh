#!/usr/bin/env bash
# Makes the example configuration files of data/examples/ with the program itself: each is typed
# by a headless key script and saved with G.
#   bash tools/make_examples.sh PROGRAM [FOLDER]      (default folder: data/examples)
set -euo pipefail
program="$(realpath "$1")"
here="$(cd "$(dirname "$0")/.." && pwd)"
out="$(realpath -m "${2:-$here/data/examples}")"
declare -A scripts=(
  # A family of parabolas: shifted, narrowed, turned over.
  [PARABS]=$' X^2\nX^2-6\n(X-3)^2\n-X^2+8\n0.25X^2-9\n'
  # A system of inequalities that S solves: the band between two parabolas, above a line.
  [SYSTEM]=$' I\n1X^2-6\nI\n26-X^2\nI\n1-3\n'
  # Vertical lines with an inequality between them.
  [LINES]=$' V\n-6\nV\n6\nI\n23SIN(X)\n'
)
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
mkdir -p "$out"
for name in "${!scripts[@]}"; do
  (cd "$work" && "$program" NOTITLE --headless --keys "${scripts[$name]}G"$'\n'"$name"$'\n ' >/dev/null)
  [ -s "$work/$name.VXP" ] || { echo "make_examples: $name.VXP was not saved" >&2; exit 1; }
  mv "$work/$name.VXP" "$out/$name.VXP"
done
