// The I and S commands: the inequality type chosen, and the system solved with its messages.
#include <memory>
#include <string>

#include "buffer/buffer.h"
#include "commands/commands.h"
#include "graph/scale.h"
#include "platform/graphics.h"
#include "screen/screen.h"
#include "state/state.h"

// Sets the inequality mode and relation, and solves the stored system once CheckAllInequalities
// has passed it; that check reports a stored equality itself but stays silent on a count below
// two, which SolveCommand then reports.
void ChooseInequalityType() {
  DrawText(MessageX, MessageLine1, Cyan, "(1) \xF2     (2) \xF3     (3) =     (4) Cancel");
  DrawText(MessageX, MessageLine2, LightGray, "Choose an inequality type:");
  char key = ReadAllowedKey("1234");
  if (key == '1' || key == '2') {
    InequalityMode = true;
    InequalityType = key == '1' ? 0 : 1;
    ClearPromptLabel();
    DrawInequalityPrompt();
  } else if (key == '3') {
    // InequalityType keeps its last value here, since only keys 1 and 2 write it; key 4 changes
    // neither variable.
    InequalityMode = false;
    ClearPromptLabel();
    DrawInputBox();
  }
  ClearMessageArea();
}

bool CheckAllInequalities() {
  if (EquationCount <= 1) return false;
  bool allInequalities = true;
  for (const EquationSlot& slot : EquationBuffer) {
    if (SlotIsInequality(slot)) continue;
    // The vertical test comes first, so a vertical line never ends the scan as a free slot does;
    // with three inequalities stored, an empty slot 4 stops the loop with allInequalities still
    // true.
    if (!SlotIsVertical(slot) && SlotIsEmpty(slot)) break;  // end of the stored equations
    allInequalities = false;
    break;
  }
  if (allInequalities) return true;
  DrawText(MessageX, MessageLine1, Red, "There is an equality here. I can only solve systems of inequalities.");
  DrawText(MessageX, MessageLine2, Red, "Sorry. " + std::string(PleaseAnyKeyPrompt));
  AcknowledgeMessage();
  return false;
}

void SolveCommand() {
  SetTextStyle(DefaultFont, HorizDir, 1);
  SetColor(Red);
  if (CheckAllInequalities()) {
    // The store lives only while this command runs.
    auto store = std::make_unique<IntervalStore>();
    if (SolveSystem(*store)) {
      FillSolution(*store);
      DrawText(MessageX, MessageLine1, Cyan, "The solution has been found and filled.");
      DrawText(MessageX, MessageLine2, Cyan, PleaseAnyKeyPrompt);
    } else {
      DrawText(MessageX, MessageLine1, Red, "THERE IS NO SOLUTION!!!");
      DrawText(MessageX, MessageLine2, Red, PleaseAnyKeyPrompt);
    }
    AcknowledgeMessage();
  } else if (EquationCount < 2) {
    // With two or more entries the check has already shown its message and had it acknowledged, so
    // this branch leaves that case out.
    DrawText(MessageX, MessageLine1, Red, "There needs to be more than one equation for me to solve.");
    DrawText(MessageX, MessageLine2, Red, "Please try again. " + std::string(AnyKeyPrompt));
    AcknowledgeMessage();
  }
}
