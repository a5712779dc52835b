#!/usr/bin/env bash
# The program's folders keep their layers, and the check that says so catches an include that
# points up, one that points sideways to a folder on no layer, and names file and line.
set -euo pipefail
here="$(dirname "$(readlink -f "$0")")"
check="$here/../tools/check_layers.sh"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

bash "$check" || fail "the program's own folders break the layers"

# A small tree that keeps the order: down, own folder, a bare generated name, a system header.
mkdir -p "$work/good/screen" "$work/good/shell"
printf '#include <cstdio>\n#include "screen/screen.h"\n#include "platform/graphics.h"\n' >"$work/good/shell/shell.cpp"
printf '#include "state/state.h"\n#include "window_icon.h"\n' >"$work/good/screen/input.cpp"
bash "$check" "$work/good" 2>"$work/err" || fail "a sound tree refused: $(cat "$work/err")"

# An include up the layers, and one into a folder that is on no layer.
mkdir -p "$work/bad/screen" "$work/bad/expr"
printf '// x\n#include "expr/tokens.h"\n' >"$work/bad/screen/input.cpp"
printf '  #  include "tests/harness.h"\n' >"$work/bad/expr/tokenizer.cpp"
if bash "$check" "$work/bad" 2>"$work/err"; then fail "an include up the layers passed"; fi
grep -q '^screen/input.cpp:2: screen includes expr/tokens.h' "$work/err" || fail "upward include not named: $(cat "$work/err")"
grep -q '^expr/tokenizer.cpp:1: includes tests/harness.h, which is in no layer' "$work/err" ||
  fail "include outside the layers not named: $(cat "$work/err")"
