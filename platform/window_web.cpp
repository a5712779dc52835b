// The browser backend: the framebuffer on a <canvas>, the keyboard, the beep through Web Audio,
// configuration files in the browser's storage. Blocking waits suspend through Asyncify.
#include <emscripten.h>
#include <emscripten/html5.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "platform/graphics.h"
#include "platform/internal.h"
#include "platform/palette.h"
#include "platform/scancodes.h"
#include "platform/session.h"
#include "platform/window.h"

namespace {

inline constexpr const char* CanvasTarget = "#screen";  // the page's canvas
inline constexpr int KeyPollMs = 10;    // how often a key wait looks for typed keys
inline constexpr int LongestSleepMs = 50;  // a Delay sleeps in steps of at most this, so keys stay live

uint32_t gRgba[ScreenHeight][ScreenWidth];  // the screen as the canvas takes it (bytes R, G, B, A)
uint8_t gShown[ScreenHeight][ScreenWidth];  // the framebuffer as last put on the canvas
int gShownBkColour = -1;    // the background colour of the last put; -1 forces one
bool gOpen = false;         // WindowOpen has run and WindowShutdown has not
bool gInitialised = false;  // the page's listeners are installed (once)
int gKeysPushed = 0;        // keys given to the input queue so far
double gDelayTarget = 0;    // where the running Delays should end, in page milliseconds
int gPointerX = -1;         // screen pixel under the mouse pointer, -1 when outside the canvas
int gPointerY = -1;
std::string gShownReadout;  // what the status line shows for the pointer

// The page's side of the backend. Module.vx holds its state; the page (index.html) reads it.
EM_JS(void, WebInit, (int pasteLimit), {
  var vx = Module.vx = Module.vx || {};
  vx.canvas = document.getElementById('screen');
  vx.context = vx.canvas.getContext('2d', {alpha: false});
  vx.beeps = vx.beeps || 0;
  vx.tonesPlayed = vx.tonesPlayed || 0;
  vx.copyText = String();
  vx.shots = 0;
  // Web Audio may only start after a user gesture; the first click or key opens it.
  var unlock = function() {
    if (!vx.audio && (window.AudioContext || window.webkitAudioContext)) {
      vx.audio = new (window.AudioContext || window.webkitAudioContext)();
    }
    if (vx.audio && vx.audio.state === 'suspended') vx.audio.resume();
  };
  document.addEventListener('keydown', unlock, true);
  document.addEventListener('mousedown', unlock, true);
  // Ctrl+C is left to the browser, which asks for the text here.
  vx.canvas.addEventListener('copy', function(event) {
    event.clipboardData.setData('text/plain', vx.copyText);
    event.preventDefault();
  });
  // Only the first line is typed; it is cut here, so that a huge clipboard costs nothing.
  vx.canvas.addEventListener('paste', function(event) {
    var text = (event.clipboardData || window.clipboardData).getData('text');
    event.preventDefault();
    var end = 0;
    while (end < text.length && end < pasteLimit && text.charCodeAt(end) !== 10 && text.charCodeAt(end) !== 13) end++;
    Module.ccall('WebPaste', null, ['string'], [text.slice(0, end)]);
  });
  vx.canvas.focus();
});

// Puts the converted screen (640 x 480 RGBA at pixels) on the canvas.
EM_JS(void, WebPutImage, (const void* pixels, int width, int height), {
  var bytes = new Uint8ClampedArray(HEAPU8.buffer, pixels, width * height * 4);
  Module.vx.context.putImageData(new ImageData(bytes, width, height), 0, 0);
  // Milliseconds from the navigation to the first frame, for the start-up benchmark.
  if (!Module.vx.firstFrameMs) Module.vx.firstFrameMs = performance.now();
});

// Writes the converted screen as a PNG file into the file system (for {SHOT=...}).
EM_JS(int, WebWritePng, (const void* pixels, int width, int height, const char* path), {
  try {
    var spare = document.createElement('canvas');
    spare.width = width;
    spare.height = height;
    var bytes = new Uint8ClampedArray(HEAPU8.buffer, pixels, width * height * 4);
    spare.getContext('2d').putImageData(new ImageData(bytes, width, height), 0, 0);
    var binary = atob(spare.toDataURL('image/png').split(',')[1]);
    var data = new Uint8Array(binary.length);
    for (var i = 0; i < binary.length; i++) data[i] = binary.charCodeAt(i);
    FS.writeFile(UTF8ToString(path), data);
    return 1;
  } catch (e) {
    return 0;
  }
});

// F12: the canvas as a numbered PNG download.
EM_JS(void, WebDownloadScreenshot, (), {
  var vx = Module.vx;
  vx.shots++;
  var name = 'vexaplot-' + String(vx.shots).padStart(3, '0') + '.png';
  vx.canvas.toBlob(function(blob) {
    var link = document.createElement('a');
    link.href = URL.createObjectURL(blob);
    link.download = name;
    link.click();
    setTimeout(function() { URL.revokeObjectURL(link.href); }, 1000);
  });
  if (Module.vxNote) Module.vxNote('screenshot downloaded as ' + name);
});

// The program waits for a key: the page may dump the screen for a test and save changed storage.
EM_JS(void, WebWaitingForKey, (), {
  if (Module.vxWaiting) Module.vxWaiting();
});

// A key reached the queue: the page is busy until the next key wait.
EM_JS(void, WebKeyTaken, (const char* script), {
  if (Module.vxKeyTaken) Module.vxKeyTaken(UTF8ToString(script));
});

EM_JS(int, WebFastDelays, (), { return Module.vxDump ? 1 : 0; });

EM_JS(void, WebSetCopyText, (const char* text), { Module.vx.copyText = UTF8ToString(text); });

EM_JS(void, WebSetReadout, (const char* text), {
  if (Module.vxReadout) Module.vxReadout(UTF8ToString(text));
});

EM_JS(void, WebTone, (int hz), {
  var vx = Module.vx;
  if (vx.tone) {
    vx.tone.stop();
    vx.tone = null;
  }
  if (hz <= 0) return;
  vx.beeps++;
  if (!vx.audio || vx.audio.state !== 'running') return;
  var oscillator = vx.audio.createOscillator();
  var gain = vx.audio.createGain();
  oscillator.type = 'square';
  oscillator.frequency.value = hz;
  gain.gain.value = 0.1;
  oscillator.connect(gain);
  gain.connect(vx.audio.destination);
  oscillator.start();
  vx.tone = oscillator;
  vx.tonesPlayed++;
});

// Converts the framebuffer through the palette into gRgba.
void ConvertFrame() {
  for (int y = 0; y < ScreenHeight; ++y) {
    for (int x = 0; x < ScreenWidth; ++x) {
      uint32_t rgb = ShownRgb(gFrame[y][x]);
      // Little-endian memory: the bytes R, G, B, A in that order.
      gRgba[y][x] = 0xFF000000u | ((rgb & 0xFF) << 16) | (rgb & 0xFF00) | (rgb >> 16);
    }
  }
}

// The key-script form of one key, so that a link can replay what was typed. A Ctrl+letter code
// without a name goes as the control character itself, which the script reads as that code;
// only Ctrl+J cannot be written (a line feed in a script is Enter) and is left out.
std::string ScriptForKey(int first, int second) {
  for (const NamedKey& n : kNamedKeys)
    if (n.first == first && n.second == second) return "{" + std::string(n.name) + "}";
  if (second >= 0 || first == '\n') return {};
  if (first == '{') return "{{";
  if (first >= 1 && first <= 126) return std::string(1, static_cast<char>(first));
  return {};
}

void PushTyped(int first, int second) {
  PushKey(first);
  if (second >= 0) PushKey(second);
  ++gKeysPushed;
  WebKeyTaken(ScriptForKey(first, second).c_str());
}

// A key of the browser that has no character and the scan code it reports after the 0.
struct DomScanKey {
  const char* key;  // KeyboardEvent.key
  int scanCode;
};

// The keypad's cursor keys (Num Lock off) report these same names.
inline constexpr DomScanKey kDomScanKeys[] = {
    {"ArrowUp", ScanUp}, {"ArrowDown", ScanDown}, {"ArrowLeft", ScanLeft}, {"ArrowRight", ScanRight},
    {"Home", ScanHome},  {"End", ScanEnd},        {"PageUp", ScanPgUp},   {"PageDown", ScanPgDn},
    {"Insert", ScanIns}, {"Delete", ScanDel},     {"F1", ScanF1},         {"F2", ScanF2},
    {"F3", ScanF3},      {"F4", ScanF4},          {"F5", ScanF5},         {"F6", ScanF6},
    {"F7", ScanF7},      {"F8", ScanF8},          {"F9", ScanF9},         {"F10", ScanF10},
};

// A single-code key the browser names.
struct DomKey {
  const char* key;
  int code;
};

inline constexpr DomKey kDomKeys[] = {
    {"Enter", KeyEnter}, {"Backspace", KeyBackspace}, {"Tab", KeyTab}, {"Escape", KeyEscape},
};

// Turns a key press on the canvas into input codes. True means the browser's own action for
// the key is suppressed; Ctrl+C, Ctrl+V and Shift+Insert go on to the browser's copy and paste.
EM_BOOL HandleKeyDown(int, const EmscriptenKeyboardEvent* event, void*) {
  std::string_view key = event->key;
  bool ctrl = event->ctrlKey != 0, alt = event->altKey != 0, meta = event->metaKey != 0;
  if (key == "F12") {
    if (event->repeat == 0) WebDownloadScreenshot();
    return EM_TRUE;
  }
  if (key == "Insert" && event->shiftKey != 0 && !ctrl) return EM_FALSE;
  for (const DomKey& entry : kDomKeys) {
    if (key == entry.key) {
      PushTyped(entry.code, -1);
      return EM_TRUE;
    }
  }
  for (const DomScanKey& entry : kDomScanKeys) {
    if (key == entry.key) {
      PushTyped(0, entry.scanCode);
      return EM_TRUE;
    }
  }
  if (key.size() != 1 || meta) return EM_FALSE;
  unsigned char c = static_cast<unsigned char>(key[0]);
  if (ctrl && !alt) {
    if (c >= 'a' && c <= 'z') c = static_cast<unsigned char>(c - 'a' + 'A');
    if (c < 'A' || c > 'Z') return EM_FALSE;
    if (c == 'V') return EM_FALSE;
    if (c == 'C') {
      WebSetCopyText(CopySourceText().c_str());
      return EM_FALSE;
    }
    PushTyped(c - 'A' + 1, -1);
    return EM_TRUE;
  }
  // Only the printable ASCII characters have a key code; other text is not typeable.
  if (c < 32 || c > 126) return EM_FALSE;
  PushTyped(c, -1);
  return EM_TRUE;
}

// Shows the readout for the pointer's pixel, when it changed.
void ShowReadout() {
  std::string text = gPointerX >= 0 ? PointerReadout(gPointerX, gPointerY) : std::string();
  if (text == gShownReadout) return;
  gShownReadout = text;
  WebSetReadout(text.c_str());
}

EM_BOOL HandleMouse(int type, const EmscriptenMouseEvent* event, void*) {
  if (type == EMSCRIPTEN_EVENT_MOUSELEAVE) {
    gPointerX = gPointerY = -1;
  } else {
    double width = 0, height = 0;
    emscripten_get_element_css_size(CanvasTarget, &width, &height);
    if (width <= 0 || height <= 0) return EM_FALSE;
    gPointerX = static_cast<int>(static_cast<double>(event->targetX) * ScreenWidth / width);
    gPointerY = static_cast<int>(static_cast<double>(event->targetY) * ScreenHeight / height);
  }
  ShowReadout();
  return EM_FALSE;
}

// Sleeps until the page's clock reaches target, in steps, or not at all when dumping for tests.
void SleepUntil(double target) {
  if (WebFastDelays() != 0) return;
  for (;;) {
    double left = target - emscripten_get_now();
    if (left < 1) return;
    emscripten_sleep(static_cast<unsigned>(left < LongestSleepMs ? left : LongestSleepMs));
  }
}

}  // namespace

// The clipboard's text, typed: each character as a key, up to the first line break.
extern "C" EMSCRIPTEN_KEEPALIVE void WebPaste(const char* text) {
  for (const char* c = text; *c != '\0'; ++c) {
    if (*c == '\n' || *c == '\r') break;
    unsigned char code = static_cast<unsigned char>(*c);
    // What no key types is skipped, as in the window; the field beeps at the refused rest.
    if (IsPastedCharacter(code)) PushTyped(code, -1);
  }
}

bool WindowOpen(int, bool, std::string&) {
  if (!gOpen) {
    if (!gInitialised) WebInit(PasteLimit);
    gInitialised = true;
    emscripten_set_keydown_callback(CanvasTarget, nullptr, EM_FALSE, HandleKeyDown);
    emscripten_set_mousemove_callback(CanvasTarget, nullptr, EM_FALSE, HandleMouse);
    emscripten_set_mouseleave_callback(CanvasTarget, nullptr, EM_FALSE, HandleMouse);
  }
  gOpen = true;
  gShownBkColour = -1;
  gDelayTarget = emscripten_get_now();
  return true;
}

void WindowShutdown() {
  WebTone(0);
  // Keys pressed after the end have no program to go to.
  emscripten_set_keydown_callback(CanvasTarget, nullptr, EM_FALSE, nullptr);
  emscripten_set_mousemove_callback(CanvasTarget, nullptr, EM_FALSE, nullptr);
  emscripten_set_mouseleave_callback(CanvasTarget, nullptr, EM_FALSE, nullptr);
  gOpen = false;
}

void WindowPresent() {
  if (!gOpen) return;
  if (gShownBkColour == gGraphics.bkColour && std::memcmp(gShown, gFrame, sizeof gShown) == 0) return;
  ConvertFrame();
  WebPutImage(gRgba, ScreenWidth, ScreenHeight);
  std::memcpy(gShown, gFrame, sizeof gShown);
  gShownBkColour = gGraphics.bkColour;
  // The window may have changed under a still pointer.
  ShowReadout();
}

void WindowPump(int timeoutMs) {
  if (timeoutMs < 0) {
    WebWaitingForKey();
    int before = gKeysPushed;
    while (gKeysPushed == before) emscripten_sleep(KeyPollMs);
    // A key wait is a long pause: the next Delays run from now.
    gDelayTarget = emscripten_get_now();
    return;
  }
  if (timeoutMs == 0) return;
  // The Delays run against a target time, so presenting between them does not stretch the total.
  double now = emscripten_get_now();
  if (gDelayTarget < now - DelayCatchUpMs) gDelayTarget = now;
  gDelayTarget += timeoutMs;
  SleepUntil(gDelayTarget);
}

void WindowSound(int hz) { WebTone(hz); }

void WindowNoSound() { WebTone(0); }

bool WriteScreenshot(const std::string& path, std::string& error) {
  ConvertFrame();
  if (WebWritePng(gRgba, ScreenWidth, ScreenHeight, path.c_str()) != 0) return true;
  error = "cannot write screenshot " + path;
  return false;
}
