// The SDL window backend (placeholder: no window yet).
#include "platform/window.h"

bool WindowOpen(int, bool, std::string& error) {
  error = "no window backend";
  return false;
}
void WindowShutdown() {}
void WindowPresent() {}
void WindowPump(int) {}
void WindowSound(int) {}
void WindowNoSound() {}
