// The message for a typed line that the tokenizer or the validator refused.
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
