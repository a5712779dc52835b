#!/usr/bin/env bash
# Holds the layers apart: a folder of the program includes only its own headers and those of
# folders below it. Reads every #include "folder/file" line of the program's folders and
# names each one that points sideways or up; exits 1 when there is one.
# Usage: tools/check_layers.sh [source root]   (the repository by default)
set -euo pipefail
root="${1:-$(dirname "$0")/..}"

# Bottom to top. A folder's place in this list is its floor.
layers=(platform state screen expr buffer graph config help commands shell)

declare -A floor
for i in "${!layers[@]}"; do floor[${layers[$i]}]=$i; done

broken=0
for folder in "${layers[@]}"; do
  [ -d "$root/$folder" ] || continue
  while IFS= read -r -d '' file; do
    line=0
    while IFS= read -r text; do
      line=$((line + 1))
      [[ $text =~ ^[[:space:]]*#[[:space:]]*include[[:space:]]*\"([^\"]+)\" ]] || continue
      target="${BASH_REMATCH[1]}"
      # A bare name is a header of the folder itself or one the build generates beside it.
      [[ $target == */* ]] || continue
      to="${target%%/*}"
      [ "$to" = "$folder" ] && continue
      if [ -z "${floor[$to]+set}" ]; then
        echo "${file#"$root"/}:$line: includes $target, which is in no layer" >&2
        broken=1
      elif [ "${floor[$to]}" -ge "${floor[$folder]}" ]; then
        echo "${file#"$root"/}:$line: $folder includes $target, which is not below it" >&2
        broken=1
      fi
    done <"$file"
  done < <(find "$root/$folder" -type f \( -name '*.cpp' -o -name '*.h' -o -name '*.c' \) -print0 | sort -z)
done
if [ "$broken" -ne 0 ]; then
  echo "layers, bottom to top: ${layers[*]}" >&2
  exit 1
fi
