// The plotting window, the pixel/world conversions and the graphing commands.
#pragma once

#include "expr/tokens.h"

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
