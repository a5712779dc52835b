// The plotting window and its pixel/world conversions, the curve plotter and the system solver.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "expr/tokens.h"

// The plotting window. Every value is one a Real48 can hold exactly.
struct ScaleRecord {
  double XMin, XMax, YMin, YMax;  // world bounds as entered
  double XScale, YScale;          // pixels per world unit
};
extern ScaleRecord Scale;
inline constexpr double WindowBoundLimit = 160;  // the largest magnitude a bound may have

// The graph area: columns 5..325 and rows 50..370, both ends included.
inline constexpr int GraphLeft = 5;
inline constexpr int GraphRight = 325;
inline constexpr int GraphTop = 50;
inline constexpr int GraphBottom = 370;
inline constexpr int GraphSpan = 320;  // pixels from one edge of the area to the other

// The rows YToRow and XToColumn give for values beyond the 32-bit range (one less in
// magnitude than the 32-bit limits).
inline constexpr int32_t CoordinateClamp = 2147483646;

// Pixel/world conversions. Only XMin, YMax, XScale and YScale take part.
double ColumnToX(int16_t column);
double RowToY(int16_t row);
// Defined for every real: rows beyond the 32-bit range are clamped to +-CoordinateClamp.
int32_t YToRow(double y);
// Meant for X inside the window; clamped like YToRow for any other value.
int32_t XToColumn(double x);
// Trunc(|max - min| - 1), the number of grid lines inside a window of that width,
// held to the 16-bit range.
int16_t GridCount(double min, double max);
// The scale Set Range computes for a window from min to max (GraphSpan over one more than the
// grid count, rounded to a Real48) that lies within units steps of the last place of scale,
// in ours. A width within a rounding step of a whole number may have been counted the other
// way by another writer, so the grid count is taken of these bounds or of the values the
// number field gives for their texts, each with the width rounded to a Real48 either way. False when none is that near.
bool SetRangeScaleNear(double scale, double min, double max, int units, double& ours);

// Draws the grid lines and the axes over what the area shows. Lines that would fall
// outside the graph area are not drawn, so the work is bounded whatever Scale holds.
void DrawGrid(int16_t verticalCount, int16_t horizontalCount);
// Sets XScale and YScale from the bounds and draws the grid; does not clear the area.
void RecomputeScale();

void SetDefaultScale();  // the default window, with grid and axes drawn
void ClearGraph();       // C
void ResetGraph();       // E

// Curve plotter. Each plotter shows "Graphing" while it works, draws in PlotColor and
// leaves the caller's list unchanged.
void PlotFunction(const TokenList& list);
// As PlotFunction, hatched on the InequalityType side; advances HatchPhase once.
void PlotInequality(const TokenList& list);
// Line(k, 50, k, 370) at k = XToColumn(x) in the current colour, normal width; meant for
// XMin < x < XMax and draws nothing when k falls outside the area.
void DrawVerticalLine(double x);
// The line through x, hatched on the InequalityType side when InequalityMode is on.
void PlotVerticalLine(double x);
// The next HatchPhase: 0, 1, 2, 3, then 0 again.
void AdvanceHatchPhase();
// After an inequality entry: the "f(x)=" label comes back and InequalityMode ends.
void EndInequalityEntry();

// The system solver.
inline constexpr int IntervalCount = 161;  // entries of the solver's store, one per odd column

// Rows of one column that may still satisfy every inequality processed so far.
struct ColumnInterval {
  int16_t Top, Bottom;
};

// The solver's store: entry k (1..161) belongs to screen column 2k + 3; an empty entry is
// deleted for good. Lives only during one S.
struct IntervalStore {
  std::array<std::optional<ColumnInterval>, IntervalCount> Entries;
};

// Clears the graph, draws every stored boundary and narrows a fresh store; true when a
// solution region remains. Fills nothing.
bool SolveSystem(IntervalStore& store);
// The present entries as LightRed strokes on their columns.
void FillSolution(const IntervalStore& store);
