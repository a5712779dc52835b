// --thumbnail: a configuration file's graph as a small picture, for file managers.
#include <cstdio>

#include "buffer/buffer.h"
#include "commands/commands.h"
#include "config/config.h"
#include "graph/scale.h"
#include "platform/session.h"
#include "shell/shell.h"
#include "shell/tools.h"
#include "state/state.h"

int RunThumbnail(int size, const std::string& input, const std::string& output) {
  ConfigState state;
  ConfigCheck check = LoadConfigFile(input, state);
  if (check.problem != ConfigAccepted) {
    ReportRefusedConfig(input, check);
    return 1;
  }
  // A screen of its own with nothing on it but the graph: the state as at start-up, the file's
  // window and equations installed, the area cleared and each equation drawn as a file opened
  // by its path is. Nothing here waits for a key.
  SessionOptions headless;
  headless.headless = true;
  StartSession(headless);
  StartGraphics();
  ResetSharedState();
  ClearBuffer();
  InstallConfigState(state);
  ClearGraph();
  RedrawAllEquations();
  std::string error;
  ScreenArea area = {GraphLeft, GraphTop, GraphRight - GraphLeft + 1, GraphBottom - GraphTop + 1};
  if (!WriteScreenArea(output, area, size, error)) {
    std::fprintf(stderr, "vexaplot: %s\n", error.c_str());
    return 1;
  }
  return 0;
}
