// --print-config: a configuration file's window and stored entries, without a screen.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "config/config.h"
#include "expr/real48.h"
#include "platform/graphics.h"
#include "shell/tools.h"

void ReportRefusedConfig(const std::string& path, const ConfigCheck& check) {
  std::string reason = ConfigProblemText(check);
  if (check.problem == ConfigUnreadable)
    reason += std::string(" (") + (check.detail != 0 ? std::strerror(check.detail) : "not a plain file") + ")";
  std::fprintf(stderr, "vexaplot: %s: %s\n", path.c_str(), reason.c_str());
}

namespace {

// The shortest decimal text that reads back as the same Real48: a bound typed as -.001 is
// printed -0.001, not the twelve digits of the nearest Real48's binary value.
std::string Real48Text(double value) {
  char text[48];
  // At least the digits before the point, so that 20 is not written 2e+01.
  int first = std::fabs(value) >= 1 ? static_cast<int>(std::floor(std::log10(std::fabs(value)))) + 1 : 1;
  for (int digits = first; digits <= 17; ++digits) {
    std::snprintf(text, sizeof text, "%.*g", digits, value);
    double back = 0;
    if (real48::Round(std::strtod(text, nullptr), back) && back == value) break;
  }
  return text;
}

}  // namespace

int RunPrintConfig(const std::string& path) {
  ConfigState state;
  ConfigCheck check = LoadConfigFile(path, state);
  if (check.problem != ConfigAccepted) {
    ReportRefusedConfig(path, check);
    return 1;
  }
  const ScaleRecord& w = state.Window;
  const char* const names[] = {"XMin", "XMax", "YMin", "YMax", "XScale", "YScale"};
  const double values[] = {w.XMin, w.XMax, w.YMin, w.YMax, w.XScale, w.YScale};
  for (int i = 0; i < 6; ++i) std::printf("%s %s\n", names[i], Real48Text(values[i]).c_str());
  for (int position = 1; position <= state.Count; ++position)
    std::printf("%d %s\n", position, Cp437ToUtf8(EntryText(state.Slots[position - 1])).c_str());
  return 0;  // the caller flushes standard output and reports a failed write
}
