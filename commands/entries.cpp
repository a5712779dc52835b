// The buffer commands: Z shows an entry in full, D deletes, F re-signs, P purges.
#include <cstring>
#include <string>
#include <string_view>

#include "buffer/buffer.h"
#include "commands/commands.h"
#include "graph/scale.h"
#include "platform/graphics.h"
#include "screen/screen.h"
#include "state/state.h"

namespace {

inline constexpr std::string_view kPositionKeys = "1234567C";  // the position question
inline constexpr std::string_view kSignKeys = "1234";          // F's sign question
inline constexpr std::string_view kYesNoKeys = "YN";           // P's two questions
inline constexpr int kDisplayMarkX = 614;                      // the arrow after a cut Z line
inline constexpr int kFreeNoticeLine = 440;     // the second line of the free-position notice
inline constexpr int kDeleteChoicesLine = 446;  // D's list of answers, under its question

// Z and F on a free position: the Red notice, a key, and the message area cleared.
void ReportFreePosition(char digit) {
  SetColor(Red);
  OutTextXY(MessageX, MessageLine1, std::string("There is no equation in buffer position #") + digit);
  OutTextXY(MessageX, kFreeNoticeLine, PleaseAnyKeyPrompt);
  AcknowledgeMessage();
}

// Asks for a position after question has been drawn; gives 0 for C, else the digit's value.
// A free position has been reported already when reportFree is set, and then gives -1.
int AskPosition(bool reportFree) {
  char answer = ReadAllowedKey(kPositionKeys);
  ClearMessageArea();
  if (answer == 'C') return 0;
  int position = answer - '0';
  if (reportFree && position > EquationCount) {
    ReportFreePosition(answer);
    return -1;
  }
  return position;
}

// F's move of an entry's data between byte 3 (an equation) and byte 4 (an inequality).
void MoveSlotData(EquationSlot& slot, size_t from, size_t to) {
  size_t bytes = SlotIsVertical(slot) ? sizeof(Real48) : sizeof(TokenList);
  std::memmove(slot.Variant + to, slot.Variant + from, bytes);
}

}  // namespace

void DisplayEquation() {
  SetTextStyle(DefaultFont, HorizDir, 1);
  SetColor(Cyan);
  OutTextXY(MessageX, MessageLine1, "Display which equation: 1,2,3,4,5,6,7,C");
  int position = AskPosition(true);
  if (position <= 0) return;
  const EquationSlot& slot = BufferSlot(position);
  DrawEntry(slot, MessageX, kDisplayMarkX, MessageLine2, DisplayLineLimit);
  SetColor(LightGray);
  OutTextXY(MessageX, MessageLine1, "The equation in position #" + std::to_string(position) + " is:");
  OutTextXY(MessageX, MessageLine3, PleaseAnyKeyPrompt);
  AcknowledgeMessage();
}

void DeleteEquation() {
  SetTextStyle(DefaultFont, HorizDir, 1);
  for (;;) {
    SetColor(LightGray);
    OutTextXY(MessageX, MessageLine1, "Which equation do you want to delete?");
    SetColor(Cyan);
    OutTextXY(MessageX, kDeleteChoicesLine, "(COMMANDS: 1,2,3,4,5,6,7,C):");
    int position = AskPosition(false);
    if (position == 0) return;
    if (position <= EquationCount) {
      RemoveEquation(position);
      DrawEquationList();
    }
  }
}

void ChangeSign() {
  SetTextStyle(DefaultFont, HorizDir, 1);
  SetColor(Cyan);
  OutTextXY(MessageX, MessageLine1, "Change the sign for which equation: 1,2,3,4,5,6,7,C");
  int position = AskPosition(true);
  if (position <= 0) return;
  SetColor(Cyan);
  OutTextXY(MessageX, MessageLine1, "Choose a sign: (1) \xF2  (2) \xF3  (3) =  (4) Cancel");
  char sign = ReadAllowedKey(kSignKeys);
  if (sign == '4') {
    ClearMessageArea();
    return;
  }
  EquationSlot& slot = BufferSlot(position);
  if (sign == '1' || sign == '2') {
    if (!SlotIsInequality(slot)) {
      MoveSlotData(slot, 0, 1);
      slot.Inequality = 1;
    }
    slot.Variant[0] = sign == '1' ? 0 : 1;
  } else if (SlotIsInequality(slot)) {
    MoveSlotData(slot, 1, 0);
    slot.Inequality = 0;
  }
  DrawEquationList();
  ClearMessageArea();
}

void PurgeBuffer() {
  SetTextStyle(DefaultFont, HorizDir, 1);
  SetColor(Red);
  OutTextXY(MessageX, MessageLine1, "** WARNING **  PURGE will delete everything from the buffer!");
  SetColor(LightGray);
  OutTextXY(MessageX, MessageLine2, "Are you sure you want to do this?");
  if (ReadAllowedKey(kYesNoKeys) == 'N') {
    SetColor(LightBlue);
    OutTextXY(325, MessageLine2, "N");
    SetColor(LightGray);
    OutTextXY(MessageX, MessageLine3, PleaseAnyKeyPrompt);
    AcknowledgeMessage();
    return;
  }
  ClearBuffer();
  EquationCount = 0;
  ClearEquationList();
  ClearMessageArea();
  SetTextStyle(DefaultFont, HorizDir, 1);
  SetColor(LightGray);
  OutTextXY(MessageX, MessageLine1, "Should I clear the graph?");
  if (ReadAllowedKey(kYesNoKeys) == 'Y') {
    ClearGraph();
    ClearMessageArea();
    return;
  }
  SetColor(LightBlue);
  OutTextXY(253, MessageLine1, "N");
  SetColor(LightGray);
  OutTextXY(MessageX, MessageLine2, AnyKeyPrompt);
  AcknowledgeMessage();
}
