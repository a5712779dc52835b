// Parsing of the command line into words and options.
#include "shell/options.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string_view>

const char* const UsageText =
    "usage: vexaplot [WORD ...] [OPTION ...] [-- WORD ...]\n"
    "words:   NOTITLE  LOAD:name  PATH.VXP\n"
    "options: --headless  --keys TEXT  --keys-file FILE  --screenshot FILE  --trace FILE\n"
    "         --seed N  --scale N  --fullscreen  --eval EQUATION [X ...]\n"
    "         --thumbnail SIZE INPUT OUTPUT  --print-config FILE  --help  --version\n"
    "A valued option may also be written OPTION=VALUE; a lone -- ends the options.\n";

const char* const HelpText =
    "usage: vexaplot [WORD ...] [OPTION ...] [-- WORD ...]\n"
    "A keyboard-driven function grapher with one 640 x 480, 16-colour screen.\n"
    "\n"
    "Words (compared in capitals):\n"
    "  NOTITLE                  skip the title sequence\n"
    "  LOAD:name                start with the configuration file NAME.VXP loaded\n"
    "  PATH.VXP                 load a configuration file by its path and draw it\n"
    "\n"
    "Options:\n"
    "  --headless               no window, no sound; input only from the key script\n"
    "  --keys TEXT              a key script, typed before the keyboard takes over\n"
    "  --keys-file FILE         the same, read from a file or a pipe (16 MiB at most)\n"
    "  --screenshot FILE        at the end of the run, write the screen as a PNG\n"
    "  --trace FILE             write the event log (texts, beeps, keys) to FILE\n"
    "  --seed N                 random choices' clock starts at N ms (headless: 0)\n"
    "  --scale N                window zoom 1 to 8 (default: the largest that fits)\n"
    "  --fullscreen             start the window full screen\n"
    "  --eval EQUATION [X ...]  no screen: check EQUATION, print its value at each X\n"
    "  --thumbnail SIZE INPUT OUTPUT\n"
    "                           no screen: draw the configuration file INPUT, write\n"
    "                           its graph area to OUTPUT, a PNG at most SIZE px across\n"
    "  --print-config FILE      no screen: print a file's window and stored equations\n"
    "  --help                   print this text\n"
    "  --version                print the version\n"
    "A valued option may also be written OPTION=VALUE; a lone -- ends the options.\n"
    "\n"
    "Exit codes: 0 success (Q confirmed, window closed, key script used up);\n"
    "  1 graphics could not start, an equation --eval refuses, a file --thumbnail or\n"
    "    --print-config refuses, or an output file that could not be written;\n"
    "  2 a bad command line.\n"
    "\n"
    "See vexaplot(1) for the commands, key scripts and files.\n";

namespace {

inline constexpr size_t KeysFileLimit = size_t{16} << 20;  // bytes a --keys-file may hold
inline constexpr size_t ReadChunk = 64 * 1024;             // bytes asked of read() at a time

bool ParseInteger(const std::string& text, long long low, long long high, long long& value) {
  if (text.empty()) return false;
  errno = 0;
  char* end = nullptr;
  long long v = std::strtoll(text.c_str(), &end, 10);
  if (errno != 0 || *end != '\0' || v < low || v > high) return false;
  value = v;
  return true;
}

// Appends the contents of a key file to script: a regular file or a pipe of at most
// KeysFileLimit bytes. A folder, a larger input or a read failure gives false and a message.
bool ReadKeysFile(const std::string& path, std::string& script, std::string& error) {
  std::string prefix = "option --keys-file: " + path + ": ";
  int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    error = prefix + "cannot read it (" + std::strerror(errno) + ")";
    return false;
  }
  struct stat info {};
  if (fstat(fd, &info) == 0 && S_ISDIR(info.st_mode)) {
    close(fd);
    error = prefix + "is a folder, not a key script";
    return false;
  }
  std::string text;
  bool ok = true;
  char chunk[ReadChunk];
  for (;;) {
    ssize_t got = read(fd, chunk, sizeof chunk);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) {
      error = prefix + "cannot read it (" + std::strerror(errno) + ")";
      ok = false;
      break;
    }
    if (got == 0) break;
    if (text.size() + static_cast<size_t>(got) > KeysFileLimit) {
      error = prefix + "is larger than 16 MiB";
      ok = false;
      break;
    }
    text.append(chunk, static_cast<size_t>(got));
  }
  close(fd);
  if (ok) script += text;
  return ok;
}

// The options: whether each takes a value.
struct KnownOption {
  std::string_view name;
  bool takesValue;
};
inline constexpr KnownOption kOptions[] = {
    {"--headless", false}, {"--fullscreen", false}, {"--help", false},         {"--version", false},
    {"--keys", true},      {"--keys-file", true},   {"--screenshot", true},    {"--trace", true},
    {"--seed", true},      {"--scale", true},       {"--eval", true},          {"--print-config", true},
    {"--thumbnail", true},
};

// The largest --thumbnail size taken; any size from the graph area's up gives the area as it is.
inline constexpr long long ThumbnailSizeLimit = 1 << 16;

const KnownOption* FindOption(std::string_view name) {
  for (const KnownOption& known : kOptions) if (known.name == name) return &known;
  return nullptr;
}

// --help and --version print and end whatever else the line asks for.
void SetToolKind(CommandLine& line, RunKind kind) {
  if (line.kind != RunKind::Help && line.kind != RunKind::Version) line.kind = kind;
}

// Applies one option with its value (empty for one that takes none). Gives false and a message
// for a bad value.
bool ApplyOption(std::string_view name, const std::string& text, CommandLine& line, std::string& error) {
  if (name == "--headless") {
    line.session.headless = true;
  } else if (name == "--fullscreen") {
    line.session.fullscreen = true;
  } else if (name == "--help") {
    line.kind = RunKind::Help;
  } else if (name == "--version") {
    line.kind = RunKind::Version;
  } else if (name == "--keys") {
    line.keyScript += text;
  } else if (name == "--keys-file") {
    return ReadKeysFile(text, line.keyScript, error);
  } else if ((name == "--screenshot" || name == "--trace") && text.empty()) {
    // An empty name would silently write nothing, as if the option were absent.
    error = "option " + std::string(name) + " needs a file name";
    return false;
  } else if (name == "--screenshot") {
    line.session.screenshotPath = text;
  } else if (name == "--trace") {
    line.session.tracePath = text;
  } else if (name == "--seed") {
    long long seed = 0;
    if (!ParseInteger(text, 0, 1LL << 50, seed)) {
      error = "option --seed needs a whole number of milliseconds, not " + text;
      return false;
    }
    line.session.haveSeed = true;
    line.session.seed = seed;
  } else if (name == "--scale") {
    long long scale = 0;
    if (!ParseInteger(text, 1, 8, scale)) {
      error = "option --scale needs a zoom from 1 to 8, not " + text;
      return false;
    }
    line.session.scale = static_cast<int>(scale);
  } else if (name == "--eval") {
    line.evalEquation = text;
    SetToolKind(line, RunKind::Eval);
  } else if (name == "--thumbnail") {
    long long size = 0;
    if (!ParseInteger(text, 1, ThumbnailSizeLimit, size)) {
      error = "option --thumbnail needs a size in pixels from 1 to " + std::to_string(ThumbnailSizeLimit) +
              ", not " + text;
      return false;
    }
    line.thumbnailSize = static_cast<int>(size);
    SetToolKind(line, RunKind::Thumbnail);
  } else if (name == "--print-config") {
    line.configPath = text;
    SetToolKind(line, RunKind::PrintConfig);
  }
  return true;
}

}  // namespace

bool ParseCommandLine(int argc, char** argv, CommandLine& line, std::string& error) {
  bool optionsEnded = false;
  // A run does one thing: a second tool, or a screen's output beside a tool, would be
  // dropped without a word, so the line is refused instead.
  std::string tool;
  std::string conflict;
  std::string screenOutput;
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    if (optionsEnded || arg.rfind("--", 0) != 0) {
      line.words.push_back(arg);
      continue;
    }
    if (arg == "--") {
      optionsEnded = true;
      continue;
    }
    // --name=value gives the value in the same word.
    size_t equals = arg.find('=');
    std::string name = arg.substr(0, equals);
    const KnownOption* known = FindOption(name);
    if (known == nullptr) {
      error = "unknown option " + name;
      return false;
    }
    std::string text;
    if (equals != std::string::npos) {
      if (!known->takesValue) {
        error = "option " + name + " takes no value";
        return false;
      }
      text = arg.substr(equals + 1);
    } else if (known->takesValue) {
      if (i + 1 >= argc) {
        error = "option " + name + " needs a value";
        return false;
      }
      text = argv[++i];
    }
    if (!ApplyOption(name, text, line, error)) return false;
    if (name == "--eval" || name == "--thumbnail" || name == "--print-config") {
      if (!tool.empty() && conflict.empty())
        conflict = tool == name ? "option " + name + " is given twice"
                                : "options " + tool + " and " + name + " cannot be used together";
      tool = name;
    }
    if ((name == "--screenshot" || name == "--trace") && screenOutput.empty()) screenOutput = name;
    // The X values follow the equation to the end of the line.
    if (name == "--eval") {
      for (++i; i < argc; ++i) line.evalX.push_back(argv[i]);
    }
    // The size is followed by the two file names.
    if (name == "--thumbnail") {
      if (i + 2 >= argc) {
        error = "option --thumbnail needs SIZE INPUT OUTPUT";
        return false;
      }
      line.configPath = argv[++i];
      line.thumbnailPath = argv[++i];
    }
  }
  if (line.kind == RunKind::Help || line.kind == RunKind::Version) return true;
  if (conflict.empty() && !tool.empty() && !screenOutput.empty())
    conflict = "option " + screenOutput + " needs a screen, which " + tool + " does not open";
  if (!conflict.empty()) {
    error = conflict;
    return false;
  }
  return true;
}
