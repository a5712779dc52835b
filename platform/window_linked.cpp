// The browser build links its backend in (window_web.cpp): taking it is calling its entry. The
// build has no PNG writer of its own either, so screenshots go to the backend, which encodes the
// shown screen as the browser's canvas does.
#include <string>

#include "platform/session.h"
#include "platform/window_module.h"

extern "C" const WindowBackend* VexaplotWindowModule(const WindowHost* host);

namespace {

const WindowBackend* gLinked = nullptr;  // the backend once taken

}  // namespace

const WindowBackend* TakeWindowBackend(const WindowHost* host, std::string& error) {
  gLinked = VexaplotWindowModule(host);
  if (gLinked == nullptr) error = "the window backend is not this program's";
  return gLinked;
}

bool WriteScreenshot(const std::string& path, std::string& error) {
  if (gLinked != nullptr && gLinked->writeScreenshot != nullptr) return gLinked->writeScreenshot(path, error);
  error = "cannot write screenshot " + path;
  return false;
}

// The page's F12 is its own download; no numbered files are written there.
bool WriteNumberedScreenshot(int&, std::string& name, std::string& error) {
  name.clear();
  error = "cannot write numbered screenshots in the browser";
  return false;
}

std::string NumberedScreenshotName(int) { return {}; }

// The page makes no thumbnails: no command line there reaches --thumbnail.
bool WriteScreenArea(const std::string& path, const ScreenArea&, int, std::string& error) {
  error = "cannot write image " + path + ": not made in the browser";
  return false;
}
