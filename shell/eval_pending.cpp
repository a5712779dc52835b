// Placeholder until the expression engine lands.
#include <cstdio>

#include "shell/tools.h"

int RunEvalCommand(const std::string&, const std::vector<std::string>&) {
  std::fputs("vexaplot: --eval is not available yet\n", stderr);
  return 1;
}
