// The command table's uses: a typed line looked up in it, and the commands panel drawn from it.
#include "commands/commands.h"
#include "platform/graphics.h"
#include "screen/screen.h"

namespace {

// The description column is 35 pixels right of the key label.
constexpr int kDescriptionOffset = 35;

}  // namespace

bool IsCommand(const InputLine& line) {
  if (line.empty() || !IsCommandLetter(line[0])) return false;
  return line.size() < 2 || (!IsEquationChar(line[1]) && !IsCommandLetter(line[1]));
}

const Command* FindCommand(const InputLine& line) {
  if (!IsCommand(line)) return nullptr;
  for (const Command& command : CommandTable)
    if (command.letter == line[0]) return &command;
  return nullptr;
}

void DrawCommandsPanel() {
  SetLineStyle(SolidLn, 0, ThickWidth);
  SetColor(White);
  Line(490, 48, 490, 215);
  SetTextStyle(SansSerifFont, HorizDir, 2);
  SetColor(LightMagenta);
  OutTextXY(410, 23, "COMMANDS...");
  for (const Command& command : CommandTable) {
    const PanelEntry& entry = command.panel;
    DrawText(entry.x, entry.y, LightCyan, entry.label);
  }
  for (const Command& command : CommandTable) {
    const PanelEntry& entry = command.panel;
    DrawText(entry.x + kDescriptionOffset, entry.y, Green, entry.line1);
    if (entry.line2 != nullptr) DrawText(entry.x + kDescriptionOffset, entry.y + 10, Green, entry.line2);
  }
}
