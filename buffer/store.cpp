// The seven-slot store: storing, removing and compacting entries, and the ON/OFF switch.
#include <cstring>

#include "buffer/buffer.h"
#include "platform/graphics.h"
#include "screen/screen.h"
#include "state/state.h"

EquationSlot EquationBuffer[BufferSlots];

namespace {

inline constexpr size_t kTokenListBytes = sizeof(TokenList);  // 700: a function's data
inline constexpr size_t kXValueBytes = sizeof(Real48);        // 6: a vertical line's data

// Where an entry's data starts in Variant: after the type byte of an inequality.
size_t DataOffset(const EquationSlot& slot) { return SlotIsInequality(slot) ? 1 : 0; }
size_t DataBytes(const EquationSlot& slot) { return SlotIsVertical(slot) ? kXValueBytes : kTokenListBytes; }

// Steps 3 and 4 of storing: the flags, the type of an inequality, the data, the colour.
// Writes only those bytes; the rest of the slot keeps what it held.
void FillSlot(EquationSlot& slot, bool vertical, bool inequality, const void* data, size_t bytes) {
  slot.Vertical = vertical ? 1 : 0;
  slot.Inequality = inequality ? 1 : 0;
  if (inequality) slot.Variant[0] = InequalityType;
  std::memcpy(slot.Variant + DataOffset(slot), data, bytes);
  slot.Colour = static_cast<uint8_t>(PlotColor & 0xFF);
}

// Counts the new entry in, dropping the oldest when the buffer was full; gives its slot.
EquationSlot& NextFreeSlot() {
  ++EquationCount;
  if (EquationCount > BufferSlots) {
    CompactBuffer(1);
    EquationCount = BufferSlots;
  }
  return BufferSlot(EquationCount);
}

}  // namespace

void SlotTokens(const EquationSlot& slot, TokenList& list) {
  std::memcpy(&list, slot.Variant + DataOffset(slot), kTokenListBytes);
}

Real48 SlotXValue(const EquationSlot& slot) {
  Real48 x;
  std::memcpy(&x, slot.Variant + DataOffset(slot), kXValueBytes);
  return x;
}

double SlotX(const EquationSlot& slot) { return Real48ToDouble(SlotXValue(slot)); }

bool SlotIsEmpty(const EquationSlot& slot) {
  const uint8_t* first = slot.Variant + DataOffset(slot);
  return !SlotIsVertical(slot) && first[0] != NumberKind && first[1] == tkBlank;
}

void ClearSlot(EquationSlot& slot) {
  slot.Vertical = 0;
  slot.Inequality = 0;
  for (size_t at = 0; at < kTokenListBytes; at += sizeof(Token)) {
    slot.Variant[at] = OperatorKind;
    slot.Variant[at + 1] = tkBlank;
  }
}

bool SlotHasEmptyContent(const EquationSlot& slot) {
  if (slot.Vertical != 0 || slot.Inequality != 0) return false;
  for (size_t at = 0; at < kTokenListBytes; at += sizeof(Token)) {
    if (slot.Variant[at] != OperatorKind || slot.Variant[at + 1] != tkBlank) return false;
  }
  return true;
}

void ClearBuffer() {
  for (EquationSlot& slot : EquationBuffer) ClearSlot(slot);
}

void StoreEquation(bool inequality, const TokenList& list) {
  FillSlot(NextFreeSlot(), false, inequality, &list, kTokenListBytes);
  DrawEquationList();
}

void StoreVerticalLine(bool inequality, double x) {
  Real48 value{};
  DoubleToReal48(x, value);  // leaves value at 0 when x does not fit
  FillSlot(NextFreeSlot(), true, inequality, &value, kXValueBytes);
  DrawEquationList();
}

void RemoveEquation(int position) {
  if (position < 1 || position > EquationCount) return;
  if (position == EquationCount) {
    --EquationCount;
    ClearSlot(BufferSlot(position));
  } else {
    CompactBuffer(position);
  }
}

void CompactBuffer(int position) {
  if (position < 1 || position > BufferSlots) return;
  if (EquationCount > 0) --EquationCount;
  // Only the fields the source's flags select move; the other bytes keep their old contents.
  for (int k = position; k < BufferSlots; ++k) {
    EquationSlot& to = BufferSlot(k);
    const EquationSlot& from = BufferSlot(k + 1);
    to.Colour = from.Colour;
    to.Vertical = from.Vertical;
    to.Inequality = from.Inequality;
    if (SlotIsInequality(from)) to.Variant[0] = from.Variant[0];
    std::memcpy(to.Variant + DataOffset(from), from.Variant + DataOffset(from), DataBytes(from));
  }
  ClearSlot(BufferSlot(BufferSlots));
}

void ToggleBuffer() {
  BufferOn = !BufferOn;
  ShowBufferState();
}

void ShowBufferState() {
  SetFillStyle(SolidFill, Black);
  Bar(435, 256, 465, 265);
  SetTextStyle(DefaultFont, HorizDir, 1);
  SetColor(Red);
  OutTextXY(435, 256, BufferOn ? "ON" : "OFF");
}

void ReportInactiveBuffer() {
  SetTextStyle(DefaultFont, HorizDir, 1);
  SetColor(Red);
  Beep();
  OutTextXY(MessageX, MessageLine1, "I can't add functions to an inactive buffer!");
  OutTextXY(MessageX, MessageLine2, PleaseAnyKeyPrompt);
  AcknowledgeMessage();
}
