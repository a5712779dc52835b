// The browser backend: the framebuffer on a <canvas>, the keyboard, the beep through Web Audio,
// screenshots encoded by the canvas. It is taken as the SDL module is (window_module.h), through
// the host table alone. Blocking waits suspend through Asyncify, and while the program is
// suspended the page never calls into it: keys, pastes and the page's controls wait in the
// page's input list, which the program takes at its next key wait. A key wait sleeps until
// something is put there; a Delay sleeps for its time. Nothing polls.
#include <emscripten.h>
#include <emscripten/html5.h>
#ifdef __wasm_simd128__
#include <wasm_simd128.h>
#endif

#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "platform/graphics.h"
#include "platform/palette.h"
#include "platform/scancodes.h"
#include "platform/session.h"
#include "platform/window_module.h"

namespace {

inline constexpr const char* CanvasTarget = "#screen";  // the page's canvas

// What the page's input list holds, three numbers an item: the kind, then the codes.
enum InputKind : int { InputKey = 0, InputPasted = 1 };

const WindowHost* gHost = nullptr;  // the program's side, given when the backend is taken
uint32_t gRgba[ScreenHeight][ScreenWidth];  // the screen as the canvas takes it (bytes R, G, B, A)
uint8_t gShown[ScreenHeight][ScreenWidth];  // the framebuffer as last put on the canvas
int gShownBkColour = -1;    // the background colour of the last put; -1 forces one
bool gOpen = false;         // Open has run and Shutdown has not
bool gInitialised = false;  // the page's listeners are installed (once)
double gDelayTarget = 0;    // where the running Delays should end, in page milliseconds
int gPointerX = -1;         // screen pixel under the mouse pointer, -1 when outside the canvas
int gPointerY = -1;
std::string gShownReadout;  // what the status line shows for the pointer
std::string gShownCopy;     // what the page last had for Ctrl+C
std::string gShownSummary;  // the canvas's accessible name as last set

// The page's side of the backend. Module.vx holds its state; the page (index.html) reads it.
// keyTable names the browser's keys that have codes: "key first second" entries, ";" between;
// keyKind and pastedKind are the InputKind of a key and of a pasted character.
EM_JS(void, WebInit, (int pasteLimit, const char* keyTable, int keyKind, int pastedKind), {
  var vx = Module.vx = Module.vx || {};
  vx.canvas = document.getElementById('screen');
  vx.context = vx.canvas.getContext('2d', {alpha: false});
  vx.beeps = vx.beeps || 0;
  vx.tonesPlayed = vx.tonesPlayed || 0;
  vx.copyText = String();
  vx.shots = 0;
  vx.input = [];
  vx.script = null;  // the next part of a link's key script, taken before any input
  vx.wake = null;
  vx.open = false;
  // Resumes a sleeping program after ms from a timer of its own; its end (exit throws
  // ExitStatus out of the resumed run) is the run's end, not a fault.
  vx.resumeAfter = function(wakeUp, ms) {
    setTimeout(function() {
      vx.running = true;
      try {
        wakeUp();
      } catch (e) {
        if (!(e instanceof ExitStatus)) throw e;
      }
    }, ms);
  };
  vx.keys = {};
  UTF8ToString(keyTable).split(';').forEach(function(entry) {
    var parts = entry.split(' ');
    vx.keys[parts[0]] = [Number(parts[1]), Number(parts[2])];
  });
  // Wakes a sleeping key wait when there is input it may take (the page holds none back).
  vx.wakeForInput = function() {
    if (!vx.wake || vx.held || (!vx.input.length && vx.script === null)) return;
    var wake = vx.wake;
    vx.wake = null;
    wake();
  };
  // Everything that reaches the program goes through here and waits to be taken.
  vx.queue = function(kind, first, second) {
    vx.input.push(kind, first, second);
    if (Module.vxQueued) Module.vxQueued();
    vx.wakeForInput();
  };
  // Web Audio may only start after a user gesture; the first click or key opens it, and each one
  // wakes it for the beep it may bring. Between tones it sleeps: a running context has the
  // browser render silence without end, about 4 % of a core. A second after the last tone or
  // key is soon enough, and spares a run of beeps the wake-ups.
  var unlock = function() {
    if (!vx.audio && (window.AudioContext || window.webkitAudioContext)) {
      vx.audio = new (window.AudioContext || window.webkitAudioContext)();
    }
    if (!vx.audio) return;
    if (vx.audio.state !== 'running') vx.audio.resume();
    if (!vx.tone) vx.quieten();
  };
  vx.quieten = function() {
    clearTimeout(vx.quiet);
    vx.quiet = setTimeout(function() {
      if (!vx.tone && vx.audio.state === 'running') vx.audio.suspend();
    }, 1000);
  };
  document.addEventListener('keydown', unlock, true);
  document.addEventListener('mousedown', unlock, true);
  // F12: the canvas as a numbered PNG download.
  vx.screenshot = function() {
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
  };
  // A key press on the canvas (or one the page's own keys dispatch there) as input codes. Its
  // browser action is suppressed; Ctrl+C, Ctrl+V and Shift+Insert go on to the browser's copy
  // and paste. Only the printable ASCII characters have a key code; other text is not typeable.
  // Ctrl+J is left to the browser too: its code is a line feed, which a key script reads as
  // Enter, so a link could not replay it.
  vx.canvas.addEventListener('keydown', function(event) {
    if (!vx.open) return;
    var key = event.key || String();
    var ctrl = event.ctrlKey, alt = event.altKey;
    if (key === 'F12') {
      event.preventDefault();
      if (!event.repeat) vx.screenshot();
      return;
    }
    if (key === 'Insert' && event.shiftKey && !ctrl) return;
    var named = Object.prototype.hasOwnProperty.call(vx.keys, key) ? vx.keys[key] : null;
    if (named) {
      event.preventDefault();
      vx.queue(keyKind, named[0], named[1]);
      return;
    }
    if (key.length !== 1 || event.metaKey) return;
    var code = key.charCodeAt(0);
    if (ctrl && !alt) {
      var letter = key.toUpperCase().charCodeAt(0);
      if (letter < 65 || letter > 90 || letter === 86 || letter === 67 || letter === 74) return;
      event.preventDefault();
      vx.queue(keyKind, letter - 64, -1);
      return;
    }
    if (code < 32 || code > 126) return;
    event.preventDefault();
    vx.queue(keyKind, code, -1);
  });
  // Ctrl+C is left to the browser, which asks for the text here.
  vx.canvas.addEventListener('copy', function(event) {
    event.clipboardData.setData('text/plain', vx.copyText);
    event.preventDefault();
  });
  // Only the first line is typed; it is cut here, so that a huge clipboard costs nothing.
  vx.canvas.addEventListener('paste', function(event) {
    var text = (event.clipboardData || window.clipboardData).getData('text');
    event.preventDefault();
    if (!vx.open) return;
    for (var i = 0; i < text.length && i < pasteLimit; i++) {
      var code = text.charCodeAt(i);
      if (code === 10 || code === 13) break;
      vx.queue(pastedKind, code, -1);
    }
  });
  vx.canvas.focus();
});

EM_JS(void, WebSetOpen, (int open), { Module.vx.open = open !== 0; });

// Copies up to capacity items of the page's input list into items (three ints each); gives
// how many were taken. While the page holds the input (Module.vx.held: its stored files are not
// yet read), none is taken, and the key wait sleeps until the page wakes it.
EM_JS(int, WebTakeInput, (int* items, int capacity), {
  var vx = Module.vx;
  if (vx.held) return 0;
  var count = Math.min(capacity, vx.input.length / 3);
  for (var i = 0; i < count * 3; i++) HEAP32[(items >> 2) + i] = vx.input[i];
  vx.input.splice(0, count * 3);
  return count;
});

// The next part of a link's key script, when the page has one for the program (a link made in
// a session that itself replayed one runs each part against the files it had): its length in
// UTF-8 bytes, or -1 when there is none; then the part itself, taken.
EM_JS(int, WebScriptBytes, (), {
  var vx = Module.vx;
  return vx.held || vx.script === null ? -1 : lengthBytesUTF8(vx.script);
});
EM_JS(void, WebTakeScript, (char* buffer, int size), {
  var vx = Module.vx;
  stringToUTF8(vx.script, buffer, size);
  vx.script = null;
});

// Sleeps until the page's input list has something. While asleep, the page's own work (the
// storage, the controls) runs as the page's, not the program's (Module.vx.running). The program
// is resumed from a timer of its own, never from inside a handler of the page, and its end
// (exit throws ExitStatus out of the resumed run) is the run's end, not a fault.
EM_JS(void, WebSleepUntilInput, (), {
  var vx = Module.vx;
  Asyncify.handleSleep(function(wakeUp) {
    vx.running = false;
    var resume = function() { vx.resumeAfter(wakeUp, 0); };
    if ((vx.input.length || vx.script !== null) && !vx.held) resume();
    else vx.wake = resume;
  });
});

// Sleeps for ms milliseconds; what is typed meanwhile waits in the input list.
EM_JS(void, WebSleep, (double ms), {
  var vx = Module.vx;
  Asyncify.handleSleep(function(wakeUp) {
    vx.running = false;
    vx.resumeAfter(wakeUp, ms);
  });
});

// Puts the converted screen (640 x 480 RGBA at pixels) on the canvas.
EM_JS(void, WebPutImage, (const void* pixels, int width, int height), {
  var bytes = new Uint8ClampedArray(HEAPU8.buffer, pixels, width * height * 4);
  Module.vx.context.putImageData(new ImageData(bytes, width, height), 0, 0);
  // The page holds back its own work until the first frame is shown.
  if (!Module.vx.firstFramePut) {
    Module.vx.firstFramePut = true;
    if (Module.vxFirstFrame) Module.vxFirstFrame();
  }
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

// The program waits for a key: the page may end a link's replay, dump the screen for a test and
// save changed storage. Gives 0 when keys typed ahead are still to be taken, so that the wait is
// no pause (the page's idle work waits for one), else 1.
EM_JS(int, WebWaitingForKey, (), {
  return !Module.vxWaiting || Module.vxWaiting() ? 1 : 0;
});

// A key reached the queue: the page is busy until the next key wait.
EM_JS(void, WebKeyTaken, (const char* script), {
  if (Module.vxKeyTaken) Module.vxKeyTaken(UTF8ToString(script));
});

EM_JS(int, WebFastDelays, (), { return Module.vxDump ? 1 : 0; });

// Whether the page is shown. A hidden tab has nothing to paint, and its browser spaces out
// timers chained from timers: a key script's breaks there would stretch it forty times.
EM_JS(int, WebPageShown, (), { return document.visibilityState === 'visible' ? 1 : 0; });

EM_JS(void, WebSetCopyText, (const char* text), { Module.vx.copyText = UTF8ToString(text); });

EM_JS(void, WebSetReadout, (const char* text), {
  if (Module.vxReadout) Module.vxReadout(UTF8ToString(text));
});

EM_JS(void, WebSpeak, (const char* text, int length), {
  if (Module.vxSpeak) Module.vxSpeak(UTF8ToString(text, length));
});

EM_JS(void, WebSetSummary, (const char* text), {
  Module.vx.canvas.setAttribute('aria-label', 'VEXAPLOT screen. ' + UTF8ToString(text));
});

EM_JS(void, WebTone, (int hz), {
  var vx = Module.vx;
  if (vx.tone) {
    vx.tone.stop();
    vx.tone = null;
    vx.quieten();
  }
  if (hz <= 0) return;
  vx.beeps++;
  if (!vx.audio || vx.audio.state === 'closed') return;
  clearTimeout(vx.quiet);
  if (vx.audio.state !== 'running') vx.audio.resume();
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
  // The 16 colours as shown, once per frame; then each pixel is one look-up.
  uint32_t shown[16];
  for (int c = 0; c < 16; ++c) {
    uint32_t rgb = ShownRgb(static_cast<uint8_t>(c), *gHost->bkColour);
    // Little-endian memory: the bytes R, G, B, A in that order.
    shown[c] = 0xFF000000u | ((rgb & 0xFF) << 16) | (rgb & 0xFF00) | (rgb >> 16);
  }
#ifdef __wasm_simd128__
  // Sixteen pixels at a time: each of R, G and B is a byte look-up of the colour index (a
  // swizzle), then the four planes are interleaved into RGBA. The start-up's first frame waits
  // on this, in code not yet optimised.
  alignas(16) uint8_t planes[3][16];
  for (int c = 0; c < 16; ++c)
    for (int p = 0; p < 3; ++p) planes[p][c] = static_cast<uint8_t>(shown[c] >> (8 * p));
  const v128_t red = wasm_v128_load(planes[0]), green = wasm_v128_load(planes[1]);
  const v128_t blue = wasm_v128_load(planes[2]), opaque = wasm_i8x16_splat(-1);
  const v128_t indexMask = wasm_i8x16_splat(15);
  const uint8_t* from = &gHost->frame[0][0];
  uint8_t* to = reinterpret_cast<uint8_t*>(&gRgba[0][0]);
  static_assert(ScreenWidth * ScreenHeight % 16 == 0);
  for (int i = 0; i < ScreenWidth * ScreenHeight; i += 16, to += 64) {
    v128_t index = wasm_v128_and(wasm_v128_load(from + i), indexMask);
    v128_t r = wasm_i8x16_swizzle(red, index), g = wasm_i8x16_swizzle(green, index);
    v128_t b = wasm_i8x16_swizzle(blue, index);
    v128_t rgLow = wasm_i8x16_shuffle(r, g, 0, 16, 1, 17, 2, 18, 3, 19, 4, 20, 5, 21, 6, 22, 7, 23);
    v128_t rgHigh = wasm_i8x16_shuffle(r, g, 8, 24, 9, 25, 10, 26, 11, 27, 12, 28, 13, 29, 14, 30, 15, 31);
    v128_t baLow = wasm_i8x16_shuffle(b, opaque, 0, 16, 1, 17, 2, 18, 3, 19, 4, 20, 5, 21, 6, 22, 7, 23);
    v128_t baHigh = wasm_i8x16_shuffle(b, opaque, 8, 24, 9, 25, 10, 26, 11, 27, 12, 28, 13, 29, 14, 30, 15, 31);
    wasm_v128_store(to, wasm_i16x8_shuffle(rgLow, baLow, 0, 8, 1, 9, 2, 10, 3, 11));
    wasm_v128_store(to + 16, wasm_i16x8_shuffle(rgLow, baLow, 4, 12, 5, 13, 6, 14, 7, 15));
    wasm_v128_store(to + 32, wasm_i16x8_shuffle(rgHigh, baHigh, 0, 8, 1, 9, 2, 10, 3, 11));
    wasm_v128_store(to + 48, wasm_i16x8_shuffle(rgHigh, baHigh, 4, 12, 5, 13, 6, 14, 7, 15));
  }
#else
  for (int y = 0; y < ScreenHeight; ++y)
    for (int x = 0; x < ScreenWidth; ++x) gRgba[y][x] = shown[gHost->frame[y][x] & 15];
#endif
}

// The key-script form of one key, so that a link can replay what was typed. A Ctrl+letter code
// without a name goes as the control character itself, which the script reads as that code;
// only Ctrl+J cannot be written (a line feed in a script is Enter), and the page never types it.
std::string ScriptForKey(int first, int second) {
  for (const NamedKey& n : kNamedKeys)
    if (n.first == first && n.second == second) return "{" + std::string(n.name) + "}";
  if (second >= 0 || first == '\n') return {};
  if (first == '{') return "{{";
  if (first >= 1 && first <= 126) return std::string(1, static_cast<char>(first));
  return {};
}

void PushTyped(int first, int second) {
  gHost->pushKey(first);
  if (second >= 0) gHost->pushKey(second);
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

// The two tables as the page's key handler takes them.
std::string DomKeyTable() {
  std::string table;
  for (const DomKey& entry : kDomKeys) table += std::string(entry.key) + " " + std::to_string(entry.code) + " -1;";
  for (const DomScanKey& entry : kDomScanKeys) table += std::string(entry.key) + " 0 " + std::to_string(entry.scanCode) + ";";
  table.pop_back();
  return table;
}

// A text of the page, bytes long in UTF-8, copied into the heap by take.
std::string TakePageText(int bytes, void (*take)(char* buffer, int size)) {
  std::string text(static_cast<size_t>(bytes) + 1, '\0');
  take(text.data(), bytes + 1);
  text.resize(static_cast<size_t>(bytes));
  return text;
}

// Gives the queue the next key the page gathered; false when it held none (a paste of nothing
// typeable). One key at a time, so that a key is handed over only when the program reads it:
// a link puts a key in the part of the session in which the program acted on it, and an upload
// or another tab's save that comes during a Delay (a beep) begins a new part before the keys
// typed ahead of it. A part of a link's key script comes first and alone: what was typed
// meanwhile follows it.
bool TakeInput() {
  if (int bytes = WebScriptBytes(); bytes >= 0) {
    std::string script = TakePageText(bytes, WebTakeScript);
    std::string error;
    if (gHost->loadKeyScript(script, error)) return true;  // the page checked it before the run
  }
  int item[3];
  while (WebTakeInput(item, 1) > 0) {
    int kind = item[0], first = item[1], second = item[2];
    // What no key types is skipped, as in the window; the field beeps at the refused rest.
    if (kind == InputPasted && (first > 255 || !IsPastedCharacter(static_cast<unsigned char>(first)))) continue;
    PushTyped(first, second);
    return true;
  }
  return false;
}

// Shows the readout for the pointer's pixel, when it changed.
void ShowReadout() {
  std::string text = gPointerX >= 0 ? gHost->pointerReadout(gPointerX, gPointerY) : std::string();
  if (text == gShownReadout) return;
  gShownReadout = text;
  WebSetReadout(text.c_str());
}

// Gives the page what it shows for the program while the program sleeps: the text Ctrl+C copies
// and the canvas's accessible name.
void ShowYieldState(bool withSummary) {
  std::string copy = gHost->copySource();
  if (copy != gShownCopy) {
    gShownCopy = copy;
    WebSetCopyText(copy.c_str());
  }
  if (!withSummary) return;
  std::string summary = gHost->screenSummary();
  if (summary.empty() || summary == gShownSummary) return;
  gShownSummary = summary;
  WebSetSummary(summary.c_str());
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

// Sleeps until the page's clock reaches target, or not at all when dumping for tests.
void SleepUntil(double target) {
  if (WebFastDelays() != 0) return;
  double left = target - emscripten_get_now();
  if (left >= 1) WebSleep(left);
}

bool Open(int, bool, std::string&) {
  if (!gOpen) {
    if (!gInitialised) WebInit(PasteLimit, DomKeyTable().c_str(), InputKey, InputPasted);
    gInitialised = true;
    WebSetOpen(1);
    emscripten_set_mousemove_callback(CanvasTarget, nullptr, EM_FALSE, HandleMouse);
    emscripten_set_mouseleave_callback(CanvasTarget, nullptr, EM_FALSE, HandleMouse);
  }
  gOpen = true;
  gShownBkColour = -1;
  gDelayTarget = emscripten_get_now();
  return true;
}

void Shutdown() {
  WebTone(0);
  // Keys pressed after the end have no program to go to.
  WebSetOpen(0);
  emscripten_set_mousemove_callback(CanvasTarget, nullptr, EM_FALSE, nullptr);
  emscripten_set_mouseleave_callback(CanvasTarget, nullptr, EM_FALSE, nullptr);
  gOpen = false;
}

void Present() {
  if (!gOpen) return;
  if (gShownBkColour == *gHost->bkColour && std::memcmp(gShown, gHost->frame, sizeof gShown) == 0) return;
  ConvertFrame();
  WebPutImage(gRgba, ScreenWidth, ScreenHeight);
  std::memcpy(gShown, gHost->frame, sizeof gShown);
  gShownBkColour = *gHost->bkColour;
  // The window may have changed under a still pointer.
  ShowReadout();
}

void Pump(int timeoutMs) {
  if (timeoutMs < 0) {
    ShowYieldState(true);
    bool paused = WebWaitingForKey() != 0;
    while (!TakeInput()) {
      if (!paused) {  // what waited typed nothing (a paste of other text): now it is a pause
        WebWaitingForKey();
        paused = true;
        continue;
      }
      WebSleepUntilInput();
      if (TakeInput()) break;
      paused = WebWaitingForKey() != 0;  // nothing that types came: waiting again
    }
    // A key wait is a long pause: the next Delays run from now.
    gDelayTarget = emscripten_get_now();
    return;
  }
  ShowYieldState(false);
  if (timeoutMs == 0) {  // a break in a long key script: what was typed meanwhile waits for its end
    if (WebPageShown() != 0) WebSleep(0);
    return;
  }
  // The Delays run against a target time, so presenting between them does not stretch the total.
  double now = emscripten_get_now();
  if (gDelayTarget < now - DelayCatchUpMs) gDelayTarget = now;
  gDelayTarget += timeoutMs;
  SleepUntil(gDelayTarget);
}

void Sound(int hz) { WebTone(hz); }

void NoSound() { WebTone(0); }

void Speak(std::string_view text) { WebSpeak(text.data(), static_cast<int>(text.size())); }

bool WritePng(const std::string& path, std::string& error) {
  ConvertFrame();
  if (WebWritePng(gRgba, ScreenWidth, ScreenHeight, path.c_str()) != 0) return true;
  error = "cannot write screenshot " + path;
  return false;
}

const WindowBackend kBackend = {Open, Shutdown, Present, Pump, Sound, NoSound, Speak, WritePng};

// The number of characters (not bytes) of UTF-8 text before offset, for a message that counts
// as the visitor reads.
size_t CharactersBefore(std::string_view text, size_t offset) {
  size_t count = 0;
  for (size_t i = 0; i < offset && i < text.size(); ++i)
    if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) ++count;
  return count;
}

}  // namespace

extern "C" const WindowBackend* VexaplotWindowModule(const WindowHost* host) {
  if (host->version != WindowModuleVersion) return nullptr;
  gHost = host;
  return &kBackend;
}

// The script WebKeyScriptFault checks, taken from Module.vx.checking into the heap: a link's
// script may be megabytes, more than an argument copied onto the runtime's stack may be.
EM_JS(int, WebCheckedScriptBytes, (), { return lengthBytesUTF8(Module.vx.checking); });
EM_JS(void, WebTakeCheckedScript, (char* buffer, int size), {
  stringToUTF8(Module.vx.checking, buffer, size);
  Module.vx.checking = null;
});

// What is wrong with a link's key script, for the page's line above the canvas; empty when
// nothing is. Asked before the program runs. A link's screenshots are written beside the files
// it carries, so a {SHOT=...} with a folder in it is refused.
extern "C" EMSCRIPTEN_KEEPALIVE const char* WebKeyScriptFault() {
  static std::string fault;
  std::string script = TakePageText(WebCheckedScriptBytes(), WebTakeCheckedScript);
  KeyScriptCheck check = CheckKeyScript(script);
  std::string at = " at character " + std::to_string(CharactersBefore(script, check.offset) + 1);
  switch (check.fault) {
    case KeyScriptUnclosed: fault = "\"{\"" + at + " is not closed"; break;
    case KeyScriptUnknownName: fault = "unknown key name {" + check.name + "}" + at; break;
    case KeyScriptShotUnnamed: fault = "{SHOT=}" + at + " names no file"; break;
    case KeyScriptSound:
      fault.clear();
      for (const std::string& shot : check.shots) {
        if (shot.find('/') != std::string::npos) {
          fault = "{SHOT=" + shot + "} names a folder; a link's screenshots stay beside its files";
          break;
        }
      }
      break;
  }
  return fault.c_str();
}
