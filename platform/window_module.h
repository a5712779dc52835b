// The link between the program and its window module (window_sdl.cpp, a shared module loaded at
// run time by window_loader.cpp), so that only a run that opens a window loads SDL and X11.
#pragma once

#include <cstdint>
#include <string>

#include "platform/graphics.h"

// Ends every reason given for a window that could not be opened, in the loader and the module.
inline constexpr const char* HeadlessHint = "; use --headless for scripts";

// Changes with every change to the two records below, so that a module of another build is refused.
inline constexpr int WindowModuleVersion = 2;

// What the module may use of the program: handed over once, when the module is loaded.
struct WindowHost {
  int version;                          // WindowModuleVersion of the program
  const uint8_t (*frame)[ScreenWidth];  // the indexed framebuffer, ScreenHeight rows
  const int* bkColour;                  // the colour that colour number 0 shows
  void (*pushKey)(int code);            // appends a code to the input queue
  // Writes the screen under the first free vexaplot-NNN.png after number (WriteNumberedScreenshot).
  bool (*writeNumberedScreenshot)(int& number, std::string& name, std::string& error);
  void (*closeRequested)();             // ends the run; never returns
  std::string (*pointerReadout)(int x, int y);  // the title text for the pointer at screen pixel (x, y)
  std::string (*copySource)();                  // what Ctrl+C copies
};

// The module's side: the functions of window.h, in the order declared there.
struct WindowBackend {
  bool (*open)(int scale, bool fullscreen, std::string& error);
  void (*shutdown)();
  void (*present)();
  void (*pump)(int timeoutMs);
  void (*sound)(int hz);
  void (*noSound)();
};

// The module's one exported symbol, looked up by this name; it gives null for a host of
// another version.
inline constexpr const char* WindowModuleEntry = "VexaplotWindowModule";
// The file name of the module; the loader looks for it beside the program (the build tree),
// then where the program is installed.
inline constexpr const char* WindowModuleFile = "window-sdl.so";
using WindowModuleEntryFunction = const WindowBackend* (*)(const WindowHost* host);
