// The A command (entries stored without graphing) and the Q command (quitting, once confirmed).
#include "buffer/buffer.h"
#include "commands/commands.h"
#include "expr/tokens.h"
#include "graph/scale.h"
#include "platform/graphics.h"
#include "screen/screen.h"
#include "state/state.h"

bool IsAddCommand(const InputLine& line) {
  if (line.empty() || (line[0] != 'C' && line[0] != 'I' && line[0] != 'V')) return false;
  return line.size() < 2 || !IsEquationChar(line[1]);
}

namespace {

// Reads entries until C: equations, I to choose the inequality type, V for a vertical line.
void AddWithoutGraphing() {
  for (;;) {
    DrawText(MessageX, MessageLine1, LightGray, "Type function above, or [I,V,C].");
    InputLine line = ReadEquationLine(InputTextX, CommandLetters);
    ClearMessageArea();
    if (IsAddCommand(line)) {
      ClearInputText();
      if (line[0] == 'C') return;
      if (line[0] == 'I') {
        ChooseInequalityType();
      } else {
        double value = ReadVerticalLineValue();
        PlotColor = NextPlotColor();
        StoreVerticalLine(InequalityMode, value);
        if (InequalityMode) EndInequalityEntry();
      }
      continue;
    }
    TokenList tokens{};  // zeroed: the unused bytes of its tokens go into the buffer and files
    if (!ParseTypedEquation(line, tokens)) continue;
    StoreEquation(InequalityMode, tokens);
    if (InequalityMode) EndInequalityEntry();
  }
}

}  // namespace

bool ConfirmQuit() {
  DrawText(MessageX, MessageLine1, LightGray, "Are you sure you want to quit? (Y/N)");
  char key = ReadAllowedKey("YN");
  if (key == 'N') {
    DrawText(352, MessageLine1, LightBlue, "N");
    DrawText(MessageX, MessageLine2, LightGray, "Please press any key to return.");
    AcknowledgeMessage();
    return false;
  }
  ClearMessageArea();
  return true;
}

bool AddCommand() {
  if (!BufferOn) {
    ReportInactiveBuffer();
    return false;
  }
  AddWithoutGraphing();
  return false;
}
