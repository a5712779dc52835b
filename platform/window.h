// The window backend: used by the console service when the run is not headless. On the desktop
// these calls go through window_loader.cpp to the SDL module; the web build implements them directly.
#pragma once

#include <string>

bool WindowOpen(int scale, bool fullscreen, std::string& error);  // false with the reason
void WindowShutdown();
// Shows the framebuffer through the palette if it or the background colour changed.
void WindowPresent();
// Handles pending window events for up to timeoutMs (0 = only what is waiting, -1 = until
// a key arrives). Keys go to the input queue via PushKey; F11/F12 are handled here; a
// close request calls the close handler.
void WindowPump(int timeoutMs);
void WindowSound(int hz);
void WindowNoSound();

// Called by the backend when the user closes the window: runs the close handler, ends the run.
[[noreturn]] void WindowCloseRequested();
