// The screenless uses of the program: --eval and --print-config. Each returns the exit code.
#pragma once

#include <string>
#include <vector>

int RunEvalCommand(const std::string& equation, const std::vector<std::string>& xValues);
int RunPrintConfig(const std::string& path);
