// Helpers of the graphing tests: trace and pixel counts over the graph area.
#pragma once

#include <string>
#include <vector>

#include "graph/scale.h"
#include "tests/harness.h"

// How often the trace holds exactly line.
inline int TraceCount(const RunResult& run, const std::string& line) {
  int n = 0;
  for (const std::string& l : run.trace) n += l == line;
  return n;
}

// Pixels of colour inside the rectangle (x1, y1)-(x2, y2), both corners included.
inline int CountColour(const RunResult& run, int colour, int x1, int y1, int x2, int y2) {
  int count = 0;
  for (int y = y1; y <= y2; ++y)
    for (int x = x1; x <= x2; ++x) count += run.Pixel(x, y) == colour;
  return count;
}

// The same over the whole graph area.
inline int CountInArea(const RunResult& run, int colour) { return CountColour(run, colour, GraphLeft, GraphTop, GraphRight, GraphBottom); }

// Columns of the graph area holding colour on row y.
inline std::vector<int> ColumnsWith(const RunResult& run, int y, int colour) {
  std::vector<int> columns;
  for (int x = GraphLeft; x <= GraphRight; ++x)
    if (run.Pixel(x, y) == colour) columns.push_back(x);
  return columns;
}

// Rows of the graph area holding colour in column x.
inline std::vector<int> RowsWith(const RunResult& run, int x, int colour) {
  std::vector<int> rows;
  for (int y = GraphTop; y <= GraphBottom; ++y)
    if (run.Pixel(x, y) == colour) rows.push_back(y);
  return rows;
}

// Every k in first, first + step, ..., last.
inline std::vector<int> Every(int first, int step, int last) {
  std::vector<int> values;
  for (int v = first; v <= last; v += step) values.push_back(v);
  return values;
}
