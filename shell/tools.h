// The screenless uses of the program: --eval and --print-config. Each returns the exit code;
// the caller flushes standard output and turns a failed write into exit code 1.
#pragma once

#include <string>
#include <vector>

int RunEvalCommand(const std::string& equation, const std::vector<std::string>& xValues);
int RunPrintConfig(const std::string& path);
