#!/usr/bin/env bash
# The browser tests: builds the page (tools/web.sh --checked: with the runtime's assertions, so that
# a suspend Asyncify was told cannot happen traps) and the desktop program, serves the page on
# 127.0.0.1 and runs tests/web/browser_test.py in headless Chromium against --headless screenshots.
#   bash tests/web/run.sh [DESKTOP_BINARY]     (default build/vexaplot, built if missing)
set -euo pipefail
cd "$(dirname "$0")/../.."
bash tools/web.sh --checked
desktop="${1:-$PWD/build/vexaplot}"
if [ ! -x "$desktop" ]; then
  cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
  cmake --build build -j"${JOBS:-6}" --target vexaplot
fi
site="$PWD/build-web-checked/site"

# A free port of 127.0.0.1 for the page's server.
port="$(/usr/bin/python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')"
/usr/bin/python3 -m http.server "$port" --bind 127.0.0.1 --directory "$site" >/dev/null 2>&1 &
server=$!
trap 'kill "$server" 2>/dev/null; wait "$server" 2>/dev/null || true' EXIT
for _ in $(seq 100); do
  /usr/bin/python3 -c "import urllib.request; urllib.request.urlopen('http://127.0.0.1:$port/')" 2>/dev/null && break
  sleep 0.05
done

VEXAPLOT_DESKTOP="$desktop" VEXAPLOT_SITE="$site" VEXAPLOT_URL="http://127.0.0.1:$port/" \
  /usr/bin/python3 -m unittest discover -v -s tests/web -p "*_test.py"
