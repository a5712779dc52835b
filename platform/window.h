// The window backend (SDL): used by the console service when the run is not headless.
#pragma once

#include <string>

bool WindowOpen(int scale, bool fullscreen, std::string& error);  // false with SDL's reason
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
