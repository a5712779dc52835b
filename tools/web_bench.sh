#!/usr/bin/env bash
# Measures the web page: the size of its folder, and the time from navigation to the working
# screen (words=NOTITLE) on the canvas in headless Chromium against a blank page with one
# 640 x 480 canvas, loaded in turn in one browser (page, blank, page, blank ...) over RUNS pairs
# (default 20) with the browser's cache off, so each load fetches and compiles the page anew.
#   bash tools/web_bench.sh          (builds the page first with tools/web.sh)
# Both pages are timed alike, by a script the browser runs in each before the page's own: the
# first putImageData on a canvas, and the start of the frame that shows it (the next animation
# frame), in milliseconds from the start of the navigation. The page's first frame is its complete
# working screen; the blank page puts one 640 x 480 image from an inline script. The page is
# measured as a returning visitor has it, its service worker running (the first load, a first
# visit, is among the warm-ups); the blank page is on another origin, without one.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/web.sh >/dev/null
site="$PWD/build-web/site"
blank="$(mktemp -d)"
cat >"$blank/index.html" <<'HTML'
<!DOCTYPE html>
<html lang="en"><head><meta charset="utf-8"><title>blank</title><link rel="icon" href="data:,"></head>
<body><canvas id="screen" width="640" height="480"></canvas>
<script>
  document.getElementById('screen').getContext('2d', {alpha: false}).putImageData(new ImageData(640, 480), 0, 0);
</script></body></html>
HTML
free_port() { /usr/bin/python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])'; }
port="$(free_port)"
blank_port="$(free_port)"
/usr/bin/python3 -m http.server "$port" --bind 127.0.0.1 --directory "$site" >/dev/null 2>&1 &
server=$!
/usr/bin/python3 -m http.server "$blank_port" --bind 127.0.0.1 --directory "$blank" >/dev/null 2>&1 &
blank_server=$!
trap 'kill "$server" "$blank_server" 2>/dev/null; wait "$server" "$blank_server" 2>/dev/null || true; rm -rf "$blank"' EXIT
sleep 0.5
echo "| file | bytes |"
echo "|---|---|"
for f in "$site"/*; do echo "| $(basename "$f") | $(stat -c %s "$f") |"; done
echo "| all | $(du -cb "$site"/* | tail -1 | cut -f1) |"
RUNS="${RUNS:-20}" URL="http://127.0.0.1:$port/?words=NOTITLE&seed=0" BLANK="http://127.0.0.1:$blank_port/" \
  PYTHONPATH="$PWD/tests/web" /usr/bin/python3 - <<'PY'
import os, statistics, time
import cdp
runs, url, blank = int(os.environ["RUNS"]), os.environ["URL"], os.environ["BLANK"]
Target = 2.0  # the page's median at most this many times the blank page's
browser = cdp.Browser()
try:
    browser.call("Network.enable")
    browser.call("Network.setCacheDisabled", cacheDisabled=True)
    browser.call("Page.addScriptToEvaluateOnNewDocument", source="""
      (function() {
        var put = CanvasRenderingContext2D.prototype.putImageData;
        CanvasRenderingContext2D.prototype.putImageData = function() {
          put.apply(this, arguments);
          if (window.benchPut !== undefined) return;
          window.benchPut = performance.now();
          requestAnimationFrame(function() { window.benchShown = [window.benchPut, performance.now()]; });
        };
      })();""")

    def load(address):
        browser.call("Page.navigate", url="about:blank")
        time.sleep(0.05)
        browser.call("Page.navigate", url=address)
        return browser.wait_for("window.benchShown")

    page, plain = [], []
    for _ in range(runs + 2):
        page.append(load(url))
        worker = browser.evaluate("navigator.serviceWorker.controller ? 'running' : 'none'")
        plain.append(load(blank))
    page, plain = page[2:], plain[2:]  # two warm-up pairs dropped (the first visit among them)
    print("\nnavigation to the first frame, %d pairs (the page's service worker: %s):" % (runs, worker))
    for name, times in (("page (working screen)", page), ("blank page, one canvas", plain)):
        for step, what in ((0, "putImageData"), (1, "frame shown")):
            t = sorted(x[step] for x in times)
            print("  %-24s %-13s median %6.1f ms, min %6.1f, max %6.1f"
                  % (name, what, statistics.median(t), t[0], t[-1]))
    for step, what in ((0, "putImageData"), (1, "frame shown")):
        ratios = sorted(a[step] / b[step] for a, b in zip(page, plain))
        ratio = statistics.median(a[step] for a in page) / statistics.median(b[step] for b in plain)
        print("  %-13s ratio of the medians %.2f (pair by pair: median %.2f, min %.2f, max %.2f)"
              % (what, ratio, statistics.median(ratios), ratios[0], ratios[-1]))
    shown = statistics.median(a[1] for a in page) / statistics.median(b[1] for b in plain)
    print("  target: the frame shown at most %.1f times the blank page's: %s" % (Target, "met" if shown <= Target else "NOT met"))
finally:
    browser.close()
PY
