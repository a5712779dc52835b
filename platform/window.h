// The window backend: used by the console service when the run is not headless. The calls go
// through window_host.cpp to the backend's table (window_module.h), the SDL module's on the
// desktop, the linked-in browser backend's in the web build.
#pragma once

#include <string>
#include <string_view>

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
// Whether the backend takes spoken text, and a text of the message area or the input line as it
// is drawn (UTF-8), for a screen reader.
bool WindowSpeaks();
void WindowSpeak(std::string_view text);

// Called by the backend when the user closes the window: runs the close handler, ends the run.
[[noreturn]] void WindowCloseRequested();
