// The V command: an X value read in the message area and its line plotted and stored.
#include "buffer/buffer.h"
#include "commands/commands.h"
#include "expr/real48.h"
#include "graph/scale.h"
#include "platform/graphics.h"
#include "screen/screen.h"
#include "state/state.h"

double ReadVerticalLineValue() {
  const char* prompt = !InequalityMode ? "X =" : (InequalityType == 0 ? "X \xF2" : "X \xF3");
  DrawText(MessageX, MessageLine1, LightGray, prompt);
  double value = 0;
  ReadNumber(46, MessageLine1, value);
  ClearMessageArea();
  return RoundToReal48(value);
}

void VerticalLineCommand() {
  double x = ReadVerticalLineValue();
  PlotColor = NextPlotColor();
  if (BufferOn) StoreVerticalLine(InequalityMode, x);
  PlotVerticalLine(x);
  if (InequalityMode) EndInequalityEntry();
}
