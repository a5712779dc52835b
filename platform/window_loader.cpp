// The desktop's way of taking the window backend: the SDL module, loaded with dlopen at the
// first WindowOpen (window_host.cpp passes the calls on).
#include <dlfcn.h>
#include <unistd.h>

#include <climits>
#include <string>

#include "platform/window_module.h"

#ifndef VEXAPLOT_MODULE_DIR
#define VEXAPLOT_MODULE_DIR "../lib/vexaplot"  // the installed module, relative to the program's folder
#endif

namespace {

constexpr const char* Hint = "; use --headless for scripts";  // ends every reason given here

// The folder of the running program, from /proc/self/exe; empty if it cannot be read.
std::string ProgramFolder() {
  char path[PATH_MAX];
  ssize_t length = ::readlink("/proc/self/exe", path, sizeof path - 1);
  if (length <= 0) return {};
  std::string folder(path, static_cast<size_t>(length));
  size_t slash = folder.rfind('/');
  return slash == std::string::npos ? std::string() : folder.substr(0, slash + 1);
}

}  // namespace

// Loads the module: the installed location first, then beside the program. On failure error
// names where it was looked for and why it could not be loaded, with the hint for scripts.
const WindowBackend* TakeWindowBackend(const WindowHost* host, std::string& error) {
  std::string folder = ProgramFolder();
  if (folder.empty()) {
    error = std::string("cannot find the window module (the program's own path is unknown)") + Hint;
    return nullptr;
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
      return nullptr;
    }
    auto entry = reinterpret_cast<WindowModuleEntryFunction>(::dlsym(module, WindowModuleEntry));
    const WindowBackend* backend = entry != nullptr ? entry(host) : nullptr;
    if (backend == nullptr) {
      error = "the window module " + path + " is not this program's" + Hint;
      ::dlclose(module);
      return nullptr;
    }
    // The module stays loaded until the process ends.
    return backend;
  }
  error = "the window module " + std::string(WindowModuleFile) + " is missing (looked in " + candidates[0] +
          " and " + folder + ")" + Hint;
  return nullptr;
}
