#!/usr/bin/env bash
# Measures the web page: the size of its folder, and the time from navigation to the working
# screen (words=NOTITLE) on the canvas in headless Chromium, over RUNS loads (default 20) with
# the browser's cache off, so each load fetches and compiles the page anew.
#   bash tools/web_bench.sh          (builds the page first with tools/web.sh)
# The time is performance.now() at the page's first putImageData: milliseconds from the start of
# the navigation, as the page itself records it; the first frame is the complete working screen.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/web.sh >/dev/null
site="$PWD/build-web/site"
port="$(/usr/bin/python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')"
/usr/bin/python3 -m http.server "$port" --bind 127.0.0.1 --directory "$site" >/dev/null 2>&1 &
server=$!
trap 'kill "$server" 2>/dev/null; wait "$server" 2>/dev/null || true' EXIT
sleep 0.5
echo "| file | bytes |"
echo "|---|---|"
for f in "$site"/*; do echo "| $(basename "$f") | $(stat -c %s "$f") |"; done
echo "| all | $(du -cb "$site"/* | tail -1 | cut -f1) |"
RUNS="${RUNS:-20}" URL="http://127.0.0.1:$port/?words=NOTITLE&seed=0" PYTHONPATH="$PWD/tests/web" \
  /usr/bin/python3 - <<'PY'
import os, statistics, time
import cdp
runs, url = int(os.environ["RUNS"]), os.environ["URL"]
browser = cdp.Browser()
try:
    browser.call("Network.enable")
    browser.call("Network.setCacheDisabled", cacheDisabled=True)
    times = []
    for _ in range(runs + 2):
        browser.call("Page.navigate", url="about:blank")
        time.sleep(0.05)
        browser.call("Page.navigate", url=url)
        times.append(browser.wait_for("window.Module && Module.vx && Module.vx.firstFrameMs"))
    times = sorted(times[2:])  # two warm-up loads dropped
    print("\nnavigation to the working screen on the canvas, %d loads: median %.1f ms, min %.1f, max %.1f"
          % (runs, statistics.median(times), times[0], times[-1]))
finally:
    browser.close()
PY
