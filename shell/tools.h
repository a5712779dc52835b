// The screenless uses of the program: --eval, --print-config and --thumbnail. Each returns the exit code;
// the caller flushes standard output and turns a failed write into exit code 1.
#pragma once

#include <string>
#include <vector>

int RunEvalCommand(const std::string& equation, const std::vector<std::string>& xValues);
int RunPrintConfig(const std::string& path);
// Draws the configuration file at input as opening it by path would, without the title, and
// writes the graph area to output as a PNG at most size pixels on its longer side. A refused
// file writes nothing; either failure is one line on standard error and exit code 1.
int RunThumbnail(int size, const std::string& input, const std::string& output);

struct ConfigCheck;
// One line on standard error saying why the file at path was refused.
void ReportRefusedConfig(const std::string& path, const ConfigCheck& check);
