// Helpers of the buffer's screen tests: the panel's last drawing, the screen, the beeps.
#pragma once

#include <initializer_list>
#include <string>
#include <vector>

#include "tests/harness.h"

// The A loop storing one vertical line per value, then C.
inline std::string AddLines(std::initializer_list<const char*> values) {
  std::string keys = "A\n";
  for (const char* value : values) keys += std::string("V\n") + value + "\n";
  return keys + "C\n";
}

// The rows of the panel's last drawing, marks at x = 613 included: a drawing starts with
// row 1's mark or, when row 1 has none, with row 1's text.
inline std::vector<std::string> LastPanel(const RunResult& run) {
  std::vector<std::string> rows;
  bool markOfRow1 = false;
  for (const std::string& line : run.trace) {
    bool mark = line.rfind("text 613 ", 0) == 0, text = line.rfind("text 372 ", 0) == 0;
    if (!mark && !text) continue;
    bool row1 = line.compare(8, 5, " 271 ") == 0;  // "text 372 271 ..." or "text 613 271 ..."
    if (row1 && !(text && markOfRow1)) rows.clear();
    markOfRow1 = row1 && mark;
    rows.push_back(line);
  }
  return rows;
}

// Whether the rectangle (x1, y1)-(x2, y2), corners included, is black on the final screen.
inline bool AllBlack(const RunResult& run, int x1, int y1, int x2, int y2) {
  for (int y = y1; y <= y2; ++y)
    for (int x = x1; x <= x2; ++x)
      if (run.Pixel(x, y) != 0) return false;
  return true;
}

inline size_t Beeps(const RunResult& run) { return run.TraceWith("beep").size(); }
