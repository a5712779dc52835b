// The process entry: command line, then graphics, then the main loop.
#include <cstdio>

#include "platform/session.h"
#include "shell/options.h"
#include "shell/shell.h"
#include "shell/tools.h"

int main(int argc, char** argv) {
  CommandLine line;
  std::string error;
  if (!ParseCommandLine(argc, argv, line, error) ||
      (line.kind == RunKind::Program && !LoadKeyScript(line.keyScript, error))) {
    std::fprintf(stderr, "vexaplot: %s\n%s", error.c_str(), UsageText);
    return 2;
  }
  switch (line.kind) {
    case RunKind::Help:
      std::fputs(UsageText, stdout);
      return 0;
    case RunKind::Version:
      std::printf("vexaplot %s\n", VEXAPLOT_VERSION);
      return 0;
    case RunKind::Eval:
      return RunEvalCommand(line.evalEquation, line.evalX);
    case RunKind::PrintConfig:
      return RunPrintConfig(line.configPath);
    case RunKind::Program:
      break;
  }
  StartSession(line.session);
  CommandWords = line.words;
  StartGraphics();
  RunMainLoop();
  EndRun(0);
}
