"""A headless Chromium driven over the DevTools protocol, for the browser tests (Debian's
python3-websocket only; everything stays on 127.0.0.1)."""
import base64
import json
import os
import shutil
import subprocess
import tempfile
import time
import urllib.request

import websocket

CHROMIUM = os.environ.get("CHROMIUM", "/usr/bin/chromium")
# Flags that keep the browser from reaching anything but the page under test.
FLAGS = [
    "--headless", "--disable-gpu", "--disable-quic", "--no-first-run",
    "--disable-background-networking", "--disable-component-update", "--disable-sync",
    "--remote-debugging-address=127.0.0.1", "--remote-debugging-port=0",
    "--window-size=1400,1100",
]

# Key names of the DevTools protocol for the keys the tests press: (key, code, key code).
SPECIAL_KEYS = {
    "Enter": ("Enter", "Enter", 13), "Backspace": ("Backspace", "Backspace", 8),
    "Tab": ("Tab", "Tab", 9), "Escape": ("Escape", "Escape", 27),
    "ArrowUp": ("ArrowUp", "ArrowUp", 38), "ArrowDown": ("ArrowDown", "ArrowDown", 40),
    "ArrowLeft": ("ArrowLeft", "ArrowLeft", 37), "ArrowRight": ("ArrowRight", "ArrowRight", 39),
    "Home": ("Home", "Home", 36), "End": ("End", "End", 35), "Delete": ("Delete", "Delete", 46),
    "F1": ("F1", "F1", 112), "F12": ("F12", "F12", 123),
}


class Page:
    """One tab of the browser, driven over its own DevTools connection."""

    def __init__(self, websocket_url):
        self.socket = websocket.create_connection(websocket_url, suppress_origin=True, timeout=60)
        self.next_id = 0
        self.events = []
        self.call("Page.enable")
        self.call("Runtime.enable")

    def close_page(self):
        self.socket.close()

    def call(self, method, **params):
        self.next_id += 1
        my_id = self.next_id
        self.socket.send(json.dumps({"id": my_id, "method": method, "params": params}))
        while True:
            message = json.loads(self.socket.recv())
            if message.get("id") == my_id:
                if "error" in message:
                    raise RuntimeError("%s: %s" % (method, message["error"]))
                return message.get("result", {})
            self.events.append(message)

    def evaluate(self, expression, await_promise=False):
        result = self.call("Runtime.evaluate", expression=expression, returnByValue=True,
                           awaitPromise=await_promise, userGesture=True)
        if "exceptionDetails" in result:
            raise RuntimeError("%s: %s" % (expression, result["exceptionDetails"]))
        return result["result"].get("value")

    def thrown(self):
        """The first error the page left uncaught (a trap of the program among them), or None."""
        for event in self.events:
            if event.get("method") == "Runtime.exceptionThrown":
                details = event["params"]["exceptionDetails"]
                return details.get("exception", {}).get("description") or details.get("text")
        return None

    def wait_for(self, expression, timeout=30):
        deadline = time.time() + timeout
        while time.time() < deadline:
            error = self.thrown()
            if error:
                raise AssertionError("the page threw while waiting for %s: %s" % (expression, error[:500]))
            value = self.evaluate(expression)
            if value:
                return value
            time.sleep(0.02)
        raise AssertionError("timed out waiting for " + expression)

    def open(self, url):
        """Navigates and waits until the program first waits for a key or has ended."""
        self.events = []  # what the page before threw is not this one's
        if "#" in url:
            # A new fragment alone would not load the page again (it reloads itself on the
            # change, but the old page's state would answer first).
            self.call("Page.navigate", url="about:blank")
        self.call("Page.navigate", url=url)
        self.wait_idle()

    def state(self):
        return self.evaluate("document.body ? document.body.dataset.state : ''")

    def wait_idle(self, timeout=60):
        self.wait_for("document.readyState === 'complete' && "
                      "['idle', 'ended'].includes(document.body.dataset.state)", timeout)

    def press(self, name, modifiers=0):
        key, code, key_code = SPECIAL_KEYS[name]
        common = {"key": key, "code": code, "windowsVirtualKeyCode": key_code, "modifiers": modifiers}
        self.call("Input.dispatchKeyEvent", type="rawKeyDown", **common)
        self.call("Input.dispatchKeyEvent", type="keyUp", **common)

    def type_text(self, text):
        """Types each character as a real key press; a newline presses Enter."""
        for c in text:
            if c == "\n":
                self.press("Enter")
                continue
            code = ("Key" + c.upper()) if c.isalpha() else ("Digit" + c if c.isdigit() else "")
            self.call("Input.dispatchKeyEvent", type="keyDown", key=c, text=c, code=code)
            self.call("Input.dispatchKeyEvent", type="keyUp", key=c, code=code)

    def ctrl(self, letter):
        key_code = ord(letter.upper())
        common = {"key": letter, "code": "Key" + letter.upper(), "windowsVirtualKeyCode": key_code,
                  "modifiers": 2}
        self.call("Input.dispatchKeyEvent", type="rawKeyDown", **common)
        self.call("Input.dispatchKeyEvent", type="keyUp", **common)

    def canvas_png(self):
        """The canvas as PNG bytes."""
        url = self.evaluate("document.getElementById('screen').toDataURL('image/png')")
        return base64.b64decode(url.split(",", 1)[1])

    def dump_png(self):
        url = self.evaluate("document.getElementById('vexaplot-dump').textContent")
        return base64.b64decode(url.split(",", 1)[1]) if url else b""


class Browser(Page):
    """One Chromium with a new empty profile, driving its first tab."""

    def __init__(self, extra_flags=()):
        self.profile = tempfile.mkdtemp(prefix="vexaplot-chromium-")
        flags = FLAGS + list(extra_flags) + ["--user-data-dir=" + self.profile]
        # The sandbox cannot start as root; everyone else keeps it.
        if os.geteuid() == 0:
            flags.append("--no-sandbox")
        self.process = subprocess.Popen([CHROMIUM] + flags + ["about:blank"],
                                        stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        port_file = os.path.join(self.profile, "DevToolsActivePort")
        deadline = time.time() + 30
        while not os.path.exists(port_file) or os.path.getsize(port_file) == 0:
            if time.time() > deadline or self.process.poll() is not None:
                self.close()
                raise RuntimeError("chromium did not start")
            time.sleep(0.05)
        with open(port_file) as f:
            self.port = f.readline().strip()
        targets = self.targets()
        super().__init__([t for t in targets if t["type"] == "page"][0]["webSocketDebuggerUrl"])

    def targets(self):
        with urllib.request.urlopen("http://127.0.0.1:%s/json/list" % self.port) as r:
            return json.load(r)

    def new_tab(self):
        """A second tab of the same profile (same storage), as its own Page."""
        target = self.call("Target.createTarget", url="about:blank")["targetId"]
        url = [t for t in self.targets() if t["id"] == target][0]["webSocketDebuggerUrl"]
        return Page(url)

    # "with Browser() as browser:" closes it however the block ends.
    def __enter__(self):
        return self

    def __exit__(self, *exception):
        self.close()

    def close(self):
        if getattr(self, "socket", None):
            self.socket.close()
        if self.process.poll() is None:
            self.process.terminate()
            try:
                self.process.wait(10)
            except subprocess.TimeoutExpired:
                self.process.kill()
                self.process.wait()
        shutil.rmtree(self.profile, ignore_errors=True)
