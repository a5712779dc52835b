#!/usr/bin/env bash
# Builds VEXAPLOT for the browser into build-web/site (index.html, ui.js, vexaplot.js,
# vexaplot.wasm, manifest.webmanifest, sw.js, the icons):
#   bash tools/web.sh [--serve] [--checked]
#     --serve    then serves it at http://127.0.0.1:8080/
#     --checked  builds the page with the runtime's assertions into build-web-checked/site: a
#                suspend under a function Asyncify left alone traps there (the browser tests use it)
# The font tables and the icons come from a host build; only the program is cross-compiled.
set -euo pipefail
cd "$(dirname "$0")/.."
serve=0
checked=OFF
out="$PWD/build-web"
for arg in "$@"; do
  case "$arg" in
    --serve) serve=1 ;;
    --checked) checked=ON; out="$PWD/build-web-checked" ;;
    *) echo "usage: bash tools/web.sh [--serve] [--checked]" >&2; exit 2 ;;
  esac
done
bash tools/setup.sh run web
jobs="${JOBS:-6}"
# emcc finds its JavaScript optimiser's acorn among Debian's Node modules.
export NODE_PATH="${NODE_PATH:+$NODE_PATH:}/usr/share/nodejs"
# The system's prebuilt libraries are used where the cache may be written; else a cache of our own.
if [ ! -w /usr/share/emscripten/cache ]; then export EM_CACHE="$out/emcache"; fi

cmake -S . -B "$out/host" -DCMAKE_BUILD_TYPE=Release -DVEXAPLOT_TESTS=OFF >/dev/null
cmake --build "$out/host" --target fontgen vexaplot_icons -j"$jobs"
emcmake cmake -S . -B "$out/wasm" -DCMAKE_BUILD_TYPE=Release \
  -DVEXAPLOT_HOST_FONTGEN="$out/host/fontgen" -DVEXAPLOT_HOST_ICONS="$out/host/icons" \
  -DVEXAPLOT_SITE_DIR="$out/site" -DVEXAPLOT_WEB_CHECKED="$checked" >/dev/null
cmake --build "$out/wasm" -j"$jobs"
echo "web page: $out/site ($(du -cb "$out"/site/* | tail -1 | cut -f1) bytes)"

if [ "$serve" -eq 1 ]; then
  echo "serving at http://127.0.0.1:8080/ (Ctrl+C stops)"
  exec /usr/bin/python3 -m http.server 8080 --bind 127.0.0.1 --directory "$out/site"
fi
