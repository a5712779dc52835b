// A typed equation line: tokenized and validated, or its parse error shown.
#include "commands/commands.h"
#include "expr/tokens.h"
#include "platform/graphics.h"
#include "screen/screen.h"
#include "state/state.h"

void ShowParseError() {
  SetTextStyle(DefaultFont, HorizDir, 1);
  SetColor(Red);
  Beep();
  OutTextXY(MessageX, MessageLine1, ParseErrorMessage(ParseError >= 1 && ParseError <= 4 ? ParseError : uint8_t{5}));
  OutTextXY(MessageX, MessageLine2, "Please press any key to try again.");
  ReadAnyKey();
}

// Tokenizes a typed equation line; on a parse error reports it and gives false.
bool ParseTypedEquation(const InputLine& line, TokenList& tokens) {
  KeepLastEquation(line);
  ParseError = 0;
  TokenizeEquation(line, tokens);
  if (ParseError != 0) {
    ShowParseError();
    ClearInputText();
    ClearMessageArea();
    return false;
  }
  ClearInputText();
  PlotColor = NextPlotColor();
  return true;
}
