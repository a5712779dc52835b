// The process entry: command line, then graphics, then the main loop.
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "platform/session.h"
#include "shell/options.h"
#include "shell/shell.h"
#include "shell/tools.h"

namespace {

// The runs whose whole result is standard output end here: output that could not be written
// is said on standard error and turns a success into exit code 1.
int FinishOutput(int code) {
  errno = 0;
  bool flushed = std::fflush(stdout) == 0;
  if (flushed && !std::ferror(stdout)) return code;
  int reason = !flushed && errno != 0 ? errno : EIO;
  std::fprintf(stderr, "vexaplot: cannot write standard output: %s\n", std::strerror(reason));
  return code == 0 ? 1 : code;
}

}  // namespace

int main(int argc, char** argv) {
  PrepareProcess();
  CommandLine line;
  std::string error;
  if (!ParseCommandLine(argc, argv, line, error) ||
      (line.kind == RunKind::Program && !LoadKeyScript(line.keyScript, error))) {
    std::fprintf(stderr, "vexaplot: %s\n%s", error.c_str(), UsageText);
    return 2;
  }
  switch (line.kind) {
    case RunKind::Help:
      std::fputs(HelpText, stdout);
      return FinishOutput(0);
    case RunKind::Version:
      std::printf("vexaplot %s\n", VEXAPLOT_VERSION);
      return FinishOutput(0);
    case RunKind::Eval:
      return FinishOutput(RunEvalCommand(line.evalEquation, line.evalX));
    case RunKind::PrintConfig:
      return FinishOutput(RunPrintConfig(line.configPath));
    case RunKind::Thumbnail:
      return RunThumbnail(line.thumbnailSize, line.configPath, line.thumbnailPath);
    case RunKind::Program:
      break;
  }
  StartSession(line.session);
  CommandWords = line.words;
  StartGraphics();
  RunMainLoop();
  EndRun(0);
}
