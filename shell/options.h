// The command line: words of the old program, and the options of the Linux program.
#pragma once

#include <string>
#include <vector>

#include "platform/session.h"

enum class RunKind { Program, Help, Version, Eval, PrintConfig, Thumbnail };

struct CommandLine {
  RunKind kind = RunKind::Program;
  std::vector<std::string> words;    // words without "--", in order (NOTITLE, LOAD:name, ...)
  SessionOptions session;
  std::string keyScript;             // all --keys and --keys-file texts, in order
  std::string evalEquation;          // --eval
  std::vector<std::string> evalX;    // the X values after it
  std::string configPath;            // --print-config, or --thumbnail's INPUT
  int thumbnailSize = 0;             // --thumbnail's SIZE
  std::string thumbnailPath;         // --thumbnail's OUTPUT
};

// Parses argv. On a bad command line returns false with a one-line message naming the fault.
bool ParseCommandLine(int argc, char** argv, CommandLine& line, std::string& error);
extern const char* const UsageText;  // the short text after a bad command line's message
extern const char* const HelpText;   // --help
