// Placeholders for the screenless commands until their subsystems land.
#include <cstdio>

#include "shell/tools.h"

int RunEvalCommand(const std::string&, const std::vector<std::string>&) {
  std::fputs("vexaplot: --eval is not available yet\n", stderr);
  return 1;
}

int RunPrintConfig(const std::string&) {
  std::fputs("vexaplot: --print-config is not available yet\n", stderr);
  return 1;
}
