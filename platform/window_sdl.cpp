// The window module: the framebuffer through the palette into an SDL window, the keyboard, the
// beep. Built as a shared module of its own, loaded by window_loader.cpp when a window is wanted;
// it reaches the program only through the WindowHost it is given.
#include <SDL.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <clocale>
#include <fstream>
#include <sstream>
#include <cstddef>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "platform/graphics.h"
#include "platform/module_seal.h"
#include "platform/palette.h"
#include "platform/scancodes.h"
#include "platform/window_module.h"
#include "window_icon.h"

VEXAPLOT_MODULE_SEAL_NOTE;

namespace {

inline constexpr int MaxScale = 8;              // the largest zoom of the 640 x 480 screen
inline constexpr int SampleRate = 44100;        // audio samples a second
inline constexpr Uint16 AudioBufferSamples = 512;  // about 12 ms of sound a callback
inline constexpr Sint16 ToneAmplitude = 6000;   // loud enough for a beep, well below clipping
inline constexpr int ComposeIncludeDepth = 2;  // nested includes of a Compose table followed
constexpr const char* XLocaleFolder = "/usr/share/X11/locale";  // Xlib's locale data on Debian
inline constexpr Uint64 TitleNoticeMs = 2000;   // how long the title tells where a screenshot went
constexpr const char* WindowTitle = "VEXAPLOT";  // the title when it has nothing else to say

const WindowHost* gHost = nullptr;   // the program's side, given when the module is loaded
SDL_Window* gWindow = nullptr;       // the one window, while open
SDL_Renderer* gRenderer = nullptr;   // draws the texture into the window
SDL_Texture* gTexture = nullptr;     // the screen as RGB, uploaded when it changed
SDL_AudioDeviceID gAudio = 0;        // the beep's device; 0 when running silently
bool gAudioTried = false;            // the device was asked for (at the first tone), whatever came of it
bool gWindowShown = false;           // the window is mapped; it stays hidden until its first frame is ready
std::atomic<int> gToneHz{0};         // the square wave's frequency, 0 for silence
uint32_t gTonePhase = 0;             // position within the wave; audio thread only
uint8_t gShown[ScreenHeight][ScreenWidth];  // the framebuffer as last uploaded
int gShownBkColour = -1;             // the background colour of the last upload; -1 forces one
int gLastShotNumber = 0;             // the F12 screenshot names before this one are taken
int gKeysPushed = 0;                 // keys given to the input queue so far
int gWindowedWidth = ScreenWidth;    // the window's size to return to from full screen
int gWindowedHeight = ScreenHeight;
std::string gTitle;                  // the title as last set
Uint64 gNoticeEnd = 0;               // while the ticks are below this, the title shows a notice
bool gPointerInside = false;         // the pointer is over the window
int gPointerX = 0, gPointerY = 0;    // where, in screen pixels (outside 0..639 over the margins)
int gComposeFile = -1;               // the reduced Compose table in memory, kept open for Xlib

// The colour a pixel shows: colour number 0 as the background colour.
uint32_t ShownColour(uint8_t colour) { return ShownRgb(colour, *gHost->bkColour); }

// The user closed the window: the program ends the run.
[[noreturn]] void CloseRequested() {
  gHost->closeRequested();
  std::abort();
}

// Fills the audio buffer with the square wave, or silence while no tone is on.
void ToneCallback(void*, Uint8* stream, int length) {
  Sint16* samples = reinterpret_cast<Sint16*>(stream);
  int count = length / static_cast<int>(sizeof(Sint16));
  int hz = gToneHz.load();
  if (hz <= 0) {
    std::memset(stream, 0, static_cast<size_t>(length));
    return;
  }
  // One wave period is 2^32 phase steps; the top bit picks the half.
  uint32_t step = static_cast<uint32_t>((static_cast<uint64_t>(hz) << 32) / SampleRate);
  for (int i = 0; i < count; ++i) {
    samples[i] = (gTonePhase & 0x80000000u) != 0 ? static_cast<Sint16>(-ToneAmplitude) : ToneAmplitude;
    gTonePhase += step;
  }
}

// Without a sound card the ALSA library writes its errors on standard error, eight lines at
// the first beep; a run without an audio device must stay silent, so its handler prints nothing.
// SDL links the library, so it is already loaded when present; nothing is loaded here.
void SilentAlsaHandler(const char*, int, const char*, int, const char*, ...) {}

void SilenceAlsa() {
  void* alsa = ::dlopen("libasound.so.2", RTLD_NOW | RTLD_NOLOAD);
  if (alsa == nullptr) return;
  using Handler = void (*)(const char*, int, const char*, int, const char*, ...);
  auto setHandler = reinterpret_cast<int (*)(Handler)>(::dlsym(alsa, "snd_lib_error_set_handler"));
  if (setHandler != nullptr) setHandler(SilentAlsaHandler);
  ::dlclose(alsa);  // only drops the reference taken here
}

// Opens the default audio device for the beep, once, when the first tone is asked for: most runs
// never beep, and the sound server costs the start a few milliseconds. Without one the run stays silent.
void OpenAudio() {
  if (gAudioTried) return;
  gAudioTried = true;
  SilenceAlsa();
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return;
  SDL_AudioSpec want{};
  want.freq = SampleRate;
  want.format = AUDIO_S16SYS;
  want.channels = 1;
  want.samples = AudioBufferSamples;
  want.callback = ToneCallback;
  SDL_AudioSpec have{};
  gAudio = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
}

bool IsSet(const char* variable) {
  const char* value = std::getenv(variable);
  return value != nullptr && *value != '\0';
}

// The whole of a file, or empty when it cannot be read.
std::string ReadWholeFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  if (in) text << in.rdbuf();
  return text.str();
}

// The second word of the first line of an Xlib locale list (locale.alias, compose.dir) whose
// other word is key: words are separated by blanks, the first may end in ':'. keyFirst says
// which word is the key. Empty when no line has it.
std::string LookUpLocaleList(const std::string& list, const std::string& key, bool keyFirst) {
  std::istringstream lines(list);
  std::string line;
  while (std::getline(lines, line)) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream words(line);
    std::string first, second;
    if (!(words >> first >> second)) continue;
    if (first.back() == ':') first.pop_back();
    if ((keyFirst ? first : second) == key) return keyFirst ? second : first;
  }
  return {};
}

// The Compose table Xlib's input method reads for the user's locale, as its locale.alias and
// compose.dir name it; empty when they do not say.
std::string LocaleComposeTable() {
  // SDL opens the input method under the environment's locale; an unknown one is "C".
  std::string saved = std::setlocale(LC_CTYPE, nullptr);
  const char* chosen = std::setlocale(LC_CTYPE, "");
  std::string name = chosen != nullptr ? chosen : "C";
  std::setlocale(LC_CTYPE, saved.c_str());
  std::string folder = XLocaleFolder;
  std::string alias = LookUpLocaleList(ReadWholeFile(folder + "/locale.alias"), name, true);
  if (!alias.empty()) name = alias;
  std::string table = LookUpLocaleList(ReadWholeFile(folder + "/compose.dir"), name, false);
  return table.empty() ? std::string() : folder + "/" + table;
}

// Whether the result of a Compose line (the text after its ':') can type anything here: a
// quoted string of printable ASCII. A result without a string, or with escapes other than \"
// and \\, is kept, as it cannot be judged so simply.
bool ComposeResultIsTypeable(std::string_view result) {
  size_t open = result.find('"');
  if (open == std::string_view::npos) return true;
  size_t length = 0;
  for (size_t i = open + 1; i < result.size(); ++i) {
    unsigned char c = static_cast<unsigned char>(result[i]);
    if (c == '"') return length > 0;
    if (c == '\\') {
      if (i + 1 >= result.size()) return true;
      char next = result[i + 1];
      if (next != '"' && next != '\\') return true;
      ++i;
    } else if (c < 32 || c > 126) {
      return false;
    }
    ++length;
  }
  return true;
}

// The lines of a Compose table that can type printable ASCII, with the tables it includes by
// plain path taken in the same way (includes with %-names are kept as they are).
std::string TypeableComposeLines(const std::string& path, int depth) {
  std::istringstream lines(ReadWholeFile(path));
  std::string kept, line;
  while (std::getline(lines, line)) {
    size_t start = line.find_first_not_of(" \t");
    if (start == std::string::npos || line[start] == '#') continue;
    std::string_view text = std::string_view(line).substr(start);
    if (text.substr(0, 7) == "include") {
      size_t open = text.find('"'), close = text.rfind('"');
      std::string included = open != close ? std::string(text.substr(open + 1, close - open - 1)) : std::string();
      if (depth > 0 && !included.empty() && included[0] == '/' && included.find('%') == std::string::npos) {
        kept += TypeableComposeLines(included, depth - 1);
        continue;
      }
      kept += line + "\n";
      continue;
    }
    size_t colon = text.find(':');
    if (colon != std::string_view::npos && ComposeResultIsTypeable(text.substr(colon + 1))) kept += line + "\n";
  }
  return kept;
}

// Xlib's input method turns dead keys into characters through the locale's Compose table;
// parsing all of it (5,700 sequences, 500 KB for UTF-8) is the largest part of opening the
// window. Only sequences that give printable ASCII can type anything here (other text has no
// key code and is dropped), and a sequence that leads nowhere is dropped by Xlib as well, so
// Xlib is handed those lines alone, from memory: dead keys work as before. A user's own table
// (XCOMPOSEFILE, ~/.XCompose) is left alone.
void UseTypeableComposeTable() {
  if (gComposeFile >= 0 || IsSet("XCOMPOSEFILE")) return;
  if (IsSet("HOME") && ::access((std::string(std::getenv("HOME")) + "/.XCompose").c_str(), F_OK) == 0) return;
  std::string table = LocaleComposeTable();
  if (table.empty() || ::access(table.c_str(), R_OK) != 0) return;
  std::string lines = TypeableComposeLines(table, ComposeIncludeDepth);
  // Nothing kept means the table could not be read as expected: Xlib reads it itself.
  if (lines.empty()) return;
  int fd = ::memfd_create("vexaplot-compose", MFD_CLOEXEC);
  if (fd < 0) return;
  if (::write(fd, lines.data(), lines.size()) != static_cast<ssize_t>(lines.size())) {
    ::close(fd);
    return;
  }
  gComposeFile = fd;
  ::setenv("XCOMPOSEFILE", ("/proc/self/fd/" + std::to_string(fd)).c_str(), 1);
}

// SDL's video drivers that show nothing: no window anyone can see or type into, so a run on
// one of them would wait for keys forever.
bool IsInvisibleDriver(std::string_view name) { return name == "offscreen" || name == "dummy" || name == "evdev"; }

// Where there is no display SDL falls back to its invisible drivers (offscreen, dummy); only
// those that show a window are tried. An empty SDL_VIDEODRIVER names none; invisible ones named
// there are dropped, and when none is left the run is refused like one without a display.
// Without DISPLAY the X driver cannot connect, nor Wayland without XDG_RUNTIME_DIR or a
// WAYLAND_DISPLAY that is a whole path (it would only print its complaint); the others (KMSDRM)
// stay. False, with the reason, when no driver is left to try.
bool AllowOnlyVisibleDrivers(std::string& reason) {
  if (std::getenv("SDL_VIDEODRIVER") != nullptr && !IsSet("SDL_VIDEODRIVER")) ::unsetenv("SDL_VIDEODRIVER");
  if (IsSet("SDL_VIDEODRIVER")) {
    std::string named = std::getenv("SDL_VIDEODRIVER"), kept;
    std::istringstream names(named);
    std::string name;
    while (std::getline(names, name, ',')) {
      if (name.empty() || IsInvisibleDriver(name)) continue;
      kept += (kept.empty() ? "" : ",") + name;
    }
    if (kept.empty()) {
      reason = "the video driver " + named + " (SDL_VIDEODRIVER) shows no window";
      return false;
    }
    ::setenv("SDL_VIDEODRIVER", kept.c_str(), 1);
    return true;
  }
  bool x11 = IsSet("DISPLAY");
  // libwayland finds a compositor in XDG_RUNTIME_DIR unless WAYLAND_DISPLAY is a whole path;
  // without either it prints a line of its own on standard error and fails.
  const char* waylandDisplay = std::getenv("WAYLAND_DISPLAY");
  bool wayland = IsSet("XDG_RUNTIME_DIR") || (waylandDisplay != nullptr && waylandDisplay[0] == '/');
  std::string list;
  for (int i = 0; i < SDL_GetNumVideoDrivers(); ++i) {
    std::string_view name = SDL_GetVideoDriver(i);
    if (IsInvisibleDriver(name)) continue;
    if ((name == "x11" && !x11) || (name == "wayland" && !wayland)) continue;
    if (!list.empty()) list += ',';
    list += name;
  }
  if (list.empty()) {
    reason = "no display found (DISPLAY is not set)";
    return false;
  }
  SDL_SetHint(SDL_HINT_VIDEODRIVER, list.c_str());
  return true;
}

// Why no window could be opened, for "Graphics init error: ", with a hint for scripts.
std::string VideoStartError() {
  std::string reason;
  if (!IsSet("SDL_VIDEODRIVER") && !IsSet("DISPLAY") && !IsSet("WAYLAND_DISPLAY")) {
    reason = "no display found (DISPLAY is not set)";
  } else if (!IsSet("SDL_VIDEODRIVER") && IsSet("DISPLAY")) {
    reason = std::string("cannot open the display ") + std::getenv("DISPLAY") + " (" + SDL_GetError() + ")";
  } else {
    reason = SDL_GetError();
  }
  return reason + HeadlessHint;
}

// The zoom asked for, or for 0 the largest that fits the display's usable area. A zoom asked for
// that does not fit is lowered to the largest that does, and says so.
int ChooseScale(int scale) {
  int asked = scale < MaxScale ? scale : MaxScale;
  SDL_Rect usable;
  if (SDL_GetDisplayUsableBounds(0, &usable) != 0) return asked >= 1 ? asked : 1;
  int fit = std::min(usable.w / ScreenWidth, usable.h / ScreenHeight);
  fit = fit < 1 ? 1 : (fit > MaxScale ? MaxScale : fit);
  if (asked < 1) return fit;
  if (asked <= fit) return asked;
  std::fprintf(stderr, "vexaplot: --scale %d does not fit the display (%d x %d); using --scale %d\n", scale,
               usable.w, usable.h, fit);
  return fit;
}

// Sets the window title unless it already reads so.
void SetTitle(const std::string& title) {
  if (title == gTitle) return;
  gTitle = title;
  SDL_SetWindowTitle(gWindow, title.c_str());
}

// The title for where the pointer is: the coordinate readout over the graph area, else the
// plain title. A screenshot notice keeps the title until it runs out.
void ShowPointerTitle() {
  if (gNoticeEnd != 0) {
    if (SDL_GetTicks64() < gNoticeEnd) return;
    gNoticeEnd = 0;
  }
  std::string readout = gPointerInside ? gHost->pointerReadout(gPointerX, gPointerY) : std::string();
  SetTitle(readout.empty() ? WindowTitle : readout);
}

// Shows text in the title for TitleNoticeMs.
void ShowTitleNotice(const std::string& text) {
  SetTitle(std::string(WindowTitle) + "   " + text);
  gNoticeEnd = SDL_GetTicks64() + TitleNoticeMs;
}

// The program's icon: the logo box of the working screen, made at build time.
void SetIcon() {
  SDL_Surface* icon = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint8_t*>(kWindowIconPixels), kWindowIconWidth,
                                                         kWindowIconHeight, 32, kWindowIconWidth * 4,
                                                         SDL_PIXELFORMAT_RGBA32);
  if (icon == nullptr) return;
  SDL_SetWindowIcon(gWindow, icon);
  SDL_FreeSurface(icon);
}

SDL_Texture* CreateScreenTexture() {
  return SDL_CreateTexture(gRenderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, ScreenWidth,
                           ScreenHeight);
}

// True for the window events that ask only for the picture to be drawn again.
bool IsRedrawRequest(const SDL_Event& event) {
  if (event.type != SDL_WINDOWEVENT) return false;
  switch (event.window.event) {
    case SDL_WINDOWEVENT_EXPOSED:
    case SDL_WINDOWEVENT_SHOWN:
    case SDL_WINDOWEVENT_RESTORED:
    case SDL_WINDOWEVENT_SIZE_CHANGED: return true;
    default: return false;
  }
}

// Filter for SDL_FilterEvents: keeps every event but the redraw requests.
int KeepUnlessRedrawRequest(void*, SDL_Event* event) { return IsRedrawRequest(*event) ? 0 : 1; }

// Draws the current texture into the window, letterboxed, and shows it.
void RedrawWindow() {
  // The frame drawn now answers every expose already waiting; each would only draw it again.
  // (The renderer has seen a waiting size change when it was queued.)
  SDL_PumpEvents();
  SDL_FilterEvents(KeepUnlessRedrawRequest, nullptr);
  SDL_SetRenderDrawColor(gRenderer, 0, 0, 0, 255);
  SDL_RenderClear(gRenderer);
  SDL_RenderCopy(gRenderer, gTexture, nullptr, nullptr);
  SDL_RenderPresent(gRenderer);
}

// Converts the framebuffer through the palette into the texture and keeps a copy of what went in.
void UploadFrame() {
  void* pixels = nullptr;
  int pitch = 0;
  if (SDL_LockTexture(gTexture, nullptr, &pixels, &pitch) != 0) return;
  for (int y = 0; y < ScreenHeight; ++y) {
    uint32_t* row = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(pixels) + y * pitch);
    for (int x = 0; x < ScreenWidth; ++x) row[x] = 0xFF000000u | ShownColour(gHost->frame[y][x]);
  }
  SDL_UnlockTexture(gTexture);
  std::memcpy(gShown, gHost->frame, sizeof gShown);
  gShownBkColour = *gHost->bkColour;
}

// What became of an F12 shot: one line on standard error, and the title for a while.
void ReportShot(const std::string& text) {
  std::fprintf(stderr, "vexaplot: %s\n", text.c_str());
  ShowTitleNotice(text);
}

// Writes the screen to the first free vexaplot-NNN.png of the current directory; never overwrites,
// and a signal meanwhile leaves no file behind.
void TakeNumberedScreenshot() {
  std::string name, error;
  if (!gHost->writeNumberedScreenshot(gLastShotNumber, name, error)) {
    ReportShot(error);
    return;
  }
  char folder[PATH_MAX];
  std::string where = ::getcwd(folder, sizeof folder) != nullptr ? std::string(folder) + "/" + name : name;
  ReportShot("screenshot saved as " + where);
}

void ToggleFullscreen() {
  if ((SDL_GetWindowFlags(gWindow) & SDL_WINDOW_FULLSCREEN) == 0) {
    SDL_GetWindowSize(gWindow, &gWindowedWidth, &gWindowedHeight);
    SDL_SetWindowFullscreen(gWindow, SDL_WINDOW_FULLSCREEN_DESKTOP);
  } else {
    // Without a window manager SDL would keep the full-screen size for the window.
    SDL_SetWindowFullscreen(gWindow, 0);
    SDL_SetWindowSize(gWindow, gWindowedWidth, gWindowedHeight);
  }
  RedrawWindow();
}

void PushTwoCodeKey(int scanCode) {
  gHost->pushKey(0);
  gHost->pushKey(scanCode);
  ++gKeysPushed;
}

void PushOneKey(int code) {
  gHost->pushKey(code);
  ++gKeysPushed;
}

// A key without a character and the scan code it reports after the 0.
struct ScanKey {
  SDL_Keycode key;
  int scanCode;
};

inline constexpr ScanKey kScanKeys[] = {
    {SDLK_UP, ScanUp},     {SDLK_DOWN, ScanDown},   {SDLK_LEFT, ScanLeft},         {SDLK_RIGHT, ScanRight},
    {SDLK_HOME, ScanHome}, {SDLK_END, ScanEnd},     {SDLK_PAGEUP, ScanPgUp},       {SDLK_PAGEDOWN, ScanPgDn},
    {SDLK_INSERT, ScanIns}, {SDLK_DELETE, ScanDel}, {SDLK_F1, ScanF1},             {SDLK_F2, ScanF2},
    {SDLK_F3, ScanF3},     {SDLK_F4, ScanF4},       {SDLK_F5, ScanF5},             {SDLK_F6, ScanF6},
    {SDLK_F7, ScanF7},     {SDLK_F8, ScanF8},       {SDLK_F9, ScanF9},             {SDLK_F10, ScanF10},
};

// With Num Lock off the keypad is the cursor block, as on the PC keyboard.
inline constexpr ScanKey kKeypadScanKeys[] = {
    {SDLK_KP_8, ScanUp},   {SDLK_KP_2, ScanDown}, {SDLK_KP_4, ScanLeft}, {SDLK_KP_6, ScanRight},
    {SDLK_KP_7, ScanHome}, {SDLK_KP_1, ScanEnd},  {SDLK_KP_9, ScanPgUp}, {SDLK_KP_3, ScanPgDn},
    {SDLK_KP_0, ScanIns},  {SDLK_KP_PERIOD, ScanDel},
};

// Queues 0 and the scan code when the table holds key; false when it does not.
template <size_t N>
bool PushScanKey(const ScanKey (&table)[N], SDL_Keycode key) {
  for (const ScanKey& entry : table) {
    if (entry.key == key) {
      PushTwoCodeKey(entry.scanCode);
      return true;
    }
  }
  return false;
}

// Types the clipboard's text up to its first line break, each character as its key would:
// the field that reads them refuses what it refuses. Characters without a key code (beyond
// ASCII, control codes) are skipped, as they are when typed. Past PasteLimit characters no
// field could change any more, and each refused one would still beep for 200 ms, so a huge
// clipboard would hold the program for hours: the rest is left out.
void PasteClipboard() {
  char* text = SDL_GetClipboardText();
  if (text == nullptr) return;
  int typed = 0;
  for (const char* c = text; *c != '\0' && *c != '\n' && *c != '\r' && typed < PasteLimit; ++c) {
    unsigned char code = static_cast<unsigned char>(*c);
    if (!IsPastedCharacter(code)) continue;
    PushOneKey(code);
    ++typed;
  }
  SDL_free(text);
}

// Puts the equation line (or the last equation entered) on the clipboard.
void CopyEquation() {
  std::string text = gHost->copySource();
  if (!text.empty()) SDL_SetClipboardText(text.c_str());
}

// Ctrl with a letter: Ctrl+C copies, Ctrl+V pastes, the others give the codes 1 to 26 of the
// PC keyboard. False for any other key. A layout whose letters are not Latin (Cyrillic, Greek)
// gives the key's place instead, as Ctrl shortcuts go everywhere: its letter keys would
// otherwise have no Ctrl at all.
bool HandleControlKey(const SDL_KeyboardEvent& event) {
  SDL_Keycode key = event.keysym.sym;
  if ((event.keysym.mod & KMOD_CTRL) == 0 || (event.keysym.mod & KMOD_ALT) != 0) return false;
  SDL_Scancode place = event.keysym.scancode;
  bool unlatin = key >= 0x370 && (key & SDLK_SCANCODE_MASK) == 0;  // from Greek on: Latin letters with marks keep theirs
  if (unlatin && place >= SDL_SCANCODE_A && place <= SDL_SCANCODE_Z) key = SDLK_a + (place - SDL_SCANCODE_A);
  if (key < SDLK_a || key > SDLK_z) return false;
  if (key == SDLK_c) {
    CopyEquation();
  } else if (key == SDLK_v) {
    PasteClipboard();
  } else {
    PushOneKey(static_cast<int>(key - SDLK_a) + 1);
  }
  return true;
}

// Turns a key press into input codes; characters come from text input instead.
void HandleKeyDown(const SDL_KeyboardEvent& event) {
  SDL_Keycode key = event.keysym.sym;
  if (HandleControlKey(event)) return;
  if (key == SDLK_INSERT && (event.keysym.mod & KMOD_SHIFT) != 0) {
    PasteClipboard();
    return;
  }
  switch (key) {
    case SDLK_F11:
      if (event.repeat == 0) ToggleFullscreen();
      return;
    case SDLK_F12:
      if (event.repeat == 0) TakeNumberedScreenshot();
      return;
    case SDLK_RETURN:
    case SDLK_KP_ENTER: PushOneKey(13); return;
    case SDLK_BACKSPACE: PushOneKey(8); return;
    case SDLK_TAB: PushOneKey(9); return;
    case SDLK_ESCAPE: PushOneKey(27); return;
    default: break;
  }
  if (PushScanKey(kScanKeys, key)) return;
  if ((event.keysym.mod & KMOD_NUM) == 0) PushScanKey(kKeypadScanKeys, key);
}

void HandleEvent(const SDL_Event& event) {
  switch (event.type) {
    case SDL_QUIT: CloseRequested();
    case SDL_KEYDOWN: HandleKeyDown(event.key); return;
    case SDL_MOUSEMOTION:
      gPointerInside = true;
      gPointerX = event.motion.x;
      gPointerY = event.motion.y;
      ShowPointerTitle();
      return;
    case SDL_TEXTINPUT:
      // Only the printable ASCII characters have a key code; other text is not typeable.
      for (const char* c = event.text.text; *c != '\0'; ++c) {
        unsigned char code = static_cast<unsigned char>(*c);
        if (code >= 32 && code <= 126) PushOneKey(code);
      }
      return;
    case SDL_WINDOWEVENT:
      switch (event.window.event) {
        case SDL_WINDOWEVENT_CLOSE: CloseRequested();
        case SDL_WINDOWEVENT_LEAVE:
          gPointerInside = false;
          ShowPointerTitle();
          return;
        default:
          if (IsRedrawRequest(event)) RedrawWindow();
          return;
      }
    case SDL_RENDER_DEVICE_RESET:
      // The renderer lost its textures: make the screen's again.
      SDL_DestroyTexture(gTexture);
      gTexture = CreateScreenTexture();
      if (gTexture == nullptr) return;
      [[fallthrough]];
    case SDL_RENDER_TARGETS_RESET:
      UploadFrame();
      RedrawWindow();
      return;
    default: return;
  }
}

// Waits up to timeoutMs (-1: without a limit) for an event, but not past the end of a title
// notice, which is then taken down. True when an event came.
bool WaitForEvent(SDL_Event& event, int timeoutMs) {
  if (gNoticeEnd != 0) {
    Uint64 now = SDL_GetTicks64();
    int toNoticeEnd = now < gNoticeEnd ? static_cast<int>(gNoticeEnd - now) : 0;
    if (timeoutMs < 0 || toNoticeEnd < timeoutMs) {
      if (SDL_WaitEventTimeout(&event, toNoticeEnd) != 0) return true;
      ShowPointerTitle();
      return false;
    }
  }
  return timeoutMs < 0 ? SDL_WaitEvent(&event) != 0 : SDL_WaitEventTimeout(&event, timeoutMs) != 0;
}

void HandlePendingEvents() {
  SDL_Event event;
  while (SDL_PollEvent(&event) != 0) HandleEvent(event);
}

void Shutdown();

bool Open(int scale, bool fullscreen, std::string& error) {
  // Nearest-neighbour scaling, no vsync wait in present, and Ctrl+C in the terminal stays a plain interrupt.
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "0");
  SDL_SetHint(SDL_HINT_RENDER_VSYNC, "0");
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  // A 640 x 480 indexed picture needs no GPU: the software renderer starts in half the time
  // of an OpenGL context and presents as fast. The user's own choice of driver still wins.
  if (SDL_GetHint(SDL_HINT_RENDER_DRIVER) == nullptr) SDL_SetHint(SDL_HINT_RENDER_DRIVER, "software");
  if (SDL_GetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION) == nullptr) SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  if (IsSet("DISPLAY")) UseTypeableComposeTable();
  std::string refused;
  if (!AllowOnlyVisibleDrivers(refused)) {
    error = refused + HeadlessHint;
    return false;
  }
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    error = VideoStartError();
    return false;
  }
  // However it was chosen, a driver that shows nothing is no window.
  const char* driver = SDL_GetCurrentVideoDriver();
  if (driver != nullptr && IsInvisibleDriver(driver)) {
    error = std::string("the video driver ") + driver + " shows no window" + HeadlessHint;
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return false;
  }
  int zoom = ChooseScale(scale);
  // Hidden until the first frame is in the texture, so the window appears with the screen drawn
  // and no blank frame is presented first.
  Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_HIDDEN | (fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
  gWindow = SDL_CreateWindow("VEXAPLOT", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, ScreenWidth * zoom,
                             ScreenHeight * zoom, flags);
  if (gWindow != nullptr) {
    gRenderer = SDL_CreateRenderer(gWindow, -1, 0);
    if (gRenderer == nullptr) gRenderer = SDL_CreateRenderer(gWindow, -1, SDL_RENDERER_SOFTWARE);
  }
  if (gRenderer != nullptr) gTexture = CreateScreenTexture();
  if (gTexture == nullptr) {
    error = SDL_GetError();
    Shutdown();
    return false;
  }
  gWindowedWidth = ScreenWidth * zoom;
  gWindowedHeight = ScreenHeight * zoom;
  // Below one whole zoom step the integer scaling would leave nothing to see.
  SDL_SetWindowMinimumSize(gWindow, ScreenWidth, ScreenHeight);
  SDL_RenderSetLogicalSize(gRenderer, ScreenWidth, ScreenHeight);
  SDL_RenderSetIntegerScale(gRenderer, SDL_TRUE);
  SDL_StartTextInput();
  gTitle = WindowTitle;
  gNoticeEnd = 0;
  gPointerInside = false;
  SetIcon();
  gShownBkColour = -1;
  return true;
}

void Shutdown() {
  if (gAudio != 0) SDL_CloseAudioDevice(gAudio);
  gAudio = 0;
  gAudioTried = false;
  gWindowShown = false;
  gToneHz = 0;
  if (gTexture != nullptr) SDL_DestroyTexture(gTexture);
  if (gRenderer != nullptr) SDL_DestroyRenderer(gRenderer);
  if (gWindow != nullptr) SDL_DestroyWindow(gWindow);
  gTexture = nullptr;
  gRenderer = nullptr;
  gWindow = nullptr;
  // SDL itself stays up until the process ends: quitting it unloads the X and sound libraries,
  // and what they never free would then show as leaks of no known origin under the leak checker.
  // A later WindowOpen finds it initialised and only counts one more user.
}

void Present() {
  if (gTexture == nullptr) return;
  if (!gWindowShown) {
    UploadFrame();
    SDL_ShowWindow(gWindow);
    gWindowShown = true;
    RedrawWindow();
    return;
  }
  if (gShownBkColour == *gHost->bkColour && std::memcmp(gShown, gHost->frame, sizeof gShown) == 0) return;
  UploadFrame();
  RedrawWindow();
  // What the screen shows changed, and with it perhaps the plotting window under the pointer.
  if (gPointerInside) ShowPointerTitle();
}

void Pump(int timeoutMs) {
  if (gWindow == nullptr) return;
  // A hidden window gets no keys: show it before waiting for any.
  if (!gWindowShown) Present();
  int before = gKeysPushed;
  HandlePendingEvents();
  SDL_Event event;
  if (timeoutMs < 0) {
    // Until a key reaches the queue; a close request ends the run from inside.
    while (gKeysPushed == before) {
      bool noticeOn = gNoticeEnd != 0;
      if (!WaitForEvent(event, -1)) {
        if (noticeOn) continue;  // the notice ran out; go on waiting
        // A broken event queue: give the caller back its loop without spinning hot.
        SDL_Delay(10);
        return;
      }
      HandleEvent(event);
      HandlePendingEvents();
    }
    return;
  }
  Uint64 deadline = SDL_GetTicks64() + static_cast<Uint64>(timeoutMs);
  for (;;) {
    Uint64 now = SDL_GetTicks64();
    if (now >= deadline) return;
    if (WaitForEvent(event, static_cast<int>(deadline - now))) {
      HandleEvent(event);
      HandlePendingEvents();
    }
  }
}

void Sound(int hz) {
  if (hz > 0) OpenAudio();
  if (gAudio == 0) return;
  // Up to half the sample rate the square wave still has its two halves.
  gToneHz = hz < SampleRate / 2 ? hz : SampleRate / 2;
  SDL_PauseAudioDevice(gAudio, hz > 0 ? 0 : 1);
}

void NoSound() {
  if (gAudio == 0) return;
  gToneHz = 0;
  SDL_PauseAudioDevice(gAudio, 1);
}

// Neither spoken text nor a screenshot writer of its own: the program writes PNG files itself.
const WindowBackend kBackend = {Open, Shutdown, Present, Pump, Sound, NoSound, nullptr, nullptr};

}  // namespace

extern "C" __attribute__((visibility("default"))) const WindowBackend* VexaplotWindowModule(const WindowHost* host) {
  if (host->version != WindowModuleVersion) return nullptr;
  gHost = host;
  return &kBackend;
}
