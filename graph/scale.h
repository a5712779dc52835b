// The plotting window, the pixel/world conversions and the graphing commands.
#pragma once

#include "expr/tokens.h"

// The plotting window. Every value is one a Real48 can hold exactly.
struct ScaleRecord {
  double XMin, XMax, YMin, YMax;  // world bounds as entered
  double XScale, YScale;          // pixels per world unit
};
extern ScaleRecord Scale;

void SetDefaultScale();  // the default window, with grid and axes drawn
void ClearGraph();       // C
void ResetGraph();       // E
void VerticalLineCommand();   // V
void ChooseInequalityType();  // I
void SolveCommand();          // S
void RedrawCommand();         // W
void SetRangeCommand();       // R
void PlotFunction(const TokenList& list);
void PlotInequality(const TokenList& list);
