"""The page for phones, touch, keyboard-only and offline use, in headless Chromium: the screen's fit
under phone emulation, the keypad and the system keyboard against --headless screenshots, Tab out
of the screen, every control by keyboard, the zoom after a change of screen, the service worker."""
import base64
import json
import os
import shutil
import socket
import subprocess
import tempfile
import time
import unittest
import urllib.request

import browser_test as shared
import cdp

PHONE_PORTRAIT = {"width": 390, "height": 844, "deviceScaleFactor": 3, "mobile": True}
PHONE_LANDSCAPE = {"width": 844, "height": 390, "deviceScaleFactor": 3, "mobile": True}
# A whole zoom here fills 320 of 360 CSS px, 89 % of the width: scaled. And the narrowest phones.
PHONE_SMALL = {"width": 360, "height": 640, "deviceScaleFactor": 2, "mobile": True}
PHONE_NARROW = {"width": 320, "height": 568, "deviceScaleFactor": 2, "mobile": True}
# At ratio 2.625 a size layout holds exactly comes every 32 CSS px: 352 of 393 with the page's padding.
PHONE_COARSE_STEPS = {"width": 393, "height": 873, "deviceScaleFactor": 2.625, "mobile": True}
DESKTOP = {"width": 1400, "height": 1100, "deviceScaleFactor": 1, "mobile": False}
KeypadMinimum = 40  # CSS px each way of a keypad button


def run_desktop_beeps(keys):
    """The desktop program's --headless screenshot for keys and the number of its beeps."""
    directory = tempfile.mkdtemp(prefix="vexaplot-web-")
    trace = os.path.join(directory, "trace.txt")
    shot = os.path.join(directory, "shot.png")
    run = subprocess.run([shared.DESKTOP, "NOTITLE", "--headless", "--seed", "0", "--keys", keys, "--trace", trace,
                          "--screenshot", shot], cwd=directory, capture_output=True, timeout=60)
    assert run.returncode == 0, run.stderr
    with open(shot, "rb") as f:
        png = f.read()
    with open(trace) as f:
        beeps = sum(1 for line in f if line.strip() == "beep")
    shutil.rmtree(directory)
    return png, beeps


def box(page, selector):
    return page.evaluate("(() => { const r = document.querySelector(%r).getBoundingClientRect();"
                         " return {left: r.left, top: r.top, right: r.right, bottom: r.bottom,"
                         " width: r.width, height: r.height}; })()" % selector)


def viewport(page):
    return page.evaluate("[visualViewport.width, visualViewport.height, devicePixelRatio]")


def hint(page):
    """The page's own part of the status line, after the program's (the readout or a note)."""
    return page.evaluate("document.getElementById('statushint').textContent")


def active_id(page):
    return page.evaluate("document.activeElement ? document.activeElement.id : ''")


def count_keys(page):
    """From now on window.keysSeen counts the key presses that reach the screen."""
    page.evaluate("window.keysSeen = 0; document.getElementById('screen')"
                  ".addEventListener('keydown', () => window.keysSeen++)")


def tap(page, x, y):
    page.call("Input.dispatchTouchEvent", type="touchStart", touchPoints=[{"x": x, "y": y}])
    page.call("Input.dispatchTouchEvent", type="touchEnd", touchPoints=[])


def tap_element(page, expression):
    """Taps the middle of the element expression names (scrolled into view first)."""
    r = page.evaluate("(() => { const e = %s; e.scrollIntoView({block: 'nearest'}); const r = e.getBoundingClientRect();"
                      " return [r.left + r.width / 2, r.top + r.height / 2]; })()" % expression)
    tap(page, r[0], r[1])


def keypad_button(label):
    return "Array.from(document.querySelectorAll('#keypad button')).find(b => b.textContent === %r)" % label


def press_enter(page):
    """Enter as a real keyboard sends it (with its character, which activates a button)."""
    common = {"key": "Enter", "code": "Enter", "windowsVirtualKeyCode": 13}
    page.call("Input.dispatchKeyEvent", type="keyDown", text="\r", **common)
    page.call("Input.dispatchKeyEvent", type="keyUp", **common)


def first_shown_size(page, url):
    """Opens url; gives the screen's size in the frame that first showed the program's picture (read
    once that frame is drawn) and its size once the program waits for a key."""
    hook = page.call("Page.addScriptToEvaluateOnNewDocument", source="""
      (function() {
        var put = CanvasRenderingContext2D.prototype.putImageData;
        CanvasRenderingContext2D.prototype.putImageData = function() {
          put.apply(this, arguments);
          if (window.firstShown !== undefined) return;
          var canvas = this.canvas;
          window.firstShown = null;
          requestAnimationFrame(function() {
            setTimeout(function() {
              var r = canvas.getBoundingClientRect();
              window.firstShown = [r.width, r.height];
            }, 0);
          });
        };
      })();""")["identifier"]
    try:
        page.open(url)
        first = page.wait_for("window.firstShown", 10)
    finally:
        page.call("Page.removeScriptToEvaluateOnNewDocument", identifier=hook)
    r = box(page, "#screen")
    return first, [r["width"], r["height"]]


class PhoneCase(shared.BrowserCase):
    def setUp(self):
        self.browser.call("Emulation.setTouchEmulationEnabled", enabled=True, maxTouchPoints=5)
        self.browser.call("Emulation.setDeviceMetricsOverride", **PHONE_PORTRAIT)

    def tearDown(self):
        self.browser.call("Emulation.setTouchEmulationEnabled", enabled=False)
        self.browser.call("Emulation.clearDeviceMetricsOverride")


class Phone(PhoneCase):
    def test_screen_fits_the_viewport_and_fills_a_portrait_width(self):
        self.browser.open(shared.page_url(keys=" X^2-4\n"))
        for metrics in (PHONE_PORTRAIT, PHONE_LANDSCAPE, PHONE_SMALL, PHONE_NARROW, PHONE_COARSE_STEPS, PHONE_PORTRAIT):
            with self.subTest(metrics=(metrics["width"], metrics["height"])):
                self.browser.call("Emulation.setDeviceMetricsOverride", **metrics)
                width, height, ratio = metrics["width"], metrics["height"], metrics["deviceScaleFactor"]
                # The turn settles in a few frames: the page at scale 1, the screen inside.
                self.browser.evaluate("new Promise(r => requestAnimationFrame(() => requestAnimationFrame(r)))",
                                      await_promise=True)
                self.browser.wait_for("visualViewport.width === %d && visualViewport.height === %d && "
                                      "visualViewport.scale === 1 && (() => { const r = document"
                                      ".getElementById('screen').getBoundingClientRect(); return r.right <= %d &&"
                                      " r.bottom <= %d; })()" % (width, height, width, height), 5)
                self.assertEqual(viewport(self.browser)[2], ratio)
                screen = box(self.browser, "#screen")
                self.assertGreaterEqual(screen["left"], 0)
                self.assertGreaterEqual(screen["top"], 0)
                self.assertAlmostEqual(screen["width"] * 3 / 4, screen["height"], delta=0.05)
                self.assertLessEqual(box(self.browser, "#statusline")["right"], width)
                if height > width:
                    # A whole zoom would be 213 CSS px (320 at 360): scaled to the width instead, and said so.
                    self.assertGreaterEqual(screen["width"], 0.9 * width)
                    self.assertEqual(hint(self.browser), "   scaled")
                    # Whole device pixels, four by three.
                    self.assertAlmostEqual(screen["width"] * ratio, round(screen["width"] * ratio), delta=0.01)
                    self.assertEqual(round(screen["width"] * ratio) * 3, round(screen["height"] * ratio) * 4)
                else:
                    # Landscape keeps a whole zoom of device pixels (2 at ratio 3), the keypad beside.
                    self.assertAlmostEqual(screen["width"] * ratio, 640 * 2, delta=0.5)
                    self.assertEqual(hint(self.browser), "")
                    self.assertGreaterEqual(box(self.browser, "#keypad")["left"], screen["right"])
        # The keypad is there for the coarse pointer; in portrait it is under the screen.
        self.assertTrue(self.browser.evaluate("!document.getElementById('keypad').hidden"))
        self.assertGreaterEqual(box(self.browser, "#keypad")["top"], box(self.browser, "#screen")["bottom"])
        sizes = self.browser.evaluate("Array.from(document.querySelectorAll('#keypad button'))"
                                      ".map(b => [b.textContent, b.offsetWidth, b.offsetHeight])")
        for label, w, h in sizes:
            self.assertGreaterEqual(min(w, h), KeypadMinimum, label)

    def test_on_its_side_with_the_keypad_hidden_the_controls_go_beside_a_larger_screen(self):
        # Under the screen they would leave it zoom 1, 213 CSS px of 844; beside it, zoom 2.
        self.browser.call("Emulation.setDeviceMetricsOverride", **PHONE_LANDSCAPE)
        self.browser.open(shared.page_url())
        self.browser.evaluate("document.getElementById('keys').click()")
        self.browser.wait_for("document.getElementById('keypad').hidden", 5)
        self.browser.evaluate("new Promise(r => requestAnimationFrame(() => requestAnimationFrame(r)))",
                              await_promise=True)
        screen, controls = box(self.browser, "#screen"), box(self.browser, "#controls")
        self.assertAlmostEqual(screen["width"] * PHONE_LANDSCAPE["deviceScaleFactor"], 640 * 2, delta=0.5)
        self.assertGreaterEqual(controls["left"], screen["right"])
        self.assertLessEqual(controls["right"], PHONE_LANDSCAPE["width"])
        self.assertLessEqual(screen["bottom"], PHONE_LANDSCAPE["height"])

    def test_the_keypad_beside_the_screen_leaves_it_a_whole_zoom(self):
        # Phones on their side, and a desktop window with the keypad asked for: a whole zoom fits
        # with three columns of keys beside it, and the screen must keep it, not be scaled down.
        for metrics, press_keys in (({"width": 667, "height": 375, "deviceScaleFactor": 2, "mobile": True}, False),
                                    ({"width": 640, "height": 360, "deviceScaleFactor": 2, "mobile": True}, False),
                                    ({"width": 568, "height": 320, "deviceScaleFactor": 2, "mobile": True}, False),
                                    ({"width": 900, "height": 700, "deviceScaleFactor": 1, "mobile": False}, True)):
            with self.subTest(metrics=metrics):
                self.browser.call("Emulation.setDeviceMetricsOverride", **metrics)
                self.browser.call("Emulation.setTouchEmulationEnabled", enabled=not press_keys, maxTouchPoints=5)
                self.browser.open(shared.page_url())
                if press_keys:
                    self.browser.evaluate("document.getElementById('keys').click()")
                self.browser.wait_for("!document.getElementById('keypad').hidden", 5)
                self.browser.evaluate("new Promise(r => requestAnimationFrame(() => requestAnimationFrame(r)))",
                                      await_promise=True)
                screen, keypad = box(self.browser, "#screen"), box(self.browser, "#keypad")
                self.assertAlmostEqual(screen["width"] * metrics["deviceScaleFactor"], 640, delta=0.5)
                self.assertNotIn("scaled", hint(self.browser))
                self.assertGreaterEqual(keypad["left"], screen["right"])
                self.assertLessEqual(keypad["right"], metrics["width"])
                self.assertLessEqual(screen["bottom"], metrics["height"])
                # The scrolling column keeps room for the focus ring (2 px, 2 px off) of its edge keys.
                controls = box(self.browser, "#controls")
                self.assertGreaterEqual(keypad["left"] - controls["left"], 4)
                self.assertGreaterEqual(controls["right"] - keypad["right"], 4)

    def test_a_pinch_zoom_magnifies_the_screen_it_does_not_refit_it(self):
        self.browser.open(shared.page_url())
        before = box(self.browser, "#screen")["width"]
        self.browser.call("Emulation.setPageScaleFactor", pageScaleFactor=2)
        try:
            self.browser.wait_for("visualViewport.scale === 2", 5)
            self.browser.evaluate("new Promise(r => requestAnimationFrame(() => requestAnimationFrame(r)))",
                                  await_promise=True)
            self.assertEqual(box(self.browser, "#screen")["width"], before)
        finally:
            self.browser.call("Emulation.setPageScaleFactor", pageScaleFactor=1)

    def test_scaled_screen_is_sampled_never_smoothed(self):
        # Each screen pixel is one or two whole device pixels wide at 373 CSS px and ratio 3; the
        # middle of each is the screen pixel itself, and no colour other than the screen's appears.
        self.browser.open(shared.page_url(keys=" I\n1X\nI\n2X^2-4\nS\n"))
        screen = box(self.browser, "#screen")
        shot = base64.b64decode(self.browser.call("Page.captureScreenshot", format="png")["data"])
        device_width = round(screen["width"] * 3)
        self.assertLess(device_width, 640 * 2)
        self.assertGreater(device_width, 640)
        with tempfile.TemporaryDirectory() as d:
            page, canvas, middles = (os.path.join(d, n) for n in ("page.png", "canvas.png", "middles.png"))
            with open(page, "wb") as f:
                f.write(shot)
            with open(canvas, "wb") as f:
                f.write(self.browser.canvas_png())
            crop = "%dx%d+%d+%d" % (device_width, device_width * 3 // 4, round(screen["left"] * 3), round(screen["top"] * 3))
            subprocess.run(["convert", page, "-crop", crop, "+repage", page], check=True)
            colours_page = subprocess.run(["identify", "-format", "%k", page], capture_output=True, text=True).stdout
            # The device pixel at the middle of each screen pixel (what -sample takes).
            subprocess.run(["convert", page, "-sample", "640x480!", middles], check=True)
            with open(middles, "rb") as f:
                self.assertEqual(shared.differing_pixels(f.read(), self.browser.canvas_png()), 0)
            colours_canvas = subprocess.run(["identify", "-format", "%k", canvas], capture_output=True, text=True).stdout
            self.assertEqual(int(colours_page), int(colours_canvas))

    def test_keypad_taps_type_as_the_keys(self):
        # The welcome's key, an equation with a refused function key and a correction in it, a
        # second one, a cursor key at the command prompt: screen and beeps as the keys give them.
        taps = ["Space", "X", "^", "2", "-", "4", "F1", "Enter", "S", "I", "N", "(", "X", ")", "*", "3", "Bksp",
                "5", "Enter", "\u2191", "Esc"]
        script = " x^2-4{F1}\nsin(x)*3{BS}5\n{UP}{ESC}"
        self.browser.open(shared.page_url())
        count_keys(self.browser)
        beeps_before = self.browser.evaluate("Module.vx.beeps")
        self.assertEqual(self.browser.evaluate("Module.vx.tonesPlayed"), 0)
        for label in taps:
            tap_element(self.browser, keypad_button(label))
        self.browser.wait_for("window.keysSeen === %d" % len(taps))
        self.browser.wait_idle()
        want, beeps = run_desktop_beeps(script)
        self.assertSameScreen(self.browser.canvas_png(), want)
        self.assertEqual(self.browser.evaluate("Module.vx.beeps") - beeps_before, beeps)
        self.assertGreater(beeps, 0)
        # The taps count as the user's gesture: the beeps sound through Web Audio.
        self.assertEqual(self.browser.evaluate("Module.vx.tonesPlayed"), beeps)
        # The taps left the focus on the screen.
        self.assertEqual(active_id(self.browser), "screen")

    def test_system_keyboard_types_into_the_screen(self):
        self.browser.open(shared.page_url())
        tap_element(self.browser, "document.getElementById('type')")
        self.browser.wait_for("document.activeElement.id === 'typing'", 5)
        self.assertEqual(hint(self.browser), "   scaled")
        self.browser.call("Input.insertText", text=" x^2-4")
        press_enter(self.browser)
        # A committed composition (a word typed with suggestions) is typed once.
        self.browser.call("Input.imeSetComposition", text="co", selectionStart=2, selectionEnd=2)
        self.browser.call("Input.imeSetComposition", text="cos", selectionStart=3, selectionEnd=3)
        self.browser.call("Input.insertText", text="cos")
        self.browser.call("Input.insertText", text="(X)#")
        self.browser.press("Backspace")
        self.browser.wait_idle()
        self.assertEqual(self.browser.evaluate("document.getElementById('typing').value"), "")
        want, beeps = run_desktop_beeps(" x^2-4\ncos(X)#{BS}")
        self.assertSameScreen(self.browser.canvas_png(), want)
        self.assertEqual(self.browser.evaluate("Module.vx.beeps"), beeps)


    def test_paste_and_ctrl_keys_in_the_text_input_act_as_on_the_screen(self):
        shared.grant_clipboard(self.browser)
        self.browser.open(shared.page_url(keys=" "))
        tap_element(self.browser, "document.getElementById('type')")
        self.browser.wait_for("document.activeElement.id === 'typing'", 5)
        self.browser.evaluate("navigator.clipboard.writeText('x^2-4#\\nJUNK')", await_promise=True)
        for name, extra in (("rawKeyDown", {"commands": ["paste"]}), ("keyUp", {})):
            self.browser.call("Input.dispatchKeyEvent", type=name, key="v", code="KeyV", windowsVirtualKeyCode=86,
                              modifiers=2, **extra)
        self.browser.ctrl("h")  # Backspace
        self.browser.wait_idle()
        want, beeps = run_desktop_beeps(" x^2-4#{BS}")
        self.assertSameScreen(self.browser.canvas_png(), want)
        self.assertEqual(self.browser.evaluate("Module.vx.beeps"), beeps)
        self.browser.evaluate("navigator.clipboard.writeText('other')", await_promise=True)
        for name, extra in (("rawKeyDown", {"commands": ["copy"]}), ("keyUp", {})):
            self.browser.call("Input.dispatchKeyEvent", type=name, key="c", code="KeyC", windowsVirtualKeyCode=67,
                              modifiers=2, **extra)
        self.assertEqual(self.browser.evaluate("navigator.clipboard.readText()", await_promise=True), "X^2-")

    def test_hidden_keypad_leaves_a_hint(self):
        self.browser.open(shared.page_url())
        tap_element(self.browser, "document.getElementById('keys')")
        self.browser.wait_for("document.getElementById('keypad').hidden", 5)
        self.assertEqual(hint(self.browser), "   scaled   tap Keys or Type to type")
        tap_element(self.browser, "document.getElementById('keys')")
        self.browser.wait_for("!document.getElementById('keypad').hidden", 5)
        self.assertEqual(hint(self.browser), "   scaled")


class Keyboard(shared.BrowserCase):
    def setUp(self):
        self.browser.call("Emulation.setDeviceMetricsOverride", **DESKTOP)
        self.browser.open(shared.page_url(keys=" X^2\n"))

    def tearDown(self):
        self.browser.call("Emulation.clearDeviceMetricsOverride")

    def test_the_first_frame_shows_the_screen_at_its_fitted_size(self):
        # Zoom 2 in this window, from the first frame that shows the program's screen on.
        self.assertEqual(first_shown_size(self.browser, shared.page_url()), ([1280, 960], [1280, 960]))

    def test_tab_and_shift_tab_leave_the_screen(self):
        count_keys(self.browser)
        self.assertEqual(active_id(self.browser), "screen")
        self.assertEqual(hint(self.browser), "")
        self.browser.press("Tab")
        self.assertNotEqual(active_id(self.browser), "screen")
        # The status line says how to get back; a click on the screen gives it the keys again.
        self.assertEqual(hint(self.browser), "   click the screen or Tab to it to type")
        self.browser.evaluate("document.getElementById('screen').focus()")
        self.browser.press("Tab", modifiers=8)
        self.assertNotEqual(active_id(self.browser), "screen")
        # Neither Tab reached the program: no key taken, no beep, the same screen.
        self.assertEqual(self.browser.evaluate("[window.keysSeen, document.body.dataset.state]"), [0, "idle"])
        self.assertEqual(self.browser.evaluate("Module.vx.beeps"), 0)
        self.assertSameScreen(self.browser.canvas_png(), shared.run_desktop(keys=" X^2\n")[0])

    def test_every_control_is_a_focusable_button_with_a_visible_ring(self):
        self.browser.evaluate("document.getElementById('screen').focus()")
        seen = []
        for _ in range(6):
            self.browser.press("Tab")
            seen.append(self.browser.evaluate("(() => { const e = document.activeElement;"
                                              " const s = getComputedStyle(e); return [e.id, e.tagName,"
                                              " s.outlineStyle, s.outlineWidth]; })()"))
        self.assertEqual([s[0] for s in seen], ["files", "download", "uploadbutton", "link", "keys", "type"])
        for element, tag, style, width in seen:
            with self.subTest(element):
                self.assertIn(tag, ("BUTTON", "SELECT"))
                self.assertEqual((style, width), ("solid", "2px"))

    def test_upload_by_keyboard(self):
        directory = tempfile.mkdtemp(prefix="vexaplot-web-")
        shared.run_desktop(keys=" SIN(X)\nG\nKEYED\n", directory=directory)
        self.browser.call("Page.setInterceptFileChooserDialog", enabled=True)
        self.browser.events.clear()
        self.browser.evaluate("document.getElementById('screen').focus()")
        for _ in range(3):
            self.browser.press("Tab")
        self.assertEqual(active_id(self.browser), "uploadbutton")
        press_enter(self.browser)
        deadline = time.time() + 10
        chooser = None
        while chooser is None and time.time() < deadline:
            chooser = next((e for e in self.browser.events if e.get("method") == "Page.fileChooserOpened"), None)
            if chooser is None:
                self.browser.evaluate("0")  # takes in the events that came meanwhile
                time.sleep(0.05)
        self.assertIsNotNone(chooser, "no file chooser")
        self.browser.call("DOM.setFileInputFiles", files=[os.path.join(directory, "KEYED.VXP")],
                          backendNodeId=chooser["params"]["backendNodeId"])
        self.browser.wait_for("Array.from(document.getElementById('files').options).some(o => o.value === 'KEYED.VXP')")
        self.browser.call("Page.setInterceptFileChooserDialog", enabled=False)
        # The focus is back on the screen, where L loads the file.
        self.assertEqual(active_id(self.browser), "screen")
        shared.send(self.browser, [("text", "L\nKEYED\n")])
        self.assertSameScreen(self.browser.canvas_png(),
                              shared.run_desktop(keys=" X^2\nL\nKEYED\n", directory=directory)[0])

    def test_a_click_on_the_background_gives_the_screen_the_keys(self):
        self.browser.press("Tab")
        self.assertNotEqual(active_id(self.browser), "screen")
        for name in ("mousePressed", "mouseReleased"):
            self.browser.call("Input.dispatchMouseEvent", type=name, x=5, y=1090, button="left", clickCount=1)
        self.assertEqual(active_id(self.browser), "screen")
        self.assertEqual(hint(self.browser), "")

    def test_keys_button_shows_the_keypad_beside_the_screen(self):
        self.assertTrue(self.browser.evaluate("document.getElementById('keypad').hidden"))
        self.browser.evaluate("document.getElementById('keys').click()")
        self.assertFalse(self.browser.evaluate("document.getElementById('keypad').hidden"))
        screen, keypad = box(self.browser, "#screen"), box(self.browser, "#keypad")
        self.assertGreaterEqual(keypad["left"], screen["right"])
        self.assertLessEqual(screen["right"], 1400)
        self.assertEqual(screen["width"] % 640, 0)
        self.browser.evaluate("document.getElementById('keys').click()")
        self.assertTrue(self.browser.evaluate("document.getElementById('keypad').hidden"))


class RatioChange(unittest.TestCase):
    def test_moving_to_a_screen_of_another_ratio_refits_the_zoom(self):
        with cdp.Browser(["--screen-info={1600x1200}{1600x1200 devicePixelRatio=1.25}"]) as browser:
            browser.open(shared.page_url(keys=" X^2-4\n"))
            self.assertEqual(browser.evaluate("devicePixelRatio"), 1)
            browser.evaluate("window.ratioChanged = false; matchMedia('(resolution: 1dppx)')"
                             ".addEventListener('change', () => { window.ratioChanged = true; })")
            window = browser.call("Browser.getWindowForTarget")["windowId"]
            browser.call("Browser.setWindowBounds", windowId=window, bounds={"left": 1700, "top": 0})
            browser.wait_for("window.ratioChanged")
            # At 1.25 the zoom is again a whole number of device pixels per screen pixel.
            width = browser.wait_for("(() => { const w = document.getElementById('screen').getBoundingClientRect().width;"
                                     " return Math.abs(w * 1.25 / 640 - Math.round(w * 1.25 / 640)) < 0.01 && w; })()", 5)
            self.assertGreaterEqual(round(width * 1.25 / 640), 1)


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


class Server:
    """The folder served on a port of its own, to be stopped and started again."""

    def __init__(self, folder):
        self.folder, self.port, self.process = folder, free_port(), None
        self.url = "http://127.0.0.1:%d/" % self.port

    def start(self):
        self.process = subprocess.Popen(["/usr/bin/python3", "-m", "http.server", str(self.port), "--bind", "127.0.0.1",
                                         "--directory", self.folder], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        for _ in range(200):
            try:
                urllib.request.urlopen(self.url + "manifest.webmanifest").close()
                return
            except OSError:
                time.sleep(0.05)
        raise RuntimeError("the server did not start")

    def stop(self):
        if self.process:
            self.process.terminate()
            self.process.wait()
            self.process = None


def build_of(folder):
    with open(os.path.join(folder, "sw.js")) as f:
        return next(line.split("'")[1] for line in f if line.startswith("var Build = "))


class CopiedSite(unittest.TestCase):
    """A copy of the page's folder on a server of its own, and a browser with a fresh profile."""

    def setUp(self):
        self.folder = tempfile.mkdtemp(prefix="vexaplot-site-")
        shutil.copytree(shared.SITE, self.folder, dirs_exist_ok=True)
        self.server = Server(self.folder)
        self.server.start()
        self.browser = cdp.Browser()

    def tearDown(self):
        self.browser.close()
        self.server.stop()
        shutil.rmtree(self.folder)


class BrokenModule(CopiedSite):
    def test_a_module_that_does_not_compile_ends_the_page_with_the_reason(self):
        with open(os.path.join(self.folder, "vexaplot.wasm"), "r+b") as f:
            f.truncate(1000)
        self.browser.open(self.server.url + "?words=NOTITLE")
        self.assertEqual(self.browser.state(), "ended")
        notice = self.browser.evaluate("document.getElementById('notice').textContent")
        self.assertIn("cannot start the program: CompileError", notice)


class Offline(CopiedSite):
    def wait_kept(self, build):
        """Waits until the service worker of build controls the page and keeps every file."""
        self.browser.wait_for("navigator.serviceWorker.controller !== null")
        files = [n for n in os.listdir(self.folder) if n != "sw.js"]
        deadline = time.time() + 30
        while time.time() < deadline:
            keys = self.browser.evaluate("caches.keys()", await_promise=True)
            kept = self.browser.evaluate("caches.open('vexaplot-%s').then(c => c.keys()).then(r => r.length)" % build,
                                         await_promise=True)
            if keys == ["vexaplot-" + build] and kept == len(files):
                return
            time.sleep(0.1)
        self.fail("the files of build %s were not kept: %s" % (build, keys))

    def open(self, query):
        self.browser.open(self.server.url + query)
        return self.browser.evaluate("document.querySelector('meta[name=vexaplot-test]') ?"
                                     " document.querySelector('meta[name=vexaplot-test]').content : ''")

    def test_reload_without_the_server_starts_the_program_and_a_new_build_is_taken(self):
        query = "?words=NOTITLE&seed=0&dump=1&keys=%20X%5E2-4%0A"
        want = shared.run_desktop(keys=" X^2-4\n")[0]
        self.open(query)
        self.wait_kept(build_of(self.folder))
        self.server.stop()
        self.assertEqual(self.open(query), "")
        self.assertEqual(self.browser.state(), "idle")
        self.assertEqual(shared.differing_pixels(self.browser.dump_png(), want), 0)

        # A new build is published: the next load takes it, and it is what is kept from then on.
        with open(os.path.join(self.folder, "index.html")) as f:
            page = f.read()
        with open(os.path.join(self.folder, "index.html"), "w") as f:
            f.write(page.replace("<head>", '<head>\n<meta name="vexaplot-test" content="new build">', 1))
        old_build = build_of(self.folder)
        with open(os.path.join(self.folder, "sw.js")) as f:
            worker = f.read()
        with open(os.path.join(self.folder, "sw.js"), "w") as f:
            f.write(worker.replace(old_build, "0123456789abcdef"))
        self.server.start()
        self.assertEqual(self.open(query), "new build")
        self.wait_kept("0123456789abcdef")
        self.server.stop()
        self.assertEqual(self.open(query), "new build")
        self.assertEqual(shared.differing_pixels(self.browser.dump_png(), want), 0)

    def test_manifest_makes_the_page_installable(self):
        self.open("?words=NOTITLE")
        manifest = self.browser.call("Page.getAppManifest")
        self.assertEqual(manifest["errors"], [])
        data = json.loads(manifest["data"])
        self.assertEqual((data["name"], data["short_name"], data["display"]), ("VEXAPLOT", "VEXAPLOT", "standalone"))
        for icon in data["icons"]:
            with self.subTest(icon["src"]):
                path = os.path.join(self.folder, icon["src"])
                if icon["type"] == "image/png":
                    size = subprocess.run(["identify", "-format", "%wx%h", path], capture_output=True, text=True).stdout
                    self.assertEqual(size, icon["sizes"])
                else:
                    self.assertTrue(os.path.exists(path))
        self.wait_kept(build_of(self.folder))
        self.assertEqual(self.browser.call("Page.getInstallabilityErrors")["installabilityErrors"], [])


if __name__ == "__main__":
    unittest.main()
