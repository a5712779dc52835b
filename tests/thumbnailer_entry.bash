#!/usr/bin/env bash
# Runs a thumbnailer entry's Exec line as a freedesktop.org file manager's thumbnailer
# does: the line split into words, %s the size (128, a "normal" thumbnail), %i the input's path,
# %o the output's, %u the input's URI, each given whole as one argument; then checks the PNG it
# wrote against `vexaplot --thumbnail` run directly.
#   bash tests/thumbnailer_entry.bash ENTRY INPUT WORK_DIR
# The program is the vexaplot found in PATH, as the file manager finds it.
set -euo pipefail
entry="$1" input="$2" work="$3"
fail() { echo "thumbnailer: $*" >&2; exit 1; }

exec_line="$(sed -n 's/^Exec=//p' "$entry")"
[ "$exec_line" = "vexaplot --thumbnail %s %i %o" ] || fail "$entry has Exec=$exec_line"
grep -qx 'MimeType=application/x-vexaplot;' "$entry" || fail "$entry does not name application/x-vexaplot"
try="$(sed -n 's/^TryExec=//p' "$entry")"
[ -z "$try" ] || command -v "$try" >/dev/null || fail "TryExec=$try is not found in PATH"

# A file as users name theirs: a blank in the name, the extension in small letters.
mkdir -p "$work/files" "$work/thumbnails/normal"
file="$work/files/my graph.vxp"
cp "$input" "$file"
output="$work/thumbnails/normal/$(printf 'file://%s' "$file" | md5sum | cut -d' ' -f1).png"
read -r -a words <<<"$exec_line"
argv=()
for word in "${words[@]}"; do
  case "$word" in
    %s) argv+=(128) ;;
    %i) argv+=("$file") ;;
    %o) argv+=("$output") ;;
    %u) argv+=("file://$file") ;;
    *) argv+=("$word") ;;
  esac
done
(cd / && timeout 20 "${argv[@]}" </dev/null) || fail "the Exec line ended with exit code $?"
[ -s "$output" ] || fail "the Exec line wrote no thumbnail"
header="$(od -An -tx1 -j16 -N8 "$output" | tr -d ' \n')"
[ "$header" = "$(printf '%08x%08x' 128 128)" ] || fail "the thumbnail is not 128 x 128 ($header)"
vexaplot --thumbnail 128 "$input" "$work/direct.png" || fail "vexaplot --thumbnail failed"
cmp -s "$output" "$work/direct.png" || fail "the Exec line's thumbnail differs from vexaplot --thumbnail's"
echo "thumbnailer: $entry draws $(basename "$input") as 128 x 128"
