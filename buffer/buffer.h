// The equation buffer: seven stored entries, the equations panel, and the commands on them.
#pragma once

#include <cstdint>

#include "expr/tokens.h"

inline constexpr int BufferSlots = 7;  // entries the buffer keeps

// One stored entry, 704 bytes, byte for byte as in configuration files. Variant holds
// slot bytes 3..703: the token list at byte 3 (or, for an inequality, the type at byte 3 and
// the list at byte 4); for a vertical line the Real48 X in the same places.
struct EquationSlot {
  uint8_t Colour;      // byte 0: colour the entry was graphed in
  uint8_t Vertical;    // byte 1: 0 = function of X, non-zero = vertical line
  uint8_t Inequality;  // byte 2: 0 = equation, non-zero = inequality
  uint8_t Variant[701];
};
static_assert(sizeof(EquationSlot) == 704);

extern EquationSlot EquationBuffer[BufferSlots];  // slot k (1..7) is EquationBuffer[k - 1]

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
