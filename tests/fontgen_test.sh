#!/usr/bin/env bash
# The font generator refuses a console font that leaves a code without a glyph, naming the
# codes and leaving no table behind, and builds the table from the font the build uses.
set -euo pipefail
fontgen="$(dirname "$(readlink -f "$1")")/fontgen"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }
[ -x "$fontgen" ] || fail "no fontgen beside $1"
fonts=/usr/share/consolefonts
hershey=(/usr/share/hershey-fonts/rowmant.jhf /usr/share/hershey-fonts/futural.jhf)

# This 8-line font has no faces, hearts and other control-range pictures at all.
if "$fontgen" "$fonts/Lat7-VGA8.psf.gz" "${hershey[@]}" "$work/lacking.cpp" 2>"$work/err"; then
  fail "a font without faces was taken"
fi
grep -q "no glyph for the codes 1 2 3 5 6 " "$work/err" || fail "missing codes not named: $(cat "$work/err")"
[ -z "$(ls -A "$work")" ] || [ "$(ls -A "$work")" = err ] || fail "left behind: $(ls -A "$work")"

"$fontgen" "$fonts/Uni2-VGA8.psf.gz" "${hershey[@]}" "$work/whole.cpp" 2>"$work/err" || fail "$(cat "$work/err")"
[ ! -s "$work/err" ] || fail "warnings: $(cat "$work/err")"
