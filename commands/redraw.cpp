// The W command: stored equations drawn again, one by its slot number or all of them.
#include <algorithm>
#include <string>

#include "buffer/buffer.h"
#include "commands/commands.h"
#include "graph/scale.h"
#include "platform/graphics.h"
#include "screen/screen.h"
#include "state/state.h"

namespace {

constexpr std::string_view kRedrawChoices = "1234567AC";  // a slot, all of them, or cancel
static_assert(BufferSlots == 7, "one digit for each slot of the buffer");

// "Equation #n" beside the plotter's "Graphing".
void ShowEquationNumber(int n) { DrawText(85, MessageLine1, LightRed, "Equation #" + std::to_string(n)); }

// Draws slot n (1..7) again in PlotColor; its own flags decide how, whatever the mode is.
void RedrawSlot(int n) {
  const EquationSlot& slot = EquationBuffer[n - 1];
  if (SlotIsVertical(slot)) {
    InequalityMode = SlotIsInequality(slot);
    if (InequalityMode) InequalityType = SlotInequalityType(slot);
    PlotVerticalLine(SlotX(slot));
    return;
  }
  if (SlotIsEmpty(slot)) return;
  TokenList list;
  SlotTokens(slot, list);
  if (SlotIsInequality(slot)) {
    InequalityType = SlotInequalityType(slot);
    PlotInequality(list);
  } else {
    PlotFunction(list);
  }
}

}  // namespace

void RedrawAllEquations() {
  bool mode = InequalityMode;
  uint8_t type = InequalityType;
  for (int i = 1; i <= std::min<int>(EquationCount, BufferSlots); ++i) {
    ShowEquationNumber(i);
    PlotColor = EquationBuffer[i - 1].Colour;
    RedrawSlot(i);
  }
  InequalityMode = mode;
  InequalityType = type;
  ClearMessageArea();
}

void RedrawCommand() {
  if (EquationCount == 0) {
    Beep();
    DrawText(MessageX, MessageLine1, Red, "There are no equations to redraw. " + std::string(AnyKeyPrompt));
    AcknowledgeMessage();
    return;
  }
  for (;;) {
    DrawText(MessageX, MessageLine1, LightGray, "Which functions do you want to redraw?");
    DrawText(MessageX, MessageLine2, Cyan, "(COMMANDS: 1,2,3,4,5,6,7,A,C):");
    char key = ReadAllowedKey(kRedrawChoices, IgnoreRefused);
    ClearMessageArea();
    // The plotters take the relation of a redrawn inequality from InequalityType; the next
    // entry keeps the mode and the relation that the label shows.
    bool mode = InequalityMode;
    uint8_t type = InequalityType;
    if (key == 'C') return;
    if (key == 'A') {
      RedrawAllEquations();
      return;
    }
    int n = key - '0';
    PlotColor = EquationBuffer[n - 1].Colour;
    ShowEquationNumber(n);
    RedrawSlot(n);
    InequalityMode = mode;
    InequalityType = type;
    ClearMessageArea();
  }
}
