// The equation buffer: seven stored entries and the equations panel that shows them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "expr/real48.h"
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

// Text limits of an entry's written form.
inline constexpr size_t PanelRowLimit = 30;      // characters of a panel row before the arrow
inline constexpr size_t DisplayLineLimit = 75;   // characters of the Z line before the arrow
inline constexpr size_t EntryTextCapacity = 100; // characters an entry's text can hold
inline constexpr char ContinuationMark = '\x1A'; // the right arrow after a cut text

// Slot k (1..BufferSlots).
inline EquationSlot& BufferSlot(int position) { return EquationBuffer[position - 1]; }

// The parts of a stored slot. The flags are read as every reader takes them: any non-zero
// byte is set.
inline bool SlotIsVertical(const EquationSlot& slot) { return slot.Vertical != 0; }
inline bool SlotIsInequality(const EquationSlot& slot) { return slot.Inequality != 0; }
// Byte 3 of an inequality: 0 = greater or equal, non-zero = less or equal.
inline uint8_t SlotInequalityType(const EquationSlot& slot) { return slot.Variant[0]; }
// The token list of a function slot (at byte 4 for an inequality, else byte 3).
void SlotTokens(const EquationSlot& slot, TokenList& list);
// The X value of a vertical-line slot (at byte 4 for an inequality, else byte 3).
Real48 SlotXValue(const EquationSlot& slot);
double SlotX(const EquationSlot& slot);
// A function slot whose list starts with tkBlank, as every free slot is.
bool SlotIsEmpty(const EquationSlot& slot);
// Gives slot the empty content: both flags 0 and 100 tkBlank tokens at byte 3. The colour
// byte, byte 703 and the five unused bytes of each blank token keep what they held.
void ClearSlot(EquationSlot& slot);
// Whether slot holds exactly the empty content (the bytes ClearSlot leaves alone aside).
bool SlotHasEmptyContent(const EquationSlot& slot);

// Gives all seven slots the empty content; EquationCount is not touched.
void ClearBuffer();
// Appends an entry in PlotColor (an inequality takes InequalityType) and redraws the panel.
// A full buffer drops its oldest entry first.
void StoreEquation(bool inequality, const TokenList& list);
// x is stored as a Real48; a value no Real48 can hold is stored as 0 (the number field
// never gives one).
void StoreVerticalLine(bool inequality, double x);
// Removes the entry at an occupied position (1..EquationCount); other positions change nothing.
void RemoveEquation(int position);
// Removes the entry at position (1..7) by moving every later slot up one place, clears
// slot 7 and counts one entry less. Positions outside 1..7 change nothing.
void CompactBuffer(int position);
void ShowBufferState();
void ReportInactiveBuffer();
void ToggleBuffer();

// Whether value is one the number field gives (at most NumberLimit characters: a minus, digits
// and a point) rounded to a Real48, as a vertical line or a window bound holds it, to within
// units steps of the last place; typed is then the value this program stores for that text.
bool NumberFieldGives(double value, int units, double& typed);
// The text of a number: "π" / "-π" for the PI constant when withPi, a whole number without a
// point, any other with three decimals; at most NumberTextLimit characters. A number that
// another writer rounded differently shows as the one this program stores for its text: a
// token's as the tokenizer reads it (withPi), a vertical line's as the number field does.
std::string NumberText(const Real48& value, bool withPi);
// An entry's written form in code page 437: its prefix (Y=, Y≥, Y≤, X=, X≥, X≤), then its
// tokens (number tokens with the π forms) or its X value (without them). A function's text
// stops growing at the token that brings it to limit characters and is cut to limit.
std::string EntryText(const EquationSlot& slot, size_t limit = EntryTextCapacity);
// Draws slot's text at (x, y) in its colour (which becomes PlotColor), cut to limit characters
// with the continuation mark at markX in light red when it is longer; a vertical line is never cut.
void DrawEntry(const EquationSlot& slot, int x, int markX, int y, size_t limit);
void DrawEquationList();
// The stored equations in words, as the equations panel lists them but never cut: "Stored
// equations: 1 Y=X^2-4, 2 Y=SIN(X)" or "No stored equations" (code page 437).
std::string StoredEquationsSummary();
