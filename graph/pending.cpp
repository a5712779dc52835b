// Placeholders until graphing lands.
#include "graph/scale.h"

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
