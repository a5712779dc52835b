// Placeholders until graphing lands.
#include "graph/scale.h"

// Starts the shared plotting window at 16 pixels per unit, GraphSpan's 320 over 20 units; the
// commands below leave it unchanged.
ScaleRecord Scale = {-10, 10, -10, 10, 16, 16};

void SetDefaultScale() {}
void ClearGraph() {}
void ResetGraph() {}
void VerticalLineCommand() {}
void ChooseInequalityType() {}
void SolveCommand() {}
void RedrawCommand() {}
void SetRangeCommand() {}
void PlotFunction(const TokenList&) {}
void PlotInequality(const TokenList&) {}
