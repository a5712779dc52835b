// The shared state of the whole program; every other folder reads and writes it directly.
#pragma once

#include <cstdint>

extern int16_t PlotColor;       // colour of the next curve; advanced before each new entry
extern bool InequalityMode;     // the next typed equation or vertical line is an inequality
extern uint8_t InequalityType;  // 0 = greater or equal, 1 = less or equal
extern bool BufferOn;           // whether new entries are stored in the equation buffer
extern uint8_t HatchPhase;      // 0..3: offset of the hatch lines of the next inequality
extern int16_t EquationCount;   // occupied buffer slots, 0..7
extern bool EvalError;          // the expression is undefined at the current X

// Puts the values above to what they are when the program starts.
void ResetSharedState();
// The colour after the current PlotColor: LightMagenta, LightCyan, Yellow, LightGreen, again.
int16_t NextPlotColor();
// Whether colour is one of those four, the only colours an entry is ever stored in.
bool IsPlotColor(int colour);
