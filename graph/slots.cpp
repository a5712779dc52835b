// Reading stored slots and one-key answers, for the commands that redraw and solve.
#include <cstring>

#include "graph/graph_internal.h"
#include "platform/graphics.h"
#include "screen/screen.h"

namespace {

// Where the data of a slot starts in Variant (slot byte 3): an inequality keeps its type
// in front of it.
size_t DataOffset(const EquationSlot& slot) { return SlotIsInequality(slot) ? 1 : 0; }

}  // namespace

bool SlotIsVertical(const EquationSlot& slot) { return slot.Vertical != 0; }

bool SlotIsInequality(const EquationSlot& slot) { return slot.Inequality != 0; }

uint8_t SlotInequalityType(const EquationSlot& slot) { return slot.Variant[0]; }

double SlotX(const EquationSlot& slot) {
  Real48 x;
  std::memcpy(x.Bytes, slot.Variant + DataOffset(slot), sizeof x.Bytes);
  return Real48ToDouble(x);
}

void SlotTokens(const EquationSlot& slot, TokenList& list) {
  static_assert(sizeof(TokenList) + 1 <= sizeof slot.Variant);
  std::memcpy(&list, slot.Variant + DataOffset(slot), sizeof list);
}

bool SlotIsEmpty(const EquationSlot& slot) {
  const uint8_t* first = slot.Variant + DataOffset(slot);
  return first[0] != NumberKind && first[1] == tkBlank;
}

int ReadAnswerKey() {
  int key = ReadKey();
  if (key == 0) {
    ReadKey();
    return 0;
  }
  return UpperCase(key);
}
