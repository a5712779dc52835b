// Placeholder until configuration files land.
#include <cstdio>

#include "shell/tools.h"

int RunPrintConfig(const std::string&) {
  std::fputs("vexaplot: --print-config is not available yet\n", stderr);
  return 1;
}
