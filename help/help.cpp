// The tree of help screens opened by H, shown one at a time in the message area.
#include "help/help.h"

#include <string_view>

#include "help/help_texts.h"
#include "platform/graphics.h"
#include "platform/scancodes.h"
#include "screen/screen.h"

namespace {

inline constexpr int kHelpX = 10;                                  // every help line starts here
inline constexpr std::array<int, HelpTextRows> kRowY = {425, 435, 445};
inline constexpr int kChoiceY = 460;

// The keys of the commands screen: the main loop's command letters, then Escape.
constexpr std::string_view kCommandsKeys = "ACDEFGHILPQRSTVWZ\x1B";
static_assert(kCommandsKeys.back() == KeyEscape, "Escape closes the commands screen");

// Draws a screen's text rows and its choice line over the blank message area.
void DrawHelpText(const HelpText& text) {
  for (int row = 0; row < HelpTextRows; ++row) {
    if (text.rows[row].empty()) continue;
    DrawText(kHelpX, kRowY[row], row == 0 ? text.firstRowColour : LightGray, text.rows[row]);
  }
  DrawText(kHelpX, kChoiceY, Cyan, text.choice);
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
  ReadAnyKey();
  ClearMessageArea();
}

// The page of a command letter; nullptr for H, Q and Escape, which have none.
const HelpText* CommandPageFor(char letter) {
  for (const HelpCommandPage& page : HelpCommandPages)
    if (page.letter == letter) return &page.text;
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
  char key = ChoiceScreen(HelpTexts[hsCommands], kCommandsKeys);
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
