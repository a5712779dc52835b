"""The web page in a real headless Chromium: its canvas against the desktop program's --headless
screenshots, real key events, the browser's storage, the link, the size of the folder."""
import base64
import os
import subprocess
import tempfile
import time
import unittest
import urllib.parse
import zlib

import cdp

DESKTOP = os.environ["VEXAPLOT_DESKTOP"]
SITE = os.environ["VEXAPLOT_SITE"]
URL = os.environ["VEXAPLOT_URL"]
SiteLimit = 1 << 20  # bytes the whole folder may take

SEVEN = " X^2-4\nSIN(X)*5\n2X^3-X\nABS(X)-3\nSQRT(X)\n-X^2+8\nEXP(X/4)\n"
BAD_FILE = b"not a configuration"
PNG_END = b"IEND\xaeB`\x82"  # the last chunk of every PNG


def page_url(words=("NOTITLE",), keys="", seed="0", dump=True):
    query = []
    if words:
        query.append("words=" + urllib.parse.quote(",".join(words)))
    if seed is not None:
        query.append("seed=" + seed)
    if keys:
        query.append("keys=" + urllib.parse.quote(keys))
    if dump:
        query.append("dump=1")
    return URL + "?" + "&".join(query)


def run_desktop(words=("NOTITLE",), keys="", seed="0", directory=None, extra=()):
    """Runs the desktop program headless; gives its screenshot (PNG bytes) and standard output."""
    directory = directory or tempfile.mkdtemp(prefix="vexaplot-web-")
    shot = os.path.join(directory, ".shot.png")
    run = subprocess.run([DESKTOP, *words, "--headless", "--seed", seed, "--keys", keys, "--screenshot", shot, *extra],
                         cwd=directory, capture_output=True, timeout=60)
    assert run.returncode == 0, run.stderr
    with open(shot, "rb") as f:
        png = f.read()
    os.unlink(shot)
    return png, run.stdout.decode()


def wait_for_download(path, complete, timeout=10):
    """The bytes of a downloaded file once complete(bytes) holds (the browser writes it in steps)."""
    deadline = time.time() + timeout
    data = b""
    while time.time() < deadline:
        if os.path.exists(path):
            with open(path, "rb") as f:
                data = f.read()
            if complete(data):
                break
        time.sleep(0.05)
    return data


def differing_pixels(png_a, png_b):
    """The number of pixels whose colours differ (ImageMagick's compare), or -1 for other sizes."""
    with tempfile.TemporaryDirectory() as d:
        a, b = os.path.join(d, "a.png"), os.path.join(d, "b.png")
        with open(a, "wb") as f:
            f.write(png_a)
        with open(b, "wb") as f:
            f.write(png_b)
        size = subprocess.run(["identify", "-format", "%wx%h ", a, b], capture_output=True, text=True).stdout.split()
        if len(size) != 2 or size[0] != size[1] or size[0] != "640x480":
            return -1
        result = subprocess.run(["compare", "-metric", "AE", a, b, "null:"], capture_output=True, text=True)
        return int(float(result.stderr.split()[0]))


class BrowserCase(unittest.TestCase):
    """Each class of cases has a browser with a fresh profile of its own."""

    @classmethod
    def setUpClass(cls):
        cls.browser = cdp.Browser()

    @classmethod
    def tearDownClass(cls):
        cls.browser.close()

    def assertSameScreen(self, page_png, desktop_png, what=""):
        self.assertEqual(differing_pixels(page_png, desktop_png), 0, what)


class EqualPictures(BrowserCase):
    def test_canvas_is_the_headless_screenshot(self):
        cases = [
            ("seven equations", ("NOTITLE",), SEVEN, "0"),
            ("inequality system solved", ("NOTITLE",), " I\n1X\nI\n2X^2-4\nS\n", "0"),
            ("help screen", ("NOTITLE",), " H\n", "0"),
            ("a new window with R", ("NOTITLE",), " R\nY-5\n5\n-20\n20\nX\nC\nX^2\n", "0"),
            ("title, seed 0", (), "", "0"),
            ("title, seed 987654", (), "", "987654"),
            ("title then the working screen", (), " X^2\n", "4242"),
            ("hatching from the seed", ("NOTITLE",), " I\n1X\nI\n2-X\n", "31337"),
        ]
        for name, words, keys, seed in cases:
            with self.subTest(name):
                self.browser.open(page_url(words, keys, seed))
                self.assertEqual(self.browser.state(), "idle")
                self.assertSameScreen(self.browser.dump_png(), run_desktop(words, keys, seed)[0], name)
                # The dump is the canvas itself.
                self.assertSameScreen(self.browser.canvas_png(), run_desktop(words, keys, seed)[0], name)

    def test_trig_next_to_a_real48_boundary_draws_as_on_the_desktop(self):
        # At one column each, X lies where the desktop's and the browser's libraries once gave
        # sin, cos and atan a last bit apart that rounded to different Real48s: magnified, a
        # few pixels of the curve moved.
        cases = [
            ("SIN at X = 7.2287499999947613", "6.81", "7.81", "93", "94", "(SIN(X)-0.81082756)*9999999999"),
            ("COS at X = 37.071875000023283", "37", "38", "10", "11", "(COS(X)-0.80965232)*9999999999"),
            ("ARCTAN at X = 11.065625000002910", "11", "12", "52", "53", "(ARCTAN(X)-1.48067118)*9999999999"),
        ]
        for name, *answers in cases:
            with self.subTest(name):
                keys = "{ENTER}R\nY" + "\n".join(answers) + "\n"
                self.browser.open(page_url(keys=keys))
                self.assertEqual(self.browser.state(), "idle")
                self.assertSameScreen(self.browser.dump_png(), run_desktop(keys=keys)[0], name)

    def test_title_in_real_time_ends_on_the_same_screen(self):
        # Without dump=1 the Delays wait and the screen is presented as it goes; the clock that
        # Randomize reads still advances by the Delays alone.
        start = time.time()
        self.browser.open(page_url((), "", "777", dump=False))
        self.assertGreater(time.time() - start, 2)
        self.assertSameScreen(self.browser.canvas_png(), run_desktop((), "", "777")[0])

    def test_shot_in_the_key_script_is_written_as_png_beside_the_links_files(self):
        keys = " X^2-4\n{SHOT=SHOT.PNG}SIN(X)\n"
        self.browser.open(page_url(keys=keys))
        self.assertNotIn("SHOT.PNG", stored_names(self.browser))
        written = bytes(self.browser.evaluate("Array.from(FS.readFile('/link/SHOT.PNG'))"))
        self.assertSameScreen(written, run_desktop(keys=" X^2-4\n")[0])

    def test_words(self):
        directory = tempfile.mkdtemp(prefix="vexaplot-web-")
        save = " X^2-4\nI\n2X\nG\nWORDS\n"
        run_desktop(keys=save, directory=directory)
        self.browser.open(page_url())
        send(self.browser, [("text", save)])
        self.browser.wait_for("document.body.dataset.storage === 'saved'")
        # LOAD: as a word of a page without keys loads from the visitor's storage at start.
        self.browser.open(page_url(("NOTITLE", "LOAD:WORDS")))
        self.assertSameScreen(self.browser.dump_png(), run_desktop(("NOTITLE", "LOAD:WORDS"), directory=directory)[0])
        # A word of a link is a word, never an option: "--help" is ignored as any unknown word.
        self.browser.open(page_url(("NOTITLE", "--help", "--headless"), " X^2\n"))
        self.assertEqual(self.browser.state(), "idle")
        self.assertSameScreen(self.browser.dump_png(), run_desktop(keys=" X^2\n")[0])


def grant_clipboard(browser):
    browser.call("Browser.grantPermissions", permissions=["clipboardReadWrite", "clipboardSanitizedWrite"],
                 origin=URL.rstrip("/"))


def send(browser, events):
    """Plays (kind, value) events as real key presses: text, a named key, or Ctrl+letter."""
    for kind, value in events:
        if kind == "text":
            browser.type_text(value)
        elif kind == "key":
            browser.press(value)
        else:
            browser.ctrl(value)
    browser.wait_idle()


class RealKeys(BrowserCase):
    def setUp(self):
        self.browser.open(page_url())

    def test_key_events_act_as_the_key_script(self):
        cases = [
            ("typing an equation and Enter draws it", [("text", " X^2-4\n")], " X^2-4\n"),
            ("Backspace", [("text", " X^22"), ("key", "Backspace"), ("text", "\n")], " X^22{BS}\n"),
            ("Ctrl+H is Backspace, Ctrl+M is Enter", [("text", " X^22"), ("ctrl", "h"), ("ctrl", "m")],
             " X^22{BS}\n"),
            ("Ctrl+J types nothing: its code has no key-script form, so a link could not carry it",
             [("ctrl", "j"), ("text", "X^2\n")], "X^2\n"),
            ("cursor keys in the help", [("text", " H\n"), ("key", "ArrowDown"), ("key", "ArrowUp")],
             " H\n{DOWN}{UP}"),
            ("F1, Escape, Home, End, Delete",
             [("text", " X"), ("key", "F1"), ("key", "Escape"), ("key", "Home"), ("key", "End"),
              ("key", "Delete")], " X{F1}{ESC}{HOME}{END}{DEL}"),
            ("other Ctrl+letters are refused", [("text", " X^2"), ("ctrl", "b"), ("text", "\n")], " X^2\n"),
        ]
        for name, events, script in cases:
            with self.subTest(name):
                self.browser.open(page_url())
                send(self.browser, events)
                self.assertSameScreen(self.browser.canvas_png(), run_desktop(keys=script)[0], name)

    def test_refused_key_beeps_through_web_audio(self):
        send(self.browser, [("text", " ")])
        beeps = "[Module.vx.beeps, Module.vx.tonesPlayed]"
        before = self.browser.evaluate(beeps)
        send(self.browser, [("text", "#")])
        after = self.browser.evaluate(beeps)
        self.assertEqual([after[0] - before[0], after[1] - before[1]], [1, 1])
        self.assertSameScreen(self.browser.canvas_png(), run_desktop(keys=" #")[0])
        # Between tones the audio sleeps (a running context renders silence for ever), and the
        # next beep wakes it.
        self.browser.wait_for("Module.vx.audio.state === 'suspended'", timeout=5)
        send(self.browser, [("text", "#")])
        self.browser.wait_for("Module.vx.audio.state === 'running'", timeout=5)
        self.assertEqual(self.browser.evaluate(beeps), [after[0] + 1, after[1] + 1])

    def test_quit_shows_the_closing_notice_and_starts_again(self):
        send(self.browser, [("text", " Q\nY")])
        self.assertEqual(self.browser.state(), "ended")
        notice = self.browser.evaluate("document.getElementById('notice').textContent")
        self.assertEqual(notice.strip(), run_desktop(keys=" Q\nY")[1].strip())
        self.assertTrue(self.browser.evaluate("!document.getElementById('ended').hidden"))
        self.browser.evaluate("document.getElementById('again').click()")
        # The click loads the page anew: until the new page's body is parsed there is none.
        self.browser.wait_for("document.body && document.body.dataset.state === 'idle'")
        self.assertEqual(self.browser.evaluate("location.search"), "?words=NOTITLE")

    def test_f12_downloads_the_screen_as_png(self):
        downloads = tempfile.mkdtemp(prefix="vexaplot-web-")
        self.browser.call("Browser.setDownloadBehavior", behavior="allow", downloadPath=downloads)
        # F12 takes the canvas as it stands, so the curve must be drawn before it is pressed.
        send(self.browser, [("text", " X^2-4\n")])
        send(self.browser, [("key", "F12")])
        shot = wait_for_download(os.path.join(downloads, "vexaplot-001.png"), lambda b: b.endswith(PNG_END))
        self.assertSameScreen(shot, run_desktop(keys=" X^2-4\n")[0])

    def test_paste_types_the_first_line_as_keys(self):
        grant_clipboard(self.browser)
        cases = [
            # The refused # beeps and is dropped, as typed; the paste stops at the line break.
            ("x^2-4#\\nJUNK", " x^2-4#", 1),
            # Control codes (Esc, Backspace) and characters beyond ASCII have no key: skipped,
            # as in the window; a Tab is a key, refused here with a beep.
            ("x\\u001b2\\b\\u00e9+\\t1\\r\\nJUNK", " x2+\t1", 1),
            # A huge clipboard types its first 64 characters, which the field partly refuses.
            ("'1'.repeat(3000000)", " " + "1" * 64, None),
        ]
        for text, script, beeps in cases:
            with self.subTest(script[:12]):
                self.browser.open(page_url())
                send(self.browser, [("text", " ")])
                clip = text if text.startswith("'") else "'" + text + "'"
                self.browser.evaluate("navigator.clipboard.writeText(%s)" % clip, await_promise=True)
                self.browser.call("Input.dispatchKeyEvent", type="rawKeyDown", key="v", code="KeyV",
                                  windowsVirtualKeyCode=86, modifiers=2, commands=["paste"])
                self.browser.call("Input.dispatchKeyEvent", type="keyUp", key="v", code="KeyV",
                                  windowsVirtualKeyCode=86, modifiers=2)
                self.browser.wait_idle()
                if beeps is not None:
                    self.assertEqual(self.browser.evaluate("Module.vx.beeps"), beeps)
                self.assertSameScreen(self.browser.canvas_png(), run_desktop(keys=script)[0])


class Conveniences(BrowserCase):
    def test_page_zoom_keeps_whole_device_pixels(self):
        # Under a page zoom (or a HiDPI screen) each screen pixel is still a square of whole
        # device pixels: the captured page holds the canvas scaled up by sampling alone. (Ratios
        # such as 1.75 give a size that layout's 1/64 px cannot hold, and are left out.)
        cases = [(1.0, 2), (1.25, 2), (1.5, 3), (2.0, 4), (2.5, 5)]
        for ratio, zoom in cases:
            with self.subTest(ratio=ratio):
                self.browser.call("Emulation.setDeviceMetricsOverride", width=1400, height=1100,
                                  deviceScaleFactor=ratio, mobile=False)
                self.browser.open(page_url(keys=" X^2-4\n"))
                box = self.browser.evaluate("(() => { const r = document.getElementById('screen')"
                                            ".getBoundingClientRect(); return [r.left, r.top, r.width]; })()")
                self.assertAlmostEqual(box[2] * ratio, 640 * zoom, delta=0.5)  # layout keeps 1/64 px
                shot = base64.b64decode(self.browser.call("Page.captureScreenshot", format="png")["data"])
                with tempfile.TemporaryDirectory() as d:
                    page, canvas = os.path.join(d, "page.png"), os.path.join(d, "canvas.png")
                    with open(page, "wb") as f:
                        f.write(shot)
                    with open(canvas, "wb") as f:
                        f.write(self.browser.canvas_png())
                    crop = "%dx%d+%d+%d" % (640 * zoom, 480 * zoom, round(box[0] * ratio), round(box[1] * ratio))
                    subprocess.run(["convert", page, "-crop", crop, "+repage", page], check=True)
                    subprocess.run(["convert", canvas, "-sample", "%d%%" % (100 * zoom), canvas], check=True)
                    result = subprocess.run(["compare", "-metric", "AE", page, canvas, "null:"],
                                            capture_output=True, text=True)
                    self.assertEqual(result.stderr.split()[0], "0", "ratio %s: %s" % (ratio, result.stderr))
        self.browser.call("Emulation.clearDeviceMetricsOverride")

    def test_status_line_reads_the_pointer_as_the_window_title(self):
        # At zoom 2, so that the page's pixels are not the screen's.
        self.browser.call("Emulation.setDeviceMetricsOverride", width=1400, height=1100, deviceScaleFactor=1,
                          mobile=False)
        self.browser.open(page_url())
        send(self.browser, [("text", " ")])
        box = self.browser.evaluate("(() => { const r = document.getElementById('screen').getBoundingClientRect();"
                                    " return [r.left, r.top, r.width]; })()")
        zoom = box[2] / 640
        self.assertEqual(zoom, 2)
        # The default window is -10 .. 10 both ways, 16 pixels a unit, column 165 and row 210 the axes.
        cases = [
            ((201, 290), "VEXAPLOT   x = 2.2500   y = -5.0000"),
            ((5, 50), "VEXAPLOT   x = -10.0000   y = 10.0000"),
            ((165, 210), "VEXAPLOT   x = 0.0000   y = 0.0000"),
            ((326, 210), "VEXAPLOT"),
            ((165, 371), "VEXAPLOT"),
            ((500, 100), "VEXAPLOT"),
            ((325, 370), "VEXAPLOT   x = 10.0000   y = -10.0000"),
        ]
        for (x, y), title in cases:
            with self.subTest(pixel=(x, y)):
                self.browser.call("Input.dispatchMouseEvent", type="mouseMoved",
                                  x=box[0] + (x + 0.5) * zoom, y=box[1] + (y + 0.5) * zoom)
                self.browser.wait_for("document.getElementById('status').textContent === %r" % title, 5)
        self.browser.call("Input.dispatchMouseEvent", type="mouseMoved", x=box[0] + 100, y=box[1] - 5)
        self.browser.wait_for("document.getElementById('status').textContent === 'VEXAPLOT'", 5)
        self.browser.call("Emulation.clearDeviceMetricsOverride")

    def test_a_note_holds_the_status_line_while_the_pointer_moves(self):
        self.browser.call("Emulation.setDeviceMetricsOverride", width=1400, height=1100, deviceScaleFactor=1,
                          mobile=False)
        self.browser.open(page_url())
        box = self.browser.evaluate("(() => { const r = document.getElementById('screen').getBoundingClientRect();"
                                    " return [r.left, r.top, r.width / 640]; })()")

        def point_at(x, y):
            self.browser.call("Input.dispatchMouseEvent", type="mouseMoved",
                              x=box[0] + (x + 0.5) * box[2], y=box[1] + (y + 0.5) * box[2])
        point_at(201, 290)
        self.browser.wait_for("document.getElementById('status').textContent.includes('x = 2.2500')", 5)
        send(self.browser, [("key", "F12")])
        note = "VEXAPLOT   screenshot downloaded as vexaplot-001.png"
        self.assertEqual(self.browser.evaluate("document.getElementById('status').textContent"), note)
        point_at(5, 50)
        time.sleep(0.3)
        self.assertEqual(self.browser.evaluate("document.getElementById('status').textContent"), note)
        # Read out as well, where the readouts are not; then the readout of the pointer's pixel again.
        self.assertEqual(self.browser.evaluate("document.getElementById('noted').textContent"),
                         "screenshot downloaded as vexaplot-001.png")
        self.browser.wait_for("document.getElementById('status').textContent === "
                              "'VEXAPLOT   x = -10.0000   y = 10.0000'", 5)
        self.browser.call("Emulation.clearDeviceMetricsOverride")

    def test_ctrl_c_copies_the_line_or_the_last_equation(self):
        grant_clipboard(self.browser)
        self.browser.open(page_url())

        def copied():
            self.browser.evaluate("navigator.clipboard.writeText('other')", await_promise=True)
            self.browser.call("Input.dispatchKeyEvent", type="rawKeyDown", key="c", code="KeyC",
                              windowsVirtualKeyCode=67, modifiers=2, commands=["copy"])
            self.browser.call("Input.dispatchKeyEvent", type="keyUp", key="c", code="KeyC", windowsVirtualKeyCode=67,
                              modifiers=2)
            return self.browser.evaluate("navigator.clipboard.readText()", await_promise=True)

        send(self.browser, [("text", " x^2+1")])
        self.assertEqual(copied(), "X^2+1")
        send(self.browser, [("text", "\n")])
        self.assertEqual(copied(), "X^2+1")


def upload(browser, path):
    """Gives the Upload control a file, as choosing it in the file dialog does."""
    root = browser.call("DOM.getDocument")["root"]["nodeId"]
    node = browser.call("DOM.querySelector", nodeId=root, selector="#upload")["nodeId"]
    browser.call("DOM.setFileInputFiles", files=[path], nodeId=node)


def stored_names(browser):
    return browser.evaluate("Array.from(document.getElementById('files').options).map(o => o.value)")


class Storage(BrowserCase):
    def wait_saved(self):
        self.browser.wait_for("document.body.dataset.storage === 'saved'")

    def save_in_page(self, save):
        """Types save (a session ending in G) into a fresh page and waits for the storage to keep
        it; gives the folder where the desktop program ran the same keys, for the screens."""
        directory = tempfile.mkdtemp(prefix="vexaplot-web-")
        run_desktop(keys=save, directory=directory)
        self.browser.open(page_url())
        send(self.browser, [("text", save)])
        self.wait_saved()
        return directory

    def upload(self, path):
        upload(self.browser, path)

    def test_saved_file_is_still_there_after_a_reload_and_loads(self):
        save, load = " X^2-4\nI\n2X\nG\nKEEP\n", " L\nKEEP\n"
        directory = self.save_in_page(save)
        self.browser.open(page_url())
        self.assertIn("KEEP.VXP", stored_names(self.browser))
        send(self.browser, [("text", load)])
        self.assertSameScreen(self.browser.canvas_png(), run_desktop(keys=load, directory=directory)[0])

    def test_keys_typed_before_the_stored_files_are_read_wait_for_them(self):
        # The program starts beside the storage's reading; keys typed at its first screen, before
        # the stored files are in (their database made slow here), must still find them.
        save, load = " X^2-4\nG\nEARLY\n", " L\nEARLY\n"
        directory = self.save_in_page(save)
        slow = self.browser.call("Page.addScriptToEvaluateOnNewDocument", source="""
          (function() {
            var open = IDBFactory.prototype.open;
            IDBFactory.prototype.open = function() {
              var request = open.apply(this, arguments), handler = null;
              Object.defineProperty(request, 'onsuccess', {configurable: true, get: function() { return handler; },
                set: function(f) { handler = f; }});
              request.addEventListener('success', function(event) {
                setTimeout(function() { if (handler) handler.call(request, event); }, 1500);
              });
              return request;
            };
          })();""")["identifier"]
        try:
            self.browser.call("Page.navigate", url=page_url())
            self.browser.wait_for("window.Module && Module.vx && Module.vx.open")
            self.assertNotEqual(self.browser.state(), "idle")
            self.browser.type_text(load)
            self.browser.wait_idle()
        finally:
            self.browser.call("Page.removeScriptToEvaluateOnNewDocument", identifier=slow)
        self.assertSameScreen(self.browser.canvas_png(), run_desktop(keys=load, directory=directory)[0])

    def test_two_tabs_saving_keep_each_others_files(self):
        other = self.browser.new_tab()
        try:
            self.browser.open(page_url())
            other.open(page_url())
            for tab, name in ((self.browser, "FIRST"), (other, "SECOND")):
                send(tab, [("text", " X^2\nG\n%s\n" % name)])
                tab.wait_for("document.body.dataset.storage !== 'saving'")
        finally:
            other.close_page()
        self.browser.open(page_url())
        self.assertTrue({"FIRST.VXP", "SECOND.VXP"} <= set(stored_names(self.browser)))
        # The saves' temporary files were removed from the storage too.
        hidden = self.browser.evaluate("FS.readdir('/vexaplot').filter(n => n.startsWith('.') && n.length > 2)")
        self.assertEqual(hidden, [])

    def test_uploaded_files_load_as_on_the_desktop(self):
        directory = tempfile.mkdtemp(prefix="vexaplot-web-")
        run_desktop(keys=" SIN(X)*4\nI\n1X/2\nG\nGOOD\n", directory=directory)
        with open(os.path.join(directory, "BAD.VXP"), "wb") as f:
            f.write(BAD_FILE)
        for name in ("GOOD", "BAD"):
            with self.subTest(name):
                self.browser.open(page_url())
                self.upload(os.path.join(directory, name + ".VXP"))
                self.browser.wait_for("Array.from(document.getElementById('files').options)"
                                      ".some(o => o.value === '%s.VXP')" % name)
                # A refused file gets the load message and leaves the equations as they were.
                keys = " X^2\nL\n%s\n" % name
                send(self.browser, [("text", keys)])
                self.assertSameScreen(self.browser.canvas_png(), run_desktop(keys=keys, directory=directory)[0])

    def test_uploads_that_L_could_not_load_are_not_stored(self):
        directory = tempfile.mkdtemp(prefix="vexaplot-web-")
        self.browser.open(page_url())
        before = stored_names(self.browser)
        cases = [("NINECHARS.VXP", 10), ("A.B.VXP", 10), ("NOTES.TXT", 10), (".VXP", 10), ("SP CE.VXP", 10),
                 ("HUGE.VXP", 2 << 20)]
        for name, size in cases:
            with self.subTest(name):
                path = os.path.join(directory, name)
                with open(path, "wb") as f:
                    f.write(b"x" * size)
                self.upload(path)
                self.browser.wait_for("document.getElementById('status').textContent.startsWith('VEXAPLOT   Not stored')")
                self.assertEqual(stored_names(self.browser), before)
                self.browser.evaluate("document.getElementById('status').textContent = ''")

    def test_download_gives_the_stored_file(self):
        downloads = tempfile.mkdtemp(prefix="vexaplot-web-")
        directory = tempfile.mkdtemp(prefix="vexaplot-web-")
        save = " X^2-1\nG\nDOWN\n"
        run_desktop(keys=save, directory=directory)
        self.browser.call("Browser.setDownloadBehavior", behavior="allow", downloadPath=downloads)
        self.browser.open(page_url())
        send(self.browser, [("text", save)])
        self.wait_saved()
        # The last saved file is the one offered.
        self.assertEqual(self.browser.evaluate("document.getElementById('files').value"), "DOWN.VXP")
        self.browser.evaluate("document.getElementById('download').click()")
        with open(os.path.join(directory, "DOWN.VXP"), "rb") as f:
            want = f.read()
        got = wait_for_download(os.path.join(downloads, "DOWN.VXP"), lambda b: len(b) >= len(want))
        self.assertEqual(got, want)


def copy_link(browser):
    """Presses the Link control; gives the URL it put on the clipboard."""
    grant_clipboard(browser)
    browser.evaluate("document.getElementById('link').click()")
    browser.wait_for("document.getElementById('status').textContent === 'VEXAPLOT   Link copied'")
    return browser.evaluate("navigator.clipboard.readText()", await_promise=True)


def link_parameters(link):
    """The parameters a link carries in its fragment's packed data (deflate, then base64url)."""
    fragment = urllib.parse.parse_qs(urllib.parse.urlsplit(link).fragment)
    packed = fragment["z"][0]
    data = zlib.decompress(base64.urlsafe_b64decode(packed + "=" * (-len(packed) % 4)))
    return urllib.parse.parse_qs(data.decode(), keep_blank_values=True)


def stored_bytes(browser, name):
    return bytes(browser.evaluate("Array.from(FS.readFile('/vexaplot/%s'))" % name))


def save_with_keys(browser, keys):
    """Types keys that save a file, into the visitor's own storage, and waits until it is kept."""
    browser.open(page_url())
    send(browser, [("text", keys)])
    browser.wait_for("document.body.dataset.storage === 'saved'")


class Link(unittest.TestCase):
    def test_link_opened_in_a_fresh_profile_shows_the_same_screen(self):
        # Typed through real keys with the seed the page chose: Ctrl+A for the welcome's key
        # (written as the control character), a hatched inequality, a refused "{" (written "{{"),
        # a cursor key and an unfinished line.
        events = [("ctrl", "a"), ("text", "X^2-4\nI\n1X\n{"), ("key", "ArrowUp"), ("text", "3*X"),
                  ("key", "Backspace")]
        for words in (("NOTITLE",), ()):
            with self.subTest(words=words):
                with cdp.Browser() as sender:
                    sender.open(page_url(words, seed=None))
                    send(sender, events)
                    link = copy_link(sender)
                    screen = sender.canvas_png()
                # Everything is in the fragment, which never reaches a server.
                self.assertEqual(urllib.parse.urlsplit(link).query, "", link)
                self.assertIn("seed", link_parameters(link))
                with cdp.Browser() as receiver:
                    receiver.open(link + "&dump=1")
                    self.assertEqual(differing_pixels(receiver.dump_png(), screen), 0, link)

    def test_link_carries_the_files_the_session_read(self):
        # The sender loads a stored file with L and with a LOAD: word, and an uploaded one; it
        # saves one of its own (which the link does not carry, as the replay writes it again)
        # and loads that too.
        directory = tempfile.mkdtemp(prefix="vexaplot-web-")
        run_desktop(keys=" ABS(X)-3\nG\nUPPED\n", directory=directory)
        with cdp.Browser() as sender:
            save_with_keys(sender, " SIN(X)*4\nI\n1X/2\nG\nTHEIRS\n X^2\nG\nOTHER\n")
            stored = stored_bytes(sender, "THEIRS.VXP")
            sender.open(page_url(("NOTITLE", "LOAD:OTHER")))
            upload(sender, os.path.join(directory, "UPPED.VXP"))
            sender.wait_for("document.getElementById('status').textContent.includes('Stored UPPED.VXP')")
            send(sender, [("text", " L\nTHEIRS\n X^3\nG\nMINE\n L\nMINE\n L\nUPPED\n 2-X\n")])
            link = copy_link(sender)
            screen = sender.canvas_png()
        files = dict(f.split(":", 1) for f in link_parameters(link)["file"])
        self.assertEqual(sorted(files), ["OTHER.VXP", "THEIRS.VXP", "UPPED.VXP"])
        carried = files["THEIRS.VXP"]
        self.assertEqual(base64.urlsafe_b64decode(carried + "=" * (-len(carried) % 4)), stored)
        with cdp.Browser() as receiver:
            receiver.open(link + "&dump=1")
            self.assertEqual(differing_pixels(receiver.dump_png(), screen), 0, link)
            # The carried files stayed in the scratch storage.
            self.assertNotIn("THEIRS.VXP", stored_names(receiver))

    def test_link_shows_what_the_sender_saw_where_one_name_held_other_bytes(self):
        # Each sender's session meets a file under one name with two contents, or a file the
        # recipient has and the sender had not; the recipient's own MINE.VXP must play no part.
        directory = tempfile.mkdtemp(prefix="vexaplot-web-")
        damaged = os.path.join(directory, "MINE.VXP")
        with open(damaged, "wb") as f:
            f.write(BAD_FILE)

        def reread_after_an_upload(sender):
            sender.open(page_url())
            send(sender, [("text", " L\nMINE\n")])
            sender.evaluate("window.confirm = () => true")  # replace the stored MINE.VXP
            upload(sender, damaged)
            sender.wait_for("document.getElementById('status').textContent.includes('Stored MINE.VXP')")
            send(sender, [("text", " L\nMINE\n")])

        def own_file_after_the_links_save_of_that_name(sender):
            sender.open(URL + "#" + urllib.parse.urlencode(
                {"words": "NOTITLE", "seed": "0", "keys": " SIN(X)*5\nG\nMINE\n", "dump": "1"}))
            send(sender, [("text", " L\nMINE\n")])

        def load_word_of_a_file_the_sender_has_not(sender):
            sender.open(page_url(("NOTITLE", "LOAD:NOSUCH")))
            sender.call("Emulation.setFocusEmulationEnabled", enabled=True)  # nothing was typed

        def a_save_beside_stored_files(sender):
            sender.open(page_url())
            send(sender, [("text", " SIN(X)\nG\nSHARED\n")])
            sender.wait_for("document.body.dataset.storage === 'saved'")

        cases = [(reread_after_an_upload, ["MINE.VXP", "MINE.VXP"]),
                 (own_file_after_the_links_save_of_that_name, ["MINE.VXP"]),
                 (load_word_of_a_file_the_sender_has_not, []),
                 (a_save_beside_stored_files, [])]
        for session, names in cases:
            with self.subTest(session.__name__):
                with cdp.Browser() as sender:
                    save_with_keys(sender, " X^2-4\nSIN(X)*3\nG\nMINE\n")
                    session(sender)
                    link = copy_link(sender)
                    screen = sender.canvas_png()
                # Only what was read is carried: never the names of the other stored files.
                carried = [f.split(":", 1)[0] for f in link_parameters(link).get("file", [])]
                self.assertEqual(carried, names, link)
                with cdp.Browser() as receiver:
                    save_with_keys(receiver, " ABS(X)\nG\nNOSUCH\n X^2-4\nG\nMINE\n")
                    receiver.open(link + "&dump=1")
                    self.assertEqual(differing_pixels(receiver.dump_png(), screen), 0, link)

    def test_keys_typed_ahead_of_an_upload_go_with_the_part_that_ran_them(self):
        # Refused keys beep for 200 ms each; the upload lands during those beeps, so the L typed
        # ahead of it runs after it and finds the uploaded file. Its link must show that too.
        directory = tempfile.mkdtemp(prefix="vexaplot-web-")
        run_desktop(keys=" SIN(X)*4\nI\n1X/2\nG\nUP\n", directory=directory)
        with cdp.Browser() as sender:
            sender.open(page_url(dump=False))  # with dump=1 the beeps take no time
            send(sender, [("text", " X^2\n")])
            sender.type_text("!")
            sender.type_text("!!!!!!! L\nUP\n")
            time.sleep(0.5)
            upload(sender, os.path.join(directory, "UP.VXP"))
            sender.wait_for("document.getElementById('status').textContent.includes('Stored UP.VXP')")
            # Found, when the upload came during the beeps; on a machine too slow for that, not.
            sender.wait_for("['File successfully loaded', 'File does not exist'].some(t => "
                            "document.getElementById('spoken').textContent.includes(t))", 20)
            sender.wait_idle()
            link = copy_link(sender)
            screen = sender.canvas_png()
        with cdp.Browser() as receiver:
            receiver.open(link + "&dump=1")
            self.assertEqual(differing_pixels(receiver.dump_png(), screen), 0, link_parameters(link))

    def test_a_file_whose_name_holds_a_colon_is_carried(self):
        with cdp.Browser() as sender:
            save_with_keys(sender, " ABS(X)-2\nG\nA:B\n")
            sender.open(page_url())
            send(sender, [("text", " L\nA:B\n")])
            link = copy_link(sender)
            screen = sender.canvas_png()
        self.assertEqual([f.rsplit(":", 1)[0] for f in link_parameters(link)["file"]], ["A:B.VXP"])
        with cdp.Browser() as receiver:
            receiver.open(link + "&dump=1")
            self.assertEqual(receiver.evaluate("document.getElementById('problems').children.length"), 0)
            self.assertEqual(differing_pixels(receiver.dump_png(), screen), 0, link)

    def test_seven_equation_link_is_short(self):
        with cdp.Browser() as browser:
            browser.open(page_url(seed=None))
            send(browser, [("text", SEVEN)])
            link = copy_link(browser)
        print("\nseven-equation link: %d characters" % len(link))
        self.assertLess(len(link), 300, link)


class SafeLinks(BrowserCase):
    """A link's keys run against a scratch storage; the visitor's files are never touched."""

    def test_url_keys_never_touch_the_visitors_files(self):
        save_with_keys(self.browser, " X^2-4\nG\nMINE\n")
        before = stored_bytes(self.browser, "MINE.VXP")
        # A link that carries a MINE.VXP of its own: G asks before it replaces that one.
        theirs = "MINE.VXP:" + base64.urlsafe_b64encode(b"theirs").decode().rstrip("=")
        cases = [
            ("G over it", " G\nMINE\nY ", None),
            ("G over the link's own file of that name", " G\nMINE\nY ", theirs),
            ("a screenshot named as it", "{SHOT=MINE.VXP}", None),
            ("L of it", " L\nMINE\n", None),
        ]
        for name, keys, carried in cases:
            with self.subTest(name):
                fragment = {"words": "NOTITLE", "keys": keys, **({"file": carried} if carried else {})}
                self.browser.open(URL + "#" + urllib.parse.urlencode(fragment))
                self.assertEqual(self.browser.evaluate("document.body.dataset.replay"), "done")
                # Reloaded, so that what the storage keeps is read again.
                self.browser.open(page_url())
                self.assertEqual(stored_bytes(self.browser, "MINE.VXP"), before)
        # L in a link finds nothing: the screen is the desktop's without the file.
        self.browser.open(page_url(keys=" L\nMINE\n"))
        self.assertSameScreen(self.browser.dump_png(), run_desktop(keys=" L\nMINE\n")[0])

    def test_a_links_question_answered_by_the_visitor_is_about_the_links_file(self):
        # The link's keys end at G's question about the MINE.VXP it carries; the visitor's Y
        # replaces that one, never their own.
        save_with_keys(self.browser, " X^2-4\nG\nMINE\n")
        before = stored_bytes(self.browser, "MINE.VXP")
        theirs = "MINE.VXP:" + base64.urlsafe_b64encode(b"theirs").decode().rstrip("=")
        fragment = {"words": "NOTITLE", "seed": "0", "keys": " X^2-9\nG\nMINE\n", "file": theirs}
        self.browser.open(URL + "#" + urllib.parse.urlencode(fragment))
        self.assertEqual(self.browser.evaluate("document.body.dataset.replay"), "done")
        send(self.browser, [("text", "Y")])
        self.browser.wait_for("document.getElementById('spoken').textContent.includes('File successfully saved')", 5)
        self.assertEqual(len(bytes(self.browser.evaluate("Array.from(FS.readFile('/link/MINE.VXP'))"))), 4966)
        self.browser.open(page_url())
        self.assertEqual(stored_bytes(self.browser, "MINE.VXP"), before)

    def test_a_long_key_script_replays_and_one_too_long_is_refused(self):
        # Megabytes of keys reach the program without its stack: carriage returns, which type
        # nothing, then an equation. Beyond what the page replays, a line and no keys.
        def packed(keys):
            query = urllib.parse.urlencode({"words": "NOTITLE", "seed": "0", "keys": keys, "dump": "1"})
            return "z=" + base64.urlsafe_b64encode(zlib.compress(query.encode())).decode().rstrip("=")
        self.browser.open(URL + "#" + packed("\r" * 3_000_000 + " X^2-4\n"))
        self.assertEqual(self.browser.evaluate("document.getElementById('problems').textContent"), "")
        self.assertSameScreen(self.browser.dump_png(), run_desktop(keys=" X^2-4\n")[0])
        self.browser.open(URL + "#" + packed("\r" * (4 << 20) + " X^2-4\n"))
        self.assertEqual(self.browser.evaluate("document.getElementById('problems').textContent"),
                         "keys: 4194311 bytes of keys are more than the page replays (4194304)")
        self.assertSameScreen(self.browser.dump_png(), run_desktop()[0])

    def test_a_refused_part_of_a_link_leaves_the_rest_in_the_scratch_storage(self):
        # The first part's keys run even when a later part is refused; a LOAD: word of a link
        # whose keys are refused reads the link's files, not the visitor's.
        save_with_keys(self.browser, " X^2-4\nG\nMINE\n")
        before = stored_bytes(self.browser, "MINE.VXP")

        def packed(query):
            return "z=" + base64.urlsafe_b64encode(zlib.compress(query.encode())).decode().rstrip("=")
        cases = [
            ("G in the part before a refused one", packed("words=NOTITLE&seed=0&keys=%20G%0AMINE%0AY%20&then=&keys=%7B"),
             'keys: "{" at character 1 is not closed (in part 2 of the link)'),
            ("a screenshot in the part before a refused one", packed("words=NOTITLE&keys=%7BSHOT%3DMINE.VXP%7D&then=&keys=%7BNOPE%7D"),
             "keys: unknown key name {NOPE} at character 1 (in part 2 of the link)"),
            ("a LOAD: word with refused keys", "words=NOTITLE,LOAD:MINE&seed=0&keys=%7B", 'keys: "{" at character 1 is not closed'),
            ("a LOAD: word with link data that cannot be read", "words=NOTITLE,LOAD:MINE&seed=0&z=@@",
             "link data: not base64url text"),
        ]
        for name, fragment, line in cases:
            with self.subTest(name):
                self.browser.open(URL + "#" + fragment + "&dump=1")
                self.assertEqual(self.browser.evaluate("document.getElementById('problems').textContent"), line)
                self.assertEqual(self.browser.evaluate("document.body.dataset.replay"), "done")
                if "LOAD:" in name:
                    self.assertSameScreen(self.browser.dump_png(), run_desktop(("NOTITLE", "LOAD:MINE"))[0])
                self.browser.open(page_url())
                self.assertEqual(stored_bytes(self.browser, "MINE.VXP"), before)

    def test_a_link_followed_in_the_open_page_starts_it_again(self):
        self.browser.open(page_url())
        self.browser.evaluate("location.hash = '#' + new URLSearchParams({words: 'NOTITLE', keys: ' X^2\\n'})")
        self.browser.wait_for("document.body.dataset.replay === 'done'")
        self.assertSameScreen(self.browser.canvas_png(), run_desktop(keys=" X^2\n",
                              seed=self.browser.evaluate("document.body.dataset.seed"))[0])

    def test_after_the_links_keys_the_visitors_keys_use_their_storage(self):
        self.browser.open(page_url(keys=" X^2\n"))
        self.browser.wait_for("document.getElementById('status').textContent"
                              ".includes('Link replayed: your stored files were not used')", 5)
        send(self.browser, [("text", "G\nAFTER\n")])
        self.browser.wait_for("document.body.dataset.storage === 'saved'")
        self.assertIn("AFTER.VXP", stored_names(self.browser))


class BadParameters(BrowserCase):
    def test_each_bad_value_gets_its_line_and_the_program_starts_without_it(self):
        cases = [
            ({"keys": "XYZ{"}, 'keys: "{" at character 4 is not closed'),
            ({"keys": " X{NOPE}"}, "keys: unknown key name {NOPE} at character 3"),
            ({"keys": "{SHOT=}"}, "keys: {SHOT=} at character 1 names no file"),
            ({"keys": "{SHOT=/vexaplot/MINE.VXP}"}, "keys: {SHOT=/vexaplot/MINE.VXP} names a folder"),
            ({"seed": "9" * 400}, "seed: 400 digits is beyond the largest seed"),
            ({"seed": "abc"}, 'seed: "abc" is not a whole number'),
            ({"seed": "-5"}, 'seed: "-5" is not a whole number'),
            ({"words": "NOTITLE,/vexaplot/MINE.VXP"}, 'words: "/vexaplot/MINE.VXP" names a folder'),
            ({"z": "not*base64"}, "link data: not base64url text"),
            ({"z": "AAAA"}, "link data: cannot be unpacked"),
            ({"z": base64.urlsafe_b64encode(zlib.compress(b"keys=%20X\xff")).decode().rstrip("=")},
             "link data: it unpacks to what is not UTF-8 text"),
            ({"file": "MINE.VXP"}, 'file: "MINE.VXP" is not a file name'),
            ({"keys": " X\x00\n"}, "keys: NUL at character 3 is not a key a link can type"),
        ]
        for where in ("?", "#"):
            for values, line in cases:
                with self.subTest(where=where, line=line):
                    query = {"words": "NOTITLE", **values}
                    self.browser.open(URL + where + urllib.parse.urlencode(query))
                    self.assertEqual(self.browser.state(), "idle")
                    lines = self.browser.evaluate(
                        "Array.from(document.getElementById('problems').children).map(e => e.textContent)")
                    self.assertEqual(len(lines), 1, lines)
                    self.assertTrue(lines[0].startswith(line), lines)
                    # The line stands above the canvas, and the program works.
                    self.assertTrue(self.browser.evaluate(
                        "document.getElementById('problems').getBoundingClientRect().bottom <= "
                        "document.getElementById('screen').getBoundingClientRect().top"))
                    send(self.browser, [("text", " X^2\n")])
                    seed = self.browser.evaluate("document.body.dataset.seed")
                    self.assertSameScreen(self.browser.canvas_png(), run_desktop(keys=" X^2\n", seed=seed)[0], line)

    def test_good_values_get_no_line(self):
        # Seeds are read as --seed reads them.
        for seed, taken in ((str(1 << 50), str(1 << 50)), ("00000000000000001", "1"), ("+5", "5"), ("%205", "5"),
                            ("-0", "0")):
            with self.subTest(seed=seed):
                self.browser.open(page_url(keys=" X^2\n", seed=seed))
                self.assertEqual(self.browser.evaluate("document.getElementById('problems').children.length"), 0)
                self.assertEqual(self.browser.evaluate("document.body.dataset.seed"), taken)


class NeverCalledWhileSuspended(BrowserCase):
    def test_paste_then_quit_shows_the_closing_notice(self):
        grant_clipboard(self.browser)
        self.browser.open(page_url())
        send(self.browser, [("text", " ")])
        self.browser.evaluate("navigator.clipboard.writeText('x^2')", await_promise=True)
        self.browser.call("Input.dispatchKeyEvent", type="rawKeyDown", key="v", code="KeyV",
                          windowsVirtualKeyCode=86, modifiers=2, commands=["paste"])
        self.browser.call("Input.dispatchKeyEvent", type="keyUp", key="v", code="KeyV", windowsVirtualKeyCode=86,
                          modifiers=2)
        self.browser.events.clear()
        send(self.browser, [("text", "\nQ\nY")])
        self.assertEqual(self.browser.state(), "ended")
        notice = self.browser.evaluate("document.getElementById('notice').textContent")
        self.assertEqual(notice.strip(), run_desktop(keys=" x^2\nQ\nY")[1].strip())
        self.browser.evaluate("1")  # collects what the page reported meanwhile
        thrown = [e for e in self.browser.events if e.get("method") == "Runtime.exceptionThrown"]
        self.assertEqual(thrown, [])


def spoken_texts(browser):
    return browser.evaluate("Array.from(document.getElementById('spoken').children).map(e => e.textContent)")


class ScreenReader(BrowserCase):
    def test_live_region_carries_the_message_and_input_texts_of_the_trace(self):
        keys = " X^2-\n"
        self.browser.open(page_url())
        send(self.browser, [("text", keys)])
        self.assertIn("Error #4: Dangling Operator Error", spoken_texts(self.browser))
        self.assertEqual(self.browser.evaluate("document.getElementById('spoken').getAttribute('aria-live')"),
                         "polite")
        # The same texts as the trace's, in the message box and on the input line.
        with tempfile.TemporaryDirectory() as d:
            trace = os.path.join(d, "trace")
            run_desktop(keys=keys, extra=("--trace", trace))
            with open(trace, encoding="utf-8") as f:
                texts = [line.rstrip("\n").split(" ", 7) for line in f if line.startswith("text ")]
        expected = [t[7] for t in texts if int(t[2]) == 385 or 420 < int(t[2]) < 477]
        self.assertEqual(spoken_texts(self.browser), expected[-20:])

    def test_canvas_is_named_with_the_stored_equations(self):
        self.browser.open(page_url(keys=" X^2-4\nSIN(X)\nI\n1X\n"))
        name = "VEXAPLOT screen. Stored equations: 1 Y=X^2-4, 2 Y=SIN(X), 3 Y\u2265X"
        self.assertEqual(self.browser.evaluate("document.getElementById('screen').getAttribute('aria-label')"), name)
        # As the accessibility tree gives it to a screen reader.
        root = self.browser.call("DOM.getDocument")["root"]["nodeId"]
        node = self.browser.call("DOM.querySelector", nodeId=root, selector="#screen")["nodeId"]
        tree = self.browser.call("Accessibility.getPartialAXTree", nodeId=node, fetchRelatives=False)["nodes"]
        self.assertEqual(tree[0]["name"]["value"], name)


class Idle(BrowserCase):
    def task_seconds(self):
        metrics = self.browser.call("Performance.getMetrics")["metrics"]
        return [m["value"] for m in metrics if m["name"] == "TaskDuration"][0]

    def test_waiting_for_a_key_costs_nothing(self):
        self.browser.call("Performance.enable")
        self.browser.open(page_url(keys=" X^2-4\n", dump=False))
        time.sleep(0.5)
        before = self.task_seconds()
        time.sleep(4)
        share = (self.task_seconds() - before) / 4
        print("\nidle: %.4f %% of a core" % (100 * share))
        self.assertLess(share, 0.003)

    def test_a_long_key_script_lets_the_page_answer_while_it_runs(self):
        # Seven hatched curves of costly points, then 28,000 slot digits that redraw one each:
        # seconds of work, which must not be seconds of a page that does not answer.
        keys = " " + "I\n1-99999*SIN(99*X)*COS(99*X)*SIN(9*X)*COS(77*X)\n" * 7 + "W\n" + "1234567" * 4000
        self.browser.call("Page.navigate", url="about:blank")
        answers, longest, last = 0, 0.0, time.monotonic()
        started = last
        self.browser.call("Page.navigate", url=page_url(keys=keys))
        while self.browser.evaluate("document.body ? document.body.dataset.state : ''") not in ("idle", "ended"):
            now = time.monotonic()
            answers, longest, last = answers + 1, max(longest, now - last), now
            time.sleep(0.05)
        longest = max(longest, time.monotonic() - last)
        front = time.monotonic() - started
        print("\nlong script: %d answers while it ran, the longest wait %.2f s" % (answers, longest))
        self.assertGreater(answers, 3)
        self.assertLess(longest, 1.0)
        # In a hidden tab (another in front) the browser spaces out chained timers, so there the
        # script runs without breaks: not forty times as long.
        self.browser.call("Page.navigate", url="about:blank")
        started = time.monotonic()
        self.browser.call("Page.navigate", url=page_url(keys=keys))
        other = self.browser.call("Target.createTarget", url="about:blank")["targetId"]
        try:
            self.browser.call("Target.activateTarget", targetId=other)
            self.browser.wait_for("document.body && ['idle', 'ended'].includes(document.body.dataset.state)", timeout=60)
            self.assertEqual(self.browser.evaluate("document.visibilityState"), "hidden")
        finally:
            self.browser.call("Target.closeTarget", targetId=other)
        hidden = time.monotonic() - started
        print("in front %.1f s, hidden %.1f s" % (front, hidden))
        self.assertLess(hidden, 5 * front + 2)

class Folder(unittest.TestCase):
    def test_static_folder_under_a_megabyte(self):
        self.assertEqual(sorted(os.listdir(SITE)),
                         ["icon-256.png", "icon-48.png", "icon-64.png", "icon.svg", "index.html", "manifest.webmanifest",
                          "sw.js", "ui.js", "vexaplot.js", "vexaplot.wasm"])
        self.assertLess(sum(os.path.getsize(os.path.join(SITE, n)) for n in os.listdir(SITE)), SiteLimit)


if __name__ == "__main__":
    unittest.main()
