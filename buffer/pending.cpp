// Placeholders until the equation buffer lands.
#include "buffer/buffer.h"

EquationSlot EquationBuffer[BufferSlots];

void ClearBuffer() {}
// Both arguments are ignored, so EquationCount and the slots keep their values and a caller sees
// no new entry.
void StoreEquation(bool, const TokenList&) {}
void StoreVerticalLine(bool, double) {}
void ShowBufferState() {}
void ReportInactiveBuffer() {}
void ToggleBuffer() {}
void DrawEquationList() {}
void DisplayEquation() {}
void DeleteEquation() {}
void ChangeSign() {}
void PurgeBuffer() {}
