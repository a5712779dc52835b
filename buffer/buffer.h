// The equation buffer: seven stored entries, the equations panel, and the commands on them.
#pragma once

#include "expr/tokens.h"

void ClearBuffer();
// Appends an entry in PlotColor (an inequality takes InequalityType) and redraws the panel.
void StoreEquation(bool inequality, const TokenList& list);
void StoreVerticalLine(bool inequality, double x);
void ShowBufferState();
void ReportInactiveBuffer();
void ToggleBuffer();
void DrawEquationList();
void DisplayEquation();
void DeleteEquation();
void ChangeSign();
void PurgeBuffer();
