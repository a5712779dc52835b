// The one contract between the program and its window backend. The desktop's backend is the SDL
// module (window_sdl.cpp, a shared module loaded at run time by window_loader.cpp, so that only a
// run that opens a window loads SDL and X11); the browser's (window_web.cpp) is linked in and
// handed over by window_linked.cpp. Both give the same table for the same host; window_host.cpp
// turns it into the calls of window.h.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/graphics.h"

// Ends every reason given for a window that could not be opened, in the loader and the module.
inline constexpr const char* HeadlessHint = "; use --headless for scripts";

// Changes with every change to the two records below, so that a module of another build is refused.
inline constexpr int WindowModuleVersion = 4;

// What the backend may use of the program: handed over once, when the backend is taken.
struct WindowHost {
  int version;                          // WindowModuleVersion of the program
  const uint8_t (*frame)[ScreenWidth];  // the indexed framebuffer, ScreenHeight rows
  const int* bkColour;                  // the colour that colour number 0 shows
  void (*pushKey)(int code);            // appends a code to the input queue
  // Appends a key script's keys and screenshots to the input queue; false, with the reason, for
  // a script that is not sound (the queue is then left as it was).
  bool (*loadKeyScript)(std::string_view script, std::string& error);
  // Writes the screen under the first free vexaplot-NNN.png after number (WriteNumberedScreenshot).
  bool (*writeNumberedScreenshot)(int& number, std::string& name, std::string& error);
  void (*closeRequested)();             // ends the run; never returns
  std::string (*pointerReadout)(int x, int y);  // the title text for the pointer at screen pixel (x, y)
  std::string (*copySource)();                  // what Ctrl+C copies
  std::string (*screenSummary)();               // the screen in words: the stored equations
};

// The backend's side: the functions of window.h, in the order declared there, then what only
// some backends have (null where not).
struct WindowBackend {
  bool (*open)(int scale, bool fullscreen, std::string& error);
  void (*shutdown)();
  void (*present)();
  void (*pump)(int timeoutMs);
  void (*sound)(int hz);
  void (*noSound)();
  // A text of the message area or the input line as it is drawn (UTF-8), for a screen reader.
  void (*speak)(std::string_view text);
  // Writes the shown screen as a PNG file, where the program has no PNG writer of its own.
  bool (*writeScreenshot)(const std::string& path, std::string& error);
};

// The backend's one entry, looked up by this name in a module; it gives null for a host of
// another version.
inline constexpr const char* WindowModuleEntry = "VexaplotWindowModule";
// The file name of the module; the loader looks for it beside the program (the build tree),
// then where the program is installed.
inline constexpr const char* WindowModuleFile = "window-sdl.so";
using WindowModuleEntryFunction = const WindowBackend* (*)(const WindowHost* host);

// Takes the backend for host, once: gives null with the reason in error when there is none.
// window_loader.cpp loads the module; window_linked.cpp gives the backend linked in.
const WindowBackend* TakeWindowBackend(const WindowHost* host, std::string& error);
