// A typed equation line: tokenized and validated, or its parse error shown.
#include "commands/commands.h"
#include "expr/tokens.h"
#include "platform/graphics.h"
#include "screen/screen.h"
#include "state/state.h"

// Codes 1 to 4 pick their own message and every other value, such as 0 or 9, picks message 5;
// clearing the message area after the key is left to the caller.
void ShowParseError(uint8_t error) {
  SetTextStyle(DefaultFont, HorizDir, 1);
  SetColor(Red);
  Beep();
  OutTextXY(MessageX, MessageLine1, ParseErrorMessage(error >= 1 && error <= 4 ? error : uint8_t{5}));
  OutTextXY(MessageX, MessageLine2, "Please press any key to try again.");
  ReadAnyKey();
}

bool ParseTypedEquation(const InputLine& line, TokenList& tokens) {
  KeepLastEquation(line);
  if (uint8_t error = TokenizeEquation(line, tokens); error != 0) {
    ShowParseError(error);
    ClearInputText();
    ClearMessageArea();
    return false;
  }
  ClearInputText();
  // A refused line returns before this assignment, so it leaves PlotColor alone.
  PlotColor = NextPlotColor();
  return true;
}
