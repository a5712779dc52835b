// The window backend as the console service sees it (window.h): the program's side of the
// backend table, and each call passed to the backend taken at the first WindowOpen. Headless
// runs and the tools (--eval, --print-config, --help, --version) therefore never take one, and
// on the desktop never load SDL, X11 or sound libraries.
#include <string>
#include <string_view>

#include "platform/internal.h"
#include "platform/session.h"
#include "platform/window.h"
#include "platform/window_module.h"

namespace {

const WindowBackend* gBackend = nullptr;  // the backend's functions; null until taken

// The program's end of the link; the close request never returns.
void HostCloseRequested() { WindowCloseRequested(); }

const WindowHost kHost = {WindowModuleVersion, gFrame,          &gGraphics.bkColour,
                          PushKey,             LoadKeyScript,   WriteNumberedScreenshot,
                          HostCloseRequested,  PointerReadout,  CopySourceText,
                          ScreenSummaryText};

}  // namespace

bool WindowOpen(int scale, bool fullscreen, std::string& error) {
  if (gBackend == nullptr) gBackend = TakeWindowBackend(&kHost, error);
  return gBackend != nullptr && gBackend->open(scale, fullscreen, error);
}

void WindowShutdown() {
  if (gBackend != nullptr) gBackend->shutdown();
}

void WindowPresent() {
  if (gBackend != nullptr) gBackend->present();
}

void WindowPump(int timeoutMs) {
  if (gBackend != nullptr) gBackend->pump(timeoutMs);
}

void WindowSound(int hz) {
  if (gBackend != nullptr) gBackend->sound(hz);
}

void WindowNoSound() {
  if (gBackend != nullptr) gBackend->noSound();
}

bool WindowSpeaks() { return gBackend != nullptr && gBackend->speak != nullptr; }

void WindowSpeak(std::string_view text) {
  if (WindowSpeaks()) gBackend->speak(text);
}
