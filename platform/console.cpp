// The console service: key queue, clock, delays, sound, random numbers, the trace, the run's end.
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <string>
#include <thread>
#include <vector>

#include "platform/graphics.h"
#include "platform/internal.h"
#include "platform/safe_file.h"
#include "platform/scancodes.h"
#include "platform/session.h"
#include "platform/window.h"

namespace {

#ifdef __EMSCRIPTEN__
// In the browser the clock is the virtual one of headless runs, advanced by the Delays: a link
// replays its keys in another page, and Randomize must read the same times there. The backend
// keeps the Delays' real time itself.
inline constexpr bool kBrowser = true;
#else
inline constexpr bool kBrowser = false;
#endif

// A screenshot of the key script, taken when the key at position in the queue is next waited for.
struct QueuedShot {
  size_t position;        // index into gKeyCodes
  std::string path;
};

SessionOptions gOptions;            // how this run was started
bool gStarted = false;              // StartSession has run
bool gWindowOpen = false;           // the window backend is up
// The input queue: a key script may be 16 MiB, so a key is one byte (every code is 0-255),
// and the few screenshots of the script are kept aside by position.
std::vector<uint8_t> gKeyCodes;     // codes typed ahead, in order, from gKeyHead on
size_t gKeyHead = 0;                // the next code to read
std::deque<QueuedShot> gShots;      // screenshots still to take, by position
FILE* gTrace = nullptr;             // the trace file, when tracing
int gTraceError = 0;                // the first error number of a trace write, 0 while all is well
bool gOutputFailed = false;         // a screenshot or the trace was not written: the run ends with 1
bool gDataOnStandardOutput = false; // a screenshot or the trace goes to standard output
bool gScreenUp = false;             // graphics came up: there is a screen to write at the end
int64_t gVirtualClock = 0;          // headless clock in ms
std::chrono::steady_clock::time_point gStartTime;  // window mode: when the run began
std::chrono::steady_clock::time_point gDelayTarget;  // window mode: where the running Delays should end
std::chrono::steady_clock::time_point gLastPresent;  // window mode: when a Delay's present last ended
// What a present has lately cost: a large window at a large zoom is millions of pixels to scale
// and copy, tens of milliseconds where a small one takes one. Decays slowly, as presents of an
// unchanged frame cost nothing.
std::chrono::steady_clock::duration gPresentCost{};
bool gWindowShown = false;          // a present has shown the window since it was opened
inline constexpr int PresentIntervalMs = 8;          // least time between presents inside Delays
inline constexpr int ScriptBreakMs = 100;            // most time a key script runs without a break
std::chrono::steady_clock::time_point gLastBreak;    // window mode: a key script's last break
uint32_t gRandSeed = 0;             // state of the random generator
void (*gCloseHandler)() = nullptr;  // what closing the window does
std::string gInitErrorText;         // the reason of the last failed InitGraph
std::string (*gPointerReadout)(int, int) = nullptr;  // the title text for the pointer, if registered
std::string (*gCopySource)() = nullptr;              // what Ctrl+C copies, if registered
bool (*gSpokenArea)(int, int) = nullptr;             // where drawn text is spoken, if registered
std::string (*gScreenSummary)() = nullptr;           // the screen in words, if registered

// The clock Randomize reads. Headless, in the browser and with --seed it is the virtual one,
// which the Delays advance, so that the same keys and seed give the same choices (the title's
// colours, the hatches) however fast the run went; otherwise the time of day.
bool VirtualClock() { return gOptions.headless || kBrowser || gOptions.haveSeed; }

int64_t ClockMs() {
  if (VirtualClock()) return gVirtualClock;
  auto wall = std::chrono::system_clock::now().time_since_epoch();
  return std::chrono::duration_cast<std::chrono::milliseconds>(wall).count() % 86400000;
}

// One line on standard error for a file that could not be written; the run goes on.
void ReportOutputFailure(const std::string& line) {
  std::fprintf(stderr, "vexaplot: %s\n", line.c_str());
  gOutputFailed = true;
}

void TakeScreenshot(const std::string& path) {
  std::string error;
  if (!WriteScreenshot(path, error)) ReportOutputFailure(error);
}

void TakeQueuedShots() {
  while (!gShots.empty() && gShots.front().position <= gKeyHead) {
    TakeScreenshot(gShots.front().path);
    gShots.pop_front();
  }
}

// Hands the trace's buffered lines to the file, so whoever watches it sees the run up to now.
void FlushTrace() {
  if (gTrace != nullptr && std::fflush(gTrace) != 0 && gTraceError == 0) gTraceError = errno;
}

// Closes the trace; a write that failed on the way, or at the final flush, is reported.
void CloseTrace() {
  if (gTrace == nullptr) return;
  FlushTrace();
  if (std::ferror(gTrace) && gTraceError == 0) gTraceError = EIO;
  if (std::fclose(gTrace) != 0 && gTraceError == 0) gTraceError = errno;
  gTrace = nullptr;
  if (gTraceError != 0)
    ReportOutputFailure("cannot write trace " + gOptions.tracePath + ": " + std::strerror(gTraceError));
}

bool KeysQueued() { return gKeyHead < gKeyCodes.size(); }

// Takes the next code; an emptied queue starts again at the front of its storage.
// Assumes KeysQueued() and that the shots before the code were taken.
int PopKey() {
  int code = gKeyCodes[gKeyHead++];
  if (gKeyHead == gKeyCodes.size()) {
    for (QueuedShot& shot : gShots) shot.position -= gKeyHead;
    gKeyCodes.clear();
    gKeyHead = 0;
  }
  return code;
}

// Presents the screen if forced or due. A display refreshes about every 16 ms, so presenting
// more often than every PresentIntervalMs would only cost time, never show more; and at least
// twice a present's cost must have gone by since the last, so that presents take at most a
// third of the time, which the Delays after one that ran late make up. What is not presented
// now is by the next Delay that presents or the next key wait.
void PresentWhenDue(std::chrono::steady_clock::time_point now, bool forced) {
  auto interval = std::max<std::chrono::steady_clock::duration>(std::chrono::milliseconds(PresentIntervalMs),
                                                                2 * gPresentCost);
  if (!forced && now - gLastPresent < interval) return;
  WindowPresent();
  gLastPresent = std::chrono::steady_clock::now();
  // The present that first shows the window also maps it, which costs what no later one does.
  if (gWindowShown) gPresentCost = std::max(gLastPresent - now, gPresentCost * 7 / 8);
  gWindowShown = true;
}

}  // namespace

// Each background change is shown (the title's fan flashes through its colours), as often as
// presents are due: at a large zoom a present of the whole changed screen is many milliseconds.
void ShowBkColorChange() {
  if (gWindowOpen) PresentWhenDue(std::chrono::steady_clock::now(), false);
}

void PushKey(int code) { gKeyCodes.push_back(static_cast<uint8_t>(code)); }

namespace {

// Reads script into codes and the screenshots it names (positions counted from base); stops
// at the first fault.
KeyScriptCheck ParseKeyScript(std::string_view script, size_t base, std::vector<uint8_t>& parsed,
                              std::deque<QueuedShot>& shots) {
  KeyScriptCheck check;
  parsed.reserve(script.size());
  for (size_t i = 0; i < script.size(); ++i) {
    unsigned char c = static_cast<unsigned char>(script[i]);
    if (c == '\r') continue;
    if (c == '\n') { parsed.push_back(13); continue; }
    if (c != '{') { parsed.push_back(c); continue; }
    if (i + 1 < script.size() && script[i + 1] == '{') { parsed.push_back('{'); ++i; continue; }
    size_t close = script.find('}', i + 1);
    if (close == std::string_view::npos) return {KeyScriptUnclosed, i, std::string(script.substr(i)), {}};
    std::string_view name = script.substr(i + 1, close - i - 1);
    size_t start = i;
    i = close;
    if (name.substr(0, 5) == "SHOT=") {
      if (name.size() == 5) return {KeyScriptShotUnnamed, start, std::string(name), {}};
      shots.push_back({base + parsed.size(), std::string(name.substr(5))});
      check.shots.emplace_back(name.substr(5));
      continue;
    }
    bool found = false;
    for (const NamedKey& n : kNamedKeys) {
      if (name == n.name) {
        parsed.push_back(static_cast<uint8_t>(n.first));
        if (n.second >= 0) parsed.push_back(static_cast<uint8_t>(n.second));
        found = true;
        break;
      }
    }
    if (!found) return {KeyScriptUnknownName, start, std::string(name), {}};
  }
  return check;
}

}  // namespace

KeyScriptCheck CheckKeyScript(std::string_view script) {
  std::vector<uint8_t> parsed;
  std::deque<QueuedShot> shots;
  return ParseKeyScript(script, 0, parsed, shots);
}

bool LoadKeyScript(std::string_view script, std::string& error) {
  // Parsed aside first, so a refused script leaves the queue as it was.
  std::vector<uint8_t> parsed;
  std::deque<QueuedShot> shots;
  KeyScriptCheck check = ParseKeyScript(script, gKeyCodes.size(), parsed, shots);
  switch (check.fault) {
    case KeyScriptUnclosed: error = "unterminated key name in key script: " + check.name; return false;
    case KeyScriptShotUnnamed: error = "key script: {SHOT=} needs a file name"; return false;
    case KeyScriptUnknownName: error = "unknown key name in key script: {" + check.name + "}"; return false;
    case KeyScriptSound: break;
  }
  gKeyCodes.insert(gKeyCodes.end(), parsed.begin(), parsed.end());
  for (const QueuedShot& shot : shots) gDataOnStandardOutput = gDataOnStandardOutput || WritesToStandardOutput(shot.path);
  gShots.insert(gShots.end(), shots.begin(), shots.end());
  return true;
}

void StartSession(const SessionOptions& options) {
  gOptions = options;
  gStarted = true;
  gVirtualClock = options.haveSeed ? options.seed : 0;
  gStartTime = std::chrono::steady_clock::now();
  gDelayTarget = gStartTime;
  // A trace that cannot be opened is reported now; the run goes on without it and ends with 1.
  if (!options.tracePath.empty()) {
    // Written as the run goes, so whoever watches it sees the run up to now: in place, with the
    // safe writer's rules for where it goes.
    int fd = OpenGrowingFile(options.tracePath);
    gTrace = fd >= 0 ? fdopen(fd, "w") : nullptr;
    if (gTrace == nullptr && fd >= 0) close(fd);
    if (gTrace == nullptr) ReportOutputFailure("cannot write trace " + options.tracePath + ": " + std::strerror(errno));
    if (gTrace != nullptr && WritesIntoStandardOutput(fd)) gDataOnStandardOutput = true;
  }
  if (WritesToStandardOutput(options.screenshotPath)) gDataOnStandardOutput = true;
}

std::FILE* NoticeStream() { return gDataOnStandardOutput || WroteToStandardOutput() ? stderr : stdout; }

bool IsHeadless() { return gOptions.headless; }

bool Tracing() { return gTrace != nullptr; }

void TraceEvent(std::string_view line) {
  if (gTrace == nullptr) return;
  bool written = std::fwrite(line.data(), 1, line.size(), gTrace) == line.size() && std::fputc('\n', gTrace) != EOF;
  if (!written && gTraceError == 0) gTraceError = errno != 0 ? errno : EIO;
}

void SetCloseHandler(void (*handler)()) { gCloseHandler = handler; }

void SetPointerReadout(std::string (*readout)(int, int)) { gPointerReadout = readout; }
std::string PointerReadout(int x, int y) { return gPointerReadout != nullptr ? gPointerReadout(x, y) : std::string(); }
void SetCopySource(std::string (*source)()) { gCopySource = source; }
std::string CopySourceText() { return gCopySource != nullptr ? gCopySource() : std::string(); }
void SetSpokenArea(bool (*spoken)(int, int)) { gSpokenArea = spoken; }
bool IsSpokenArea(int x, int y) { return gSpokenArea != nullptr && gSpokenArea(x, y); }
void SetScreenSummary(std::string (*summary)()) { gScreenSummary = summary; }
std::string ScreenSummaryText() { return gScreenSummary != nullptr ? Cp437ToUtf8(gScreenSummary()) : std::string(); }

[[noreturn]] void WindowCloseRequested() {
  if (gCloseHandler != nullptr) gCloseHandler();
  EndRun(0);
}

void EndRun(int code) {
  // A run whose graphics never came up has no screen: the file named keeps what it held.
  if (!gOptions.screenshotPath.empty() && gScreenUp) TakeScreenshot(gOptions.screenshotPath);
  if (code == 0 && gOutputFailed) code = 1;
  TraceEvent("exit " + std::to_string(code));
  CloseTrace();
  if (code == 0 && gOutputFailed) code = 1;
  if (gWindowOpen) WindowShutdown();
  gWindowOpen = false;
  std::fflush(stdout);
  std::exit(code);
}

void InitGraph(int& driver, int& mode, std::string_view) {
  mode = 2;
  if (!gOptions.headless && !gWindowOpen) {
    std::string error;
    if (!WindowOpen(gOptions.scale, gOptions.fullscreen, error)) {
      // Code -1 reads back as the backend's own reason.
      gInitErrorText = error;
      gGraphics.lastError = -1;
      driver = -1;
      return;
    }
    gWindowOpen = true;
    gWindowShown = false;
  }
  gGraphics = GraphicsState{};
  gScreenUp = true;
  ClearDevice();
}

std::string GraphErrorMsg(int code) {
  if (code == 0) return "No error";
  if (code == -1) return gInitErrorText;
  return "Graphics error (" + std::to_string(code) + ")";
}

void CloseGraph() {
  if (gWindowOpen) WindowShutdown();
  gWindowOpen = false;
}

namespace {

// Keys already queued (a key script) run without waiting, but not for long without a break: the
// screen is shown and the window heard (closing it, F11, F12; the browser paints and answers),
// so a script of minutes is not minutes of a window that does not respond.
void BreakLongScript() {
  auto now = std::chrono::steady_clock::now();
  if (gLastBreak == std::chrono::steady_clock::time_point{}) gLastBreak = now;  // the run's first key
  if (now - gLastBreak < std::chrono::milliseconds(ScriptBreakMs)) return;
  WindowPresent();
  gWindowShown = true;
  WindowPump(0);
  gLastBreak = std::chrono::steady_clock::now();
}

}  // namespace

int ReadKey() {
  TakeQueuedShots();
  if (gWindowOpen && KeysQueued()) BreakLongScript();
  while (!KeysQueued()) {
    if (gOptions.headless) EndRun(0);
    // The wait may last as long as the user likes: the trace is whole up to it meanwhile.
    FlushTrace();
    WindowPresent();
    gWindowShown = gWindowOpen;
    WindowPump(-1);
    gLastBreak = std::chrono::steady_clock::now();
    TakeQueuedShots();
  }
  int code = PopKey();
  TraceEvent("key " + std::to_string(code));
  return code;
}

void Delay(int ms) {
  if (ms <= 0) return;
  if (VirtualClock()) gVirtualClock += ms;
  if (gOptions.headless) return;
  // The Delays run against a target time, so drawing and presenting between them does not
  // stretch the total; after a long pause (a key wait) the target starts again from now.
  auto now = std::chrono::steady_clock::now();
  if (gDelayTarget < now - std::chrono::milliseconds(DelayCatchUpMs)) gDelayTarget = now;
  gDelayTarget += std::chrono::milliseconds(ms);
  // A Delay long enough to hold the present always presents; short ones come in runs (the
  // title's sweeps) and present when one is due.
  bool roomy = ms >= PresentIntervalMs && std::chrono::milliseconds(ms) >= 2 * gPresentCost;
  PresentWhenDue(now, roomy);
  if (kBrowser) {
    WindowPump(ms);
    return;
  }
  for (;;) {
    now = std::chrono::steady_clock::now();
    if (now >= gDelayTarget) break;
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(gDelayTarget - now).count();
    WindowPump(static_cast<int>(left < 1 ? 1 : left));
  }
}

void Sound(int hz) {
  if (!gOptions.headless) WindowSound(hz);
}

void NoSound() {
  if (!gOptions.headless) WindowNoSound();
}

void TextColor(int) {}
void TextBackground(int) {}

void Randomize() {
  // The old clock ticked every 55 ms; calls within one tick give the same seed.
  gRandSeed = static_cast<uint32_t>(ClockMs() / 55);
}

int Random(int n) {
  gRandSeed = gRandSeed * 134775813u + 1u;
  if (n <= 0) return 0;
  return static_cast<int>((static_cast<uint64_t>(gRandSeed) * static_cast<uint64_t>(n)) >> 32);
}

double RandomReal() {
  gRandSeed = gRandSeed * 134775813u + 1u;
  return gRandSeed / 4294967296.0;
}
