// What the pieces of graph/ share among themselves: the column trace.
#pragma once

#include <cstdint>

#include "buffer/buffer.h"
#include "expr/tokens.h"

// State of one column-by-column trace of y = f(X) across the graph area.
struct TraceRecord {
  bool PenDown = false;            // the last defined point lay strictly inside the rows
  bool PreviousUndefined = false;  // the previous column could not be evaluated
  int32_t PreviousRow = 0;         // row of the last defined point, full 32-bit value
  double Value[BatchLimit];        // the list's value at each column's X, from GraphLeft on
  bool Defined[BatchLimit];        // it has one there
};

// Readies trace for list: pen up, and the list evaluated at every column in one batch.
void StartTrace(TraceRecord& trace, const TokenList& list);

// What one column of a trace found.
struct TracePoint {
  bool Defined;         // the expression has a value at this column
  double Y;             // that value (Defined only)
  int32_t Row;          // YToRow(Y) (Defined only)
  bool Inside;          // 50 < Row < 370
  bool AfterUndefined;  // the column before this one was undefined
};

// Takes the value of list at column from the batch and draws that column's segment in the current colour and
// line style, with the clipping and pen rules of the curve plotter. Columns go 5..325 in
// order, one call each, on one record started for list.
TracePoint TraceColumn(TraceRecord& trace, int16_t column);

