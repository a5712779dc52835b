// The curve plotter: functions, hatched inequalities and vertical lines.
#include <algorithm>
#include <utility>

#include "buffer/buffer.h"
#include "graph/graph_internal.h"
#include "graph/scale.h"
#include "platform/graphics.h"
#include "screen/screen.h"
#include "state/state.h"

namespace {

inline constexpr int HatchPitch = 4;   // pixels between hatch lines
inline constexpr int HatchPhases = 4;  // values HatchPhase runs through
inline constexpr int HatchRows = 80;   // hatch rows of a vertical line: 50 + p .. 366 + p

// The border row a segment is cut at when it leaves or re-enters on the side of row.
int BorderRow(int32_t row) { return row <= GraphTop ? GraphTop : GraphBottom; }

void ShowGraphingStatus() { DrawText(MessageX, MessageLine1, Cyan, "Graphing"); }

// The hatch line of one column of an inequality, on the InequalityType side.
void HatchColumn(int column, const TracePoint& point) {
  if (point.Inside) {
    if (InequalityType == 0) Line(column, GraphTop, column, point.Row);
    else Line(column, point.Row, column, GraphBottom);
  } else if ((InequalityType == 0 && point.Y < Scale.YMin) ||
             (InequalityType != 0 && point.Y > Scale.YMax)) {
    Line(column, GraphTop, column, GraphBottom);
  }
}

// The hatch rows of a vertical line from column x1 to x2, kept to the area's columns. A line
// is drawn whichever way it runs, so a side from a column just beyond the area still keeps the
// area's edge column.
void HatchAcross(int32_t x1, int32_t x2, int phase) {
  if (x1 > x2) std::swap(x1, x2);
  x1 = std::max(x1, int32_t{GraphLeft});
  x2 = std::min(x2, int32_t{GraphRight});
  if (x1 > x2) return;
  for (int i = 0; i < HatchRows; ++i) {
    int y = GraphTop + phase + HatchPitch * i;
    Line(x1, y, x2, y);
  }
}

// The whole curve; hatched when inequality is true.
void TraceCurve(const TokenList& list, bool inequality) {
  ShowGraphingStatus();
  SetLineStyle(SolidLn, 0, NormWidth);
  SetColor(PlotColor);
  TraceRecord trace;
  StartTrace(trace, list);
  int phase = HatchPhase;
  for (int column = GraphLeft; column <= GraphRight; ++column) {
    TracePoint point = TraceColumn(trace, static_cast<int16_t>(column));
    if (inequality && point.Defined && (column - phase) % HatchPitch == 0) HatchColumn(column, point);
  }
  if (inequality) AdvanceHatchPhase();
  ClearMessageArea();
}

}  // namespace

static_assert(GraphRight - GraphLeft + 1 == BatchLimit, "one batch holds every column of the area");

void StartTrace(TraceRecord& trace, const TokenList& list) {
  trace.PenDown = false;
  trace.PreviousUndefined = false;
  trace.PreviousRow = 0;
  double x[BatchLimit];
  for (int column = GraphLeft; column <= GraphRight; ++column) x[column - GraphLeft] = ColumnToX(static_cast<int16_t>(column));
  EvaluateBatch(list, x, BatchLimit, trace.Value, trace.Defined);
}

TracePoint TraceColumn(TraceRecord& trace, int16_t column) {
  TracePoint point{};
  if (!trace.Defined[column - GraphLeft]) {
    trace.PreviousUndefined = true;
    return point;
  }
  point.Defined = true;
  point.Y = trace.Value[column - GraphLeft];
  point.Row = YToRow(point.Y);
  point.Inside = point.Row > GraphTop && point.Row < GraphBottom;
  if (point.Inside) {
    if (trace.PenDown) {
      Line(column - 1, trace.PreviousRow, column, point.Row);
    } else if (column != GraphLeft && !trace.PreviousUndefined) {
      Line(column - 1, BorderRow(trace.PreviousRow), column, point.Row);  // re-entry
    }
    trace.PenDown = true;
  } else {
    if (trace.PenDown) Line(column - 1, trace.PreviousRow, column, BorderRow(point.Row));  // exit
    trace.PenDown = false;
  }
  trace.PreviousRow = point.Row;
  point.AfterUndefined = trace.PreviousUndefined;
  trace.PreviousUndefined = false;
  return point;
}

void PlotFunction(const TokenList& list) { TraceCurve(list, false); }

void PlotInequality(const TokenList& list) { TraceCurve(list, true); }

void AdvanceHatchPhase() { HatchPhase = static_cast<uint8_t>((HatchPhase + 1) % HatchPhases); }

void DrawVerticalLine(double x) {
  SetLineStyle(SolidLn, 0, NormWidth);
  // A window whose width is not a whole number shows a little less than it spans; a line
  // in the part it does not show stays off the screen rather than beside the area.
  int32_t column = XToColumn(x);
  if (column < GraphLeft || column > GraphRight) return;
  Line(column, GraphTop, column, GraphBottom);
}

void PlotVerticalLine(double x) {
  ShowGraphingStatus();
  int phase = HatchPhase;
  if (Scale.XMin < x && x < Scale.XMax) {
    SetColor(PlotColor);
    SetLineStyle(SolidLn, 0, NormWidth);
    DrawVerticalLine(x);
    if (InequalityMode) {
      int32_t column = XToColumn(x);
      if (InequalityType == 0) HatchAcross(column, GraphRight, phase);
      else HatchAcross(GraphLeft, column, phase);
      AdvanceHatchPhase();
    }
  } else if (InequalityMode) {
    // Outside the open window the inequality holds either everywhere or nowhere.
    if ((InequalityType == 0 && x <= Scale.XMin) || (InequalityType != 0 && x >= Scale.XMax)) {
      SetColor(PlotColor);
      SetLineStyle(SolidLn, 0, NormWidth);
      HatchAcross(GraphLeft, GraphRight, phase);
    }
    AdvanceHatchPhase();
  }
  ClearMessageArea();
}

void EndInequalityEntry() {
  ClearPromptLabel();
  DrawInputBox();
  InequalityMode = false;
}
