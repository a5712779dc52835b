#!/usr/bin/env bash
# Opening a file by its path and --thumbnail, on each example of data/examples/: opened by path
# it shows the same screen as L then W A; its thumbnail is that screen's graph area, scaled down
# by the same nearest-neighbour rule (ImageMagick's -sample takes the pixel under each centre
# too); a refused file writes nothing. The examples are the program's own saves, made again
# here; the thumbnailer entry is run as a file manager runs it.
#   bash tests/open_and_thumbnail_test.sh path/to/vexaplot
set -euo pipefail
program="$(realpath "$1")"
source_dir="$(cd "$(dirname "$0")/.." && pwd)"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }
# Pixels that differ between two images (ImageMagick's compare, 0 for the same picture).
differing() { compare -metric AE "$1" "$2" null: 2>&1 || true; }
png_size() { od -An -tu1 -j16 -N8 "$1" | awk '{ print $3 * 256 + $4 "x" $7 * 256 + $8 }'; }

# The examples are what the program saves for their key scripts today.
bash "$source_dir/tools/make_examples.sh" "$program" "$work/made"
for example in "$source_dir"/data/examples/*.VXP; do
  cmp -s "$example" "$work/made/$(basename "$example")" ||
    fail "$(basename "$example") is not what tools/make_examples.sh makes"
done

graph_area=321x321+5+50
for example in "$source_dir"/data/examples/*.VXP; do
  name="$(basename "$example" .VXP)"
  dir="$work/$name"
  mkdir -p "$dir"
  cp "$example" "$dir/"
  # By path (a key for "File successfully loaded"), and L then W A in the same folder.
  (cd "$dir" && "$program" "$example" --headless --keys ' ' --screenshot by_path.png >/dev/null) ||
    fail "$name: opening by path failed"
  (cd "$dir" && "$program" NOTITLE --headless --keys $' L\n'"$name"$'\n W\nA' --screenshot by_keys.png >/dev/null) ||
    fail "$name: L then W A failed"
  cmp -s "$dir/by_path.png" "$dir/by_keys.png" || fail "$name: opened by path differs from L then W A"
  # LOAD: keeps its own behaviour: loaded, not drawn.
  (cd "$dir" && "$program" "LOAD:$name" --headless --keys ' ' --screenshot load_word.png >/dev/null) ||
    fail "$name: LOAD: failed"
  [ "$(differing "$dir/by_path.png" "$dir/load_word.png")" != 0 ] || fail "$name: LOAD: drew the graph"
  convert "$dir/by_path.png" -crop "$graph_area" +repage "$dir/area.png"
  # Each size: the longer side at most SIZE, never enlarged past the area's 321 px.
  for size in 1 100 128 256 321 1000; do
    thumb="$dir/thumb$size.png"
    "$program" --thumbnail "$size" "$example" "$thumb" 2>"$dir/err.txt" ||
      { fail "$name: --thumbnail $size failed: $(cat "$dir/err.txt")"; continue; }
    [ ! -s "$dir/err.txt" ] || fail "$name: --thumbnail $size said: $(cat "$dir/err.txt")"
    side=$((size < 321 ? size : 321))
    [ "$(png_size "$thumb")" = "${side}x${side}" ] || fail "$name: --thumbnail $size is $(png_size "$thumb")"
    convert "$dir/area.png" -sample "${side}x${side}!" "$dir/expected$size.png"
    [ "$(differing "$thumb" "$dir/expected$size.png")" = 0 ] ||
      fail "$name: --thumbnail $size differs from the screen's graph area scaled to $side px"
  done
done
# The thumbnail draws something: the parabolas are not an empty graph.
empty="$work/empty.VXP"
(cd "$work" && "$program" NOTITLE --headless --keys $' G\nempty\n ' >/dev/null && mv EMPTY.VXP empty.VXP)
"$program" --thumbnail 321 "$empty" "$work/empty.png" || fail "--thumbnail of an empty configuration failed"
[ "$(differing "$work/empty.png" "$work/PARABS/thumb321.png")" != 0 ] || fail "the parabolas' thumbnail is empty"

# A refused file writes nothing (an old output stays as it was), says one line, exit 1.
printf 'too short' >"$work/SHORT.VXP"
mkdir "$work/FOLDER.VXP"
for input in "$work/SHORT.VXP" "$work/FOLDER.VXP" "$work/MISSING.VXP"; do
  echo old >"$work/out.png"
  code=0
  "$program" --thumbnail 128 "$input" "$work/out.png" 2>"$work/err.txt" || code=$?
  [ "$code" -eq 1 ] || fail "--thumbnail of $(basename "$input") ended with $code, not 1"
  if [ "$(wc -l <"$work/err.txt")" -ne 1 ] || ! grep -qF "$input" "$work/err.txt"; then
    fail "--thumbnail of $(basename "$input") said: $(cat "$work/err.txt")"
  fi
  [ "$(cat "$work/out.png")" = old ] || fail "--thumbnail of $(basename "$input") wrote its output"
done
# An output that cannot be written: one line, exit 1.
code=0
"$program" --thumbnail 128 "$source_dir/data/examples/PARABS.VXP" "$work/no/such/folder/t.png" 2>"$work/err.txt" ||
  code=$?
if [ "$code" -ne 1 ] || [ "$(wc -l <"$work/err.txt")" -ne 1 ]; then
  fail "an unwritable output: exit $code, $(cat "$work/err.txt")"
fi
# A bad size or a missing file name is a bad command line.
for args in "0 a b" "-5 a b" "x a b" "128 a" "128"; do
  code=0
  # shellcheck disable=SC2086  # the words of each case
  "$program" --thumbnail $args >/dev/null 2>&1 || code=$?
  [ "$code" -eq 2 ] || fail "--thumbnail $args ended with $code, not 2"
done

# A path ending in .VXP that names no readable file: L's message on the working screen.
for word in "$work/NOWHERE.VXP" "$work/nowhere.vxp"; do
  (cd "$work" && "$program" NOTITLE "$word" --headless --trace "$work/trace.txt" >/dev/null) ||
    fail "a missing $(basename "$word") failed"
  grep -qF "Error!  File does not exist!  Press any key to continue." "$work/trace.txt" ||
    fail "a missing $(basename "$word") shows no message"
done

# The thumbnailer entry, with this build's program first in PATH.
mkdir -p "$work/bin"
ln -s "$program" "$work/bin/vexaplot"
PATH="$work/bin:$PATH" bash "$source_dir/tests/thumbnailer_entry.bash" "$source_dir/data/vexaplot.thumbnailer" \
  "$source_dir/data/examples/SYSTEM.VXP" "$work/entry" >/dev/null || fail "the thumbnailer entry failed"

[ "$failures" -eq 0 ] || exit 1
echo "open and thumbnail: all checks passed"
