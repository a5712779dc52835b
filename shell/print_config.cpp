// --print-config: a configuration file's window and stored entries, without a screen.
#include <cstdio>
#include <cstring>

#include "config/config.h"
#include "platform/graphics.h"
#include "shell/tools.h"

void ReportRefusedConfig(const std::string& path, const ConfigCheck& check) {
  std::string reason = ConfigProblemText(check);
  if (check.problem == ConfigUnreadable)
    reason += std::string(" (") + (check.detail != 0 ? std::strerror(check.detail) : "not a plain file") + ")";
  std::fprintf(stderr, "vexaplot: %s: %s\n", path.c_str(), reason.c_str());
}

int RunPrintConfig(const std::string& path) {
  ConfigState state;
  ConfigCheck check = LoadConfigFile(path, state);
  if (check.problem != ConfigAccepted) {
    ReportRefusedConfig(path, check);
    return 1;
  }
  const ScaleRecord& w = state.Window;
  std::printf("XMin %.12g\nXMax %.12g\nYMin %.12g\nYMax %.12g\nXScale %.12g\nYScale %.12g\n", w.XMin, w.XMax,
              w.YMin, w.YMax, w.XScale, w.YScale);
  for (int position = 1; position <= state.Count; ++position)
    std::printf("%d %s\n", position, Cp437ToUtf8(EntryText(state.Slots[position - 1])).c_str());
  return 0;  // the caller flushes standard output and reports a failed write
}
