// Parsing of the command line into words and options.
#include "shell/options.h"

#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string_view>

const char* const UsageText =
    "usage: vexaplot [WORD ...] [OPTION ...]\n"
    "words:   NOTITLE  LOAD:name\n"
    "options: --headless  --keys TEXT  --keys-file FILE  --screenshot FILE  --trace FILE\n"
    "         --seed N  --scale N  --fullscreen  --eval EQUATION [X ...]\n"
    "         --print-config FILE  --help  --version\n";

namespace {

bool ParseInteger(const std::string& text, long long low, long long high, long long& value) {
  if (text.empty()) return false;
  errno = 0;
  char* end = nullptr;
  long long v = std::strtoll(text.c_str(), &end, 10);
  if (errno != 0 || *end != '\0' || v < low || v > high) return false;
  value = v;
  return true;
}

}  // namespace

bool ParseCommandLine(int argc, char** argv, CommandLine& line, std::string& error) {
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    if (arg.rfind("--", 0) != 0) {
      line.words.push_back(arg);
      continue;
    }
    auto value = [&](std::string& out) {
      if (i + 1 >= argc) {
        error = "option " + arg + " needs a value";
        return false;
      }
      out = argv[++i];
      return true;
    };
    std::string text;
    if (arg == "--headless") {
      line.session.headless = true;
    } else if (arg == "--fullscreen") {
      line.session.fullscreen = true;
    } else if (arg == "--help") {
      line.kind = RunKind::Help;
    } else if (arg == "--version") {
      line.kind = RunKind::Version;
    } else if (arg == "--keys") {
      if (!value(text)) return false;
      line.keyScript += text;
    } else if (arg == "--keys-file") {
      if (!value(text)) return false;
      std::ifstream file(text, std::ios::binary);
      if (!file) {
        error = "option --keys-file: cannot read " + text;
        return false;
      }
      std::ostringstream contents;
      contents << file.rdbuf();
      line.keyScript += contents.str();
    } else if (arg == "--screenshot") {
      if (!value(line.session.screenshotPath)) return false;
    } else if (arg == "--trace") {
      if (!value(line.session.tracePath)) return false;
    } else if (arg == "--seed") {
      long long seed = 0;
      if (!value(text)) return false;
      if (!ParseInteger(text, 0, 1LL << 50, seed)) {
        error = "option --seed needs a whole number of milliseconds, not " + text;
        return false;
      }
      line.session.haveSeed = true;
      line.session.seed = seed;
    } else if (arg == "--scale") {
      long long scale = 0;
      if (!value(text)) return false;
      if (!ParseInteger(text, 1, 8, scale)) {
        error = "option --scale needs a zoom from 1 to 8, not " + text;
        return false;
      }
      line.session.scale = static_cast<int>(scale);
    } else if (arg == "--eval") {
      if (!value(line.evalEquation)) return false;
      line.kind = RunKind::Eval;
      for (++i; i < argc; ++i) line.evalX.push_back(argv[i]);
    } else if (arg == "--print-config") {
      if (!value(line.configPath)) return false;
      line.kind = RunKind::PrintConfig;
    } else {
      error = "unknown option " + arg;
      return false;
    }
  }
  return true;
}
