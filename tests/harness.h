// Test helpers: run the real program headless with a key script, then read its trace and screen.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct RunResult {
  int exitCode = -1;
  std::string out, err;                // standard output and error
  std::vector<std::string> trace;      // the trace, one event a line
  std::vector<uint8_t> screen;         // colour numbers (0-15) of the final screen, row by row; empty without one
  std::string dir;                     // the run's own working directory, for files it wrote

  // Colour number at (x, y) of the final screenshot, matched back through the palette.
  int Pixel(int x, int y) const { return screen.at(static_cast<size_t>(y) * 640 + x); }
  // Trace lines that start with prefix.
  std::vector<std::string> TraceWith(const std::string& prefix) const;
  bool HasTrace(const std::string& line) const;
};

// Runs vexaplot with args (the key script goes through --keys) in a fresh directory.
// When headless is true, --headless, --trace and --screenshot are added.
RunResult RunVexaplot(const std::vector<std::string>& args, const std::string& keys = "", bool headless = true,
                      const std::string& dir = "");

// The session most screen tests type into: the program without the title, headless; the
// welcome banner takes the first key (a space), then keys are typed. dir as for RunVexaplot.
inline RunResult Session(const std::string& keys, const std::string& dir = "") {
  return RunVexaplot({"NOTITLE"}, " " + keys, true, dir);
}

// The whole contents of a file; empty when it cannot be read.
std::string ReadFileText(const std::string& path);

// A fresh empty directory under the test temp area.
std::string MakeTempDir();

// Decodes a PNG into colour numbers by the standard palette (background shown as black).
std::vector<uint8_t> ReadPngColours(const std::string& path);
