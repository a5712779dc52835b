// The window backend as the console service sees it (window.h): each call goes to the window
// module, which is loaded with dlopen at the first WindowOpen. Headless runs and the tools
// (--eval, --print-config, --help, --version) therefore never load SDL, X11 or sound libraries.
#include <dlfcn.h>
#include <unistd.h>

#include <climits>
#include <string>

#include "platform/internal.h"
#include "platform/session.h"
#include "platform/window.h"
#include "platform/window_module.h"

#ifndef VEXAPLOT_MODULE_DIR
#define VEXAPLOT_MODULE_DIR "../lib/vexaplot"  // the installed module, relative to the program's folder
#endif

namespace {

constexpr const char* Hint = "; use --headless for scripts";  // ends every reason given here
const WindowBackend* gBackend = nullptr;  // the loaded module's functions; null until loaded

// The program's end of the link; the close request never returns.
void HostCloseRequested() { WindowCloseRequested(); }

const WindowHost kHost = {WindowModuleVersion, gFrame, &gGraphics.bkColour, PushKey, WriteScreenshot, HostCloseRequested,
                          PointerReadout, CopySourceText};

// The folder of the running program, from /proc/self/exe; empty if it cannot be read.
std::string ProgramFolder() {
  char path[PATH_MAX];
  ssize_t length = ::readlink("/proc/self/exe", path, sizeof path - 1);
  if (length <= 0) return {};
  std::string folder(path, static_cast<size_t>(length));
  size_t slash = folder.rfind('/');
  return slash == std::string::npos ? std::string() : folder.substr(0, slash + 1);
}

// Loads the module once: the installed location first, then beside the program. On failure
// error names where it was looked for and why it could not be loaded, with the hint for scripts.
bool LoadBackend(std::string& error) {
  if (gBackend != nullptr) return true;
  std::string folder = ProgramFolder();
  if (folder.empty()) {
    error = std::string("cannot find the window module (the program's own path is unknown)") + Hint;
    return false;
  }
  const std::string candidates[] = {folder + VEXAPLOT_MODULE_DIR + "/" + WindowModuleFile,
                                    folder + WindowModuleFile};
  for (const std::string& path : candidates) {
    if (::access(path.c_str(), F_OK) != 0) continue;
    // Bound lazily: of the thousands of functions SDL and the 50-odd libraries it brings export,
    // a window calls a few hundred; resolving all of them first cost a few milliseconds of start.
    // (The module is linked with --no-undefined, so nothing it calls can be missing.)
    void* module = ::dlopen(path.c_str(), RTLD_LAZY | RTLD_LOCAL);
    if (module == nullptr) {
      const char* why = ::dlerror();
      error = "cannot load the window module " + path + " (" + (why != nullptr ? why : "unknown reason") + ")" + Hint;
      return false;
    }
    auto entry = reinterpret_cast<WindowModuleEntryFunction>(::dlsym(module, WindowModuleEntry));
    gBackend = entry != nullptr ? entry(&kHost) : nullptr;
    if (gBackend == nullptr) {
      error = "the window module " + path + " is not this program's" + Hint;
      ::dlclose(module);
      return false;
    }
    // The module stays loaded until the process ends.
    return true;
  }
  error = "the window module " + std::string(WindowModuleFile) + " is missing (looked in " + candidates[0] +
          " and " + folder + ")" + Hint;
  return false;
}

}  // namespace

bool WindowOpen(int scale, bool fullscreen, std::string& error) {
  return LoadBackend(error) && gBackend->open(scale, fullscreen, error);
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
