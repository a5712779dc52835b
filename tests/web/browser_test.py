"""The web page in a real headless Chromium: its canvas against the desktop program's --headless
screenshots, real key events, the browser's storage, the link, the size of the folder."""
import os
import subprocess
import tempfile
import time
import unittest
import urllib.parse

import cdp

DESKTOP = os.environ["VEXAPLOT_DESKTOP"]
SITE = os.environ["VEXAPLOT_SITE"]
URL = os.environ["VEXAPLOT_URL"]
SiteLimit = 1 << 20  # bytes the whole folder may take

SEVEN = " X^2-4\nSIN(X)*5\n2X^3-X\nABS(X)-3\nSQRT(X)\n-X^2+8\nEXP(X/4)\n"
BAD_FILE = b"not a configuration"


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


def run_desktop(words=("NOTITLE",), keys="", seed="0", directory=None):
    """Runs the desktop program headless; gives its screenshot (PNG bytes) and standard output."""
    directory = directory or tempfile.mkdtemp(prefix="vexaplot-web-")
    shot = os.path.join(directory, ".shot.png")
    run = subprocess.run([DESKTOP, *words, "--headless", "--seed", seed, "--keys", keys, "--screenshot", shot],
                         cwd=directory, capture_output=True, timeout=60)
    assert run.returncode == 0, run.stderr
    with open(shot, "rb") as f:
        png = f.read()
    os.unlink(shot)
    return png, run.stdout.decode()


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

    def test_save_then_load_round_trip(self):
        directory = tempfile.mkdtemp(prefix="vexaplot-web-")
        save, load = " X^2-4\nI\n1X\nG\nTRIP\n", " L\nTRIP\n"
        run_desktop(keys=save, directory=directory)
        self.browser.open(page_url(keys=save))
        self.browser.open(page_url(keys=load))
        self.assertSameScreen(self.browser.dump_png(), run_desktop(keys=load, directory=directory)[0])


class Folder(unittest.TestCase):
    def test_static_folder_of_three_files_under_a_megabyte(self):
        self.assertEqual(sorted(os.listdir(SITE)), ["index.html", "vexaplot.js", "vexaplot.wasm"])
        self.assertLess(sum(os.path.getsize(os.path.join(SITE, n)) for n in os.listdir(SITE)), SiteLimit)


if __name__ == "__main__":
    unittest.main()
