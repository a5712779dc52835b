#!/usr/bin/env bash
# Measures the web page: the size of its folder, and the time from navigation to the working
# screen (words=NOTITLE) on the canvas in headless Chromium against a blank page with one
# 640 x 480 canvas, loaded in turn in one browser (page, blank, page, blank ...) over RUNS pairs
# (default 20) with the browser's cache off, so each load fetches and compiles the page anew, and
# DevTools' Runtime domain off, as no visitor's browser has it.
#   bash tools/web_bench.sh [DESKTOP_BINARY]    (builds the page first with tools/web.sh,
#                                               or measures SITE=folder as it is)
# Both pages are timed alike, by a script the browser runs in each before the page's own: the
# first putImageData on a canvas, and the start of the frame that shows it (the next animation
# frame), in milliseconds from the start of the navigation. The page's first frame is its complete
# working screen (checked: the canvas that frame shows, one image put, is the canvas at the
# program's first key wait);
# the blank page puts one 640 x 480 image from an inline script. The page is
# measured as a returning visitor has it, its service worker running (the first load, a first
# visit, is among the warm-ups); the blank page is on another origin, without one.
# VS=folder loads another built page (an earlier build) in the same turns, page, blank, VS page,
# each on its own origin, and gives its figures beside them.
# Then key-script work in the page (keys=, dump=1) against the same scripts in the desktop
# program's --headless mode (DESKTOP_BINARY, default build/vexaplot). The work is timed in the
# page from the program's start (the runtime's last preRun) to its first key wait (the body's
# data-state turning idle), and on the desktop as the whole process's wall time; on both sides
# the same figure for the script " " alone is subtracted, so that what is left is the script's
# own work. Each script runs WORK_RUNS times (default 5) on each side, in turn, and the medians
# are compared; the page's last screen must equal the desktop's, pixel for pixel.
set -euo pipefail
cd "$(dirname "$0")/.."
# SITE names another built folder to measure (a variant of the build); else the page is built.
if [ -n "${SITE:-}" ]; then site="$(realpath "$SITE")"; else bash tools/web.sh >/dev/null; site="$PWD/build-web/site"; fi
desktop="$(realpath -m "${1:-$PWD/build/vexaplot}")"
[ -x "$desktop" ] || { echo "web_bench: no desktop program at $desktop (build it first)" >&2; exit 2; }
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
servers=("$server" "$blank_server")
vs_url=""
if [ -n "${VS:-}" ]; then
  vs_port="$(free_port)"
  /usr/bin/python3 -m http.server "$vs_port" --bind 127.0.0.1 --directory "$(realpath "$VS")" >/dev/null 2>&1 &
  servers+=("$!")
  vs_url="http://127.0.0.1:$vs_port/?words=NOTITLE&seed=0"
fi
trap 'kill "${servers[@]}" 2>/dev/null; wait "${servers[@]}" 2>/dev/null || true; rm -rf "$blank"' EXIT
sleep 0.5
echo "| file | bytes |"
echo "|---|---|"
for f in "$site"/*; do echo "| $(basename "$f") | $(stat -c %s "$f") |"; done
echo "| all | $(du -cb "$site"/* | tail -1 | cut -f1) |"
RUNS="${RUNS:-20}" URL="http://127.0.0.1:$port/?words=NOTITLE&seed=0" BLANK="http://127.0.0.1:$blank_port/" \
  VS_URL="$vs_url" PYTHONPATH="$PWD/tests/web" /usr/bin/python3 - <<'PY'
import os, statistics, time
import cdp
runs, url, blank, vs = int(os.environ["RUNS"]), os.environ["URL"], os.environ["BLANK"], os.environ["VS_URL"]
Target = 2.0  # the page's median at most this many times the blank page's
browser = cdp.Browser()
try:
    # DevTools' Runtime domain has V8 record a full stack, with source positions, for each
    # Error a page makes; a visitor's browser does not. The runtime's file system makes them as
    # it starts and the blank page makes none, so with the domain on the page alone is timed
    # with that cost. The timing needs only Runtime.evaluate, which works with the domain off.
    browser.call("Runtime.disable")
    browser.call("Network.enable")
    browser.call("Network.setCacheDisabled", cacheDisabled=True)
    browser.call("Page.addScriptToEvaluateOnNewDocument", source="""
      (function() {
        var put = CanvasRenderingContext2D.prototype.putImageData;
        CanvasRenderingContext2D.prototype.putImageData = function() {
          put.apply(this, arguments);
          window.benchPuts = (window.benchPuts || 0) + 1;
          if (window.benchPut !== undefined) return;
          window.benchPut = performance.now();
          // After the time, the canvas that frame shows, when one image had been put by then.
          var canvas = this.canvas;
          requestAnimationFrame(function() {
            window.benchShown = [window.benchPut, performance.now()];
            window.benchShownCanvas = window.benchPuts === 1 ? canvas.toDataURL() : '';
          });
        };
      })();""")

    def load(address, page=True):
        browser.call("Page.navigate", url="about:blank")
        time.sleep(0.05)
        browser.call("Page.navigate", url=address)
        shown = browser.wait_for("window.benchShown")
        # The page's first frame shown must be its working screen as at its first key wait.
        if page:
            browser.wait_for("document.body.dataset.state === 'idle'")
            if not browser.evaluate("window.benchShownCanvas === document.getElementById('screen').toDataURL()"):
                raise SystemExit("web_bench: the first frame shown was not the working screen at the first key wait")
        return shown

    page, plain, other = [], [], []
    for _ in range(runs + 2):
        page.append(load(url))
        worker = browser.evaluate("navigator.serviceWorker.controller ? 'running' : 'none'")
        plain.append(load(blank, page=False))
        if vs: other.append(load(vs))
    page, plain, other = page[2:], plain[2:], other[2:]  # two warm-up turns dropped (the first visits among them)
    print("\nnavigation to the first frame, %d turns (the page's service worker: %s):" % (runs, worker))
    pages = (("page (working screen)", page), ("blank page, one canvas", plain))
    if vs: pages += (("VS page (working screen)", other),)
    for name, times in pages:
        for step, what in ((0, "putImageData"), (1, "frame shown")):
            t = sorted(x[step] for x in times)
            print("  %-24s %-13s median %6.1f ms, min %6.1f, max %6.1f"
                  % (name, what, statistics.median(t), t[0], t[-1]))
    for step, what in ((0, "putImageData"), (1, "frame shown")):
        ratios = sorted(a[step] / b[step] for a, b in zip(page, plain))
        ratio = statistics.median(a[step] for a in page) / statistics.median(b[step] for b in plain)
        print("  %-13s ratio of the medians %.2f (pair by pair: median %.2f, min %.2f, max %.2f)"
              % (what, ratio, statistics.median(ratios), ratios[0], ratios[-1]))
    if vs:
        ratios = sorted(a[1] / b[1] for a, b in zip(other, plain))
        print("  VS page, frame shown: ratio of the medians %.2f (pair by pair: median %.2f); page / VS page %.2f"
              % (statistics.median(a[1] for a in other) / statistics.median(b[1] for b in plain),
                 statistics.median(ratios), statistics.median(a[1] for a in page) / statistics.median(a[1] for a in other)))
    shown = statistics.median(a[1] for a in page) / statistics.median(b[1] for b in plain)
    print("  target: the frame shown at most %.1f times the blank page's: %s" % (Target, "met" if shown <= Target else "NOT met"))
finally:
    browser.close()
PY

# Key-script work, in a browser of its own with its cache on.
WORK_RUNS="${WORK_RUNS:-5}" DESKTOP="$desktop" URL="http://127.0.0.1:$port/" PYTHONPATH="$PWD/tests/web" \
  /usr/bin/python3 - <<'PY'
import base64, os, statistics, struct, subprocess, tempfile, time, urllib.parse, zlib
import cdp
browser = cdp.Browser()
try:
    # Key-script work. The page's own script assigns window.Module; this one, run first in each
    # new document, adds a last preRun that marks the program's start, and marks its first key
    # wait or its end.
    browser.call("Page.addScriptToEvaluateOnNewDocument", source="""
      Object.defineProperty(window, 'Module', {configurable: true, set: function(module) {
        Object.defineProperty(window, 'Module', {value: module, writable: true, configurable: true});
        (module.preRun = module.preRun || []).push(function() { window.vxStartMs = performance.now(); });
      }});
      new MutationObserver(function() {
        var state = document.body && document.body.dataset.state;
        if (!window.vxIdleMs && (state === 'idle' || state === 'ended')) window.vxIdleMs = performance.now();
      }).observe(document, {subtree: true, attributes: true, attributeFilter: ['data-state']});""")
    base = os.environ["URL"]
    longest = "1X" * 23
    seven = "".join(line + "\n" for line in ["X^2-4", "SIN(X)*5", "2X^3-X", "ABS(X)-3", "SQRT(X)", "-X^2+8", "EXP(X/4)"])
    scripts = [
        ("W A x 500 over seven equations", " " + seven + "W\nA" * 500),
        ("seven 91-token lines, W A x 100", " " + (longest + "\n") * 7 + "W\nA" * 100),
        ("700 typed equations", " " + "SIN(X)*5\n" * 700),
    ]
    work = int(os.environ["WORK_RUNS"])
    shot = os.path.join(tempfile.mkdtemp(prefix="vexaplot-bench-"), "desktop.png")

    def page_ms(keys):
        browser.call("Page.navigate", url="about:blank")
        time.sleep(0.05)
        browser.call("Page.navigate", url=base + "?words=NOTITLE&seed=0&dump=1&keys=" + urllib.parse.quote(keys))
        browser.wait_for("window.vxIdleMs && window.vxStartMs", timeout=120)
        return browser.evaluate("window.vxIdleMs - window.vxStartMs")

    def desktop_ms(keys, screenshot=None):
        started = time.perf_counter()
        subprocess.run([os.environ["DESKTOP"], "NOTITLE", "--headless", "--seed", "0", "--keys", keys]
                       + (["--screenshot", screenshot] if screenshot else []), check=True,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        return (time.perf_counter() - started) * 1000

    def pixels(png):
        # The decoded RGB rows, so that encoders' choices do not matter.
        pos, idat, palette = 8, b"", b""
        while pos < len(png):
            length, kind = struct.unpack(">I4s", png[pos:pos + 8])
            body = png[pos + 8:pos + 8 + length]
            if kind == b"IHDR":
                width, height, depth, colour = struct.unpack(">IIBB", body[:10])
            elif kind == b"PLTE":
                palette = body
            elif kind == b"IDAT":
                idat += body
            pos += 12 + length
        raw = zlib.decompress(idat)
        channels = {0: 1, 2: 3, 3: 1, 4: 2, 6: 4}[colour]
        bpp = max(1, channels * depth // 8)
        stride = (width * channels * depth + 7) // 8
        previous, rows = bytearray(stride), []
        for y in range(height):
            kind, line = raw[y * (stride + 1)], bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
            for x in range(stride):
                a = line[x - bpp] if x >= bpp else 0
                b, c = previous[x], (previous[x - bpp] if x >= bpp else 0)
                if kind == 1: line[x] = (line[x] + a) & 255
                elif kind == 2: line[x] = (line[x] + b) & 255
                elif kind == 3: line[x] = (line[x] + (a + b) // 2) & 255
                elif kind == 4:
                    p = a + b - c
                    pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                    line[x] = (line[x] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
            rows.append(bytes(line))
            previous = line
        out = bytearray()
        for line in rows:
            if colour == 3:
                for byte in line:
                    for index in ((byte >> 4, byte & 15) if depth == 4 else (byte,)):
                        out += palette[3 * index:3 * index + 3]
            else:
                for x in range(width):
                    out += line[x * channels:x * channels + 3]
        return bytes(out)

    print("\n| key script | page | desktop --headless | page / desktop |")
    print("|---|---|---|---|")
    empty_page = statistics.median(page_ms(" ") for _ in range(work))
    empty_desktop = statistics.median(desktop_ms(" ") for _ in range(work))
    for name, keys in scripts:
        on_page, on_desktop = [], []
        for _ in range(work):
            on_page.append(page_ms(keys))
            on_desktop.append(desktop_ms(keys))
        desktop_ms(keys, shot)
        with open(shot, "rb") as f:
            same = pixels(base64.b64decode(browser.evaluate(
                "document.getElementById('vexaplot-dump').textContent").split(",", 1)[1])) == pixels(f.read())
        page, desktop = statistics.median(on_page) - empty_page, statistics.median(on_desktop) - empty_desktop
        print("| %s | %.1f ms | %.1f ms | %.2f%s |" % (name, page, desktop, page / desktop,
                                                     "" if same else " (screens differ!)"))
        if not same:
            raise SystemExit("web_bench: the page's screen differs from the desktop's for " + name)
    print("\n(the script \" \" alone: page %.1f ms, desktop %.1f ms, subtracted above)" % (empty_page, empty_desktop))
finally:
    browser.close()
PY
