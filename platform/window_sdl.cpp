// The window module: the framebuffer through the palette into an SDL window, the keyboard, the
// beep. Built as a shared module of its own, loaded by window_loader.cpp when a window is wanted;
// it reaches the program only through the WindowHost it is given.
#include <SDL.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "platform/graphics.h"
#include "platform/palette.h"
#include "platform/scancodes.h"
#include "platform/window_module.h"

namespace {

inline constexpr int MaxScale = 8;              // the largest zoom of the 640 x 480 screen
inline constexpr int SampleRate = 44100;        // audio samples a second
inline constexpr Uint16 AudioBufferSamples = 512;  // about 12 ms of sound a callback
inline constexpr Sint16 ToneAmplitude = 6000;   // loud enough for a beep, well below clipping
inline constexpr int MaxShotNumber = 99999;     // numbered screenshot names tried before giving up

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

// The colour a pixel shows: colour number 0 as the background colour.
uint32_t ShownColour(uint8_t colour) { return kPalette[colour == 0 ? *gHost->bkColour : (colour & 15)]; }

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

// Opens the default audio device for the beep, once, when the first tone is asked for: most runs
// never beep, and the sound server costs the start a few milliseconds. Without one the run stays silent.
void OpenAudio() {
  if (gAudioTried) return;
  gAudioTried = true;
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

// Where there is no display SDL falls back to its invisible drivers (offscreen, dummy); unless
// the user named a driver, only those that show a window are tried.
void AllowOnlyVisibleDrivers() {
  if (SDL_GetHint(SDL_HINT_VIDEODRIVER) != nullptr) return;
  std::string list;
  for (int i = 0; i < SDL_GetNumVideoDrivers(); ++i) {
    std::string_view name = SDL_GetVideoDriver(i);
    if (name == "offscreen" || name == "dummy" || name == "evdev") continue;
    if (!list.empty()) list += ',';
    list += name;
  }
  SDL_SetHint(SDL_HINT_VIDEODRIVER, list.empty() ? "x11" : list.c_str());
}

// The zoom asked for, or for 0 the largest that fits the display's usable area.
int ChooseScale(int scale) {
  if (scale >= 1) return scale < MaxScale ? scale : MaxScale;
  SDL_Rect usable;
  if (SDL_GetDisplayUsableBounds(0, &usable) != 0) return 1;
  int fit = std::min(usable.w / ScreenWidth, usable.h / ScreenHeight);
  return fit < 1 ? 1 : (fit > MaxScale ? MaxScale : fit);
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

// Writes the screen to the first free vexaplot-NNN.png of the current directory; never overwrites.
void TakeNumberedScreenshot() {
  while (gLastShotNumber < MaxShotNumber) {
    ++gLastShotNumber;
    char name[32];
    std::snprintf(name, sizeof name, "vexaplot-%03d.png", gLastShotNumber);
    // Claiming the name first keeps a file made meanwhile by someone else safe.
    int fd = ::open(name, O_WRONLY | O_CREAT | O_EXCL, 0644);
    if (fd < 0 && errno == EEXIST) continue;
    if (fd < 0) {
      std::fprintf(stderr, "vexaplot: cannot write screenshot %s: %s\n", name, std::strerror(errno));
      return;
    }
    ::close(fd);
    std::string error;
    if (!gHost->writeScreenshot(name, error)) std::fprintf(stderr, "vexaplot: %s\n", error.c_str());
    return;
  }
  std::fprintf(stderr, "vexaplot: no free screenshot name left in this directory\n");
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

// Turns a key press into input codes; characters come from text input instead.
void HandleKeyDown(const SDL_KeyboardEvent& event) {
  SDL_Keycode key = event.keysym.sym;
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
  AllowOnlyVisibleDrivers();
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    error = SDL_GetError();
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
      if (SDL_WaitEvent(&event) == 0) {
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
    if (SDL_WaitEventTimeout(&event, static_cast<int>(deadline - now)) != 0) {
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

const WindowBackend kBackend = {Open, Shutdown, Present, Pump, Sound, NoSound};

}  // namespace

extern "C" __attribute__((visibility("default"))) const WindowBackend* VexaplotWindowModule(const WindowHost* host) {
  gHost = host;
  return &kBackend;
}
