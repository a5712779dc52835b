// The H command: the tree of help screens, shown one at a time in the message area.
#include <array>
#include <string>
#include <string_view>

#include "commands/commands.h"
#include "help/help_texts.h"
#include "platform/graphics.h"
#include "platform/scancodes.h"
#include "screen/screen.h"

namespace {

inline constexpr std::array<int, HelpTextRows> kRowY = {425, 435, 445};
inline constexpr int kChoiceY = 460;

// The keys of the commands screen: every command letter, then Escape.
inline constexpr std::array<char, CommandCount + 1> kCommandsKeyArray = [] {
  std::array<char, CommandCount + 1> keys{};
  for (size_t i = 0; i < CommandCount; ++i) keys[i] = CommandLetters[i];
  keys[CommandCount] = KeyEscape;
  return keys;
}();
constexpr std::string_view kCommandsKeys{kCommandsKeyArray.data(), kCommandsKeyArray.size()};

// The commands screen's choice line: the letters that have a page, in the panel's order.
std::string CommandsChoice() {
  std::string line = "Choose a command: ";
  for (const Command& command : CommandTable)
    if (command.page != nullptr) line += std::string(1, command.letter) + ",";
  return line + " ESC to exit";
}

// Draws a screen's text rows and its choice line over the blank message area.
void DrawHelpText(const HelpText& text) {
  for (int row = 0; row < HelpTextRows; ++row) {
    if (text.rows[row].empty()) continue;
    DrawText(MessageX, kRowY[row], row == 0 ? text.firstRowColour : LightGray, text.rows[row]);
  }
  DrawText(MessageX, kChoiceY, Cyan, text.choice);
}

// Shows a choice screen and returns the accepted key, in capitals, with the area cleared.
// Every other key beeps; a cursor or function key beeps once and its second code goes
// with it, so a scan code never passes for a letter.
char ChoiceScreen(const HelpText& text, std::string_view accepted) {
  DrawHelpText(text);
  char choice = ReadAllowedKey(accepted);
  ClearMessageArea();
  return choice;
}

// Shows a screen that any key leaves, and clears the area again.
void AnyKeyScreen(const HelpText& text) {
  DrawHelpText(text);
  AcknowledgeMessage();
}

// The page of a command letter; nullptr for Escape and for the letters that have none.
const HelpText* CommandPageFor(char letter) {
  for (const Command& command : CommandTable)
    if (command.letter == letter) return command.page;
  return nullptr;
}

void HelpProgram() {
  if (ChoiceScreen(HelpTexts[hsProgram], "ME") == 'M') AnyKeyScreen(HelpTexts[hsStartup]);
}

void HelpParentheses() {
  if (ChoiceScreen(HelpTexts[hsParentheses], "RE") == 'R') AnyKeyScreen(HelpTexts[hsMessages]);
}

void HelpFunctions() {
  if (ChoiceScreen(HelpTexts[hsFunctions], "ME") == 'M') HelpParentheses();
}

void HelpCommands() {
  HelpText screen = HelpTexts[hsCommands];
  std::string choice = CommandsChoice();
  screen.choice = choice;
  char key = ChoiceScreen(screen, kCommandsKeys);
  if (const HelpText* page = CommandPageFor(key)) AnyKeyScreen(*page);
}

}  // namespace

void ShowHelp() {
  switch (ChoiceScreen(HelpTexts[hsMain], "MFCE")) {
    case 'M': HelpProgram(); break;
    case 'F': HelpFunctions(); break;
    case 'C': HelpCommands(); break;
    default: break;  // E: straight back to the main loop
  }
}
