// The command dialogs: what each command letter asks in the message area and does with the
// answer. They sit above the models (buffer, graph, config, help) and call down into them.
#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

#include "buffer/buffer.h"
#include "expr/tokens.h"
#include "graph/scale.h"
#include "help/help_texts.h"
#include "screen/screen.h"

// The commands on stored entries (entries.cpp).
void DisplayEquation();  // Z
void DeleteEquation();   // D
void ChangeSign();       // F
void PurgeBuffer();      // P

// Loading and saving configuration files (load_save.cpp).
// Loads name + ".VXP", shows its messages, redraws graph area and panel, waits for a key.
void LoadConfig(std::string_view name);
// LoadConfig telling whether the file was taken. A refused file changes nothing but the
// message area, which it leaves clear.
bool TryLoadConfig(std::string_view name);
// TryLoadConfig for a file named by its whole path.
bool TryLoadConfigPath(const std::string& path);
// Saves the current state to path, shows its messages and waits for a key.
void SaveConfigPath(const std::string& path);
// L's message for a name that names no readable file, then a key.
void ShowMissingConfigError();
void LoadCommand();  // L
void SaveCommand();  // G

// Inequality mode and the system solver (solve.cpp).
void ChooseInequalityType();  // I
void SolveCommand();          // S
// True when at least two equations are stored and all of them are inequalities; shows the
// equality message itself when one is not.
bool CheckAllInequalities();

// Vertical lines (vertical_line.cpp).
// Shows "X =", "X ≥" or "X ≤" for the current mode, reads the value, clears the message area.
double ReadVerticalLineValue();
void VerticalLineCommand();  // V

void RedrawCommand();  // W (redraw.cpp)
// What W then A does: every stored equation drawn again in its own colour, the mode and the
// relation of the next entry kept.
void RedrawAllEquations();

// The window's range (range.cpp).
void SetRangeCommand();  // R
// Reads and validates both ranges, then clears the area and recomputes the scales.
void EnterRange();
// Shows message in the input box, waits for a key, clears the typed-text part again.
void ShowScaleError(const char* message);
// Decimal text of Trunc(v), with a minus sign for negative values.
std::string IntegerText(double v);
// v with three decimals rounded half up, cut to five characters.
std::string PixelSizeText(double v);

// A typed equation line (equation.cpp).
// The message of a parse error (1..5; any other code shows 5's), then a key.
void ShowParseError(uint8_t error);
// Keeps line as the last equation and tokenizes it; on a parse error reports it, clears the
// input and message areas and gives false. Otherwise advances PlotColor.
bool ParseTypedEquation(const InputLine& line, TokenList& tokens);

// Adding without graphing and quitting (add_quit.cpp).
bool AddCommand();   // A; reports an inactive buffer instead
bool ConfirmQuit();  // Q; true once the user confirms
// Whether a line typed during A is one of A's own letters: C, I or V, not followed by an
// equation character.
bool IsAddCommand(const InputLine& line);

void ShowHelp();  // H (help.cpp)

// The commands panel, drawn from the command table (table.cpp).
void DrawCommandsPanel();

// One row of the commands panel: the key label in LightCyan at (x, y), its description
// lines in Green beside it.
struct PanelEntry {
  int x, y;
  const char* label;
  const char* line1;
  const char* line2;  // nullptr when the description has one line
};

// What a command does; true when the program is to end.
using CommandHandler = bool (*)();

// A command that never ends the program.
template <void (*Action)()>
bool Continue() {
  Action();
  return false;
}

// One command: the letter that calls it, its handler, the page H's commands screen opens for
// it (none for H and Q) and its row of the commands panel.
struct Command {
  char letter;
  CommandHandler run;
  const HelpText* page;
  PanelEntry panel;
};

// Every command, in the panel's order. A new command is a row here, its dialog and its page.
inline constexpr std::array<Command, 17> CommandTable = {{
    {'L', Continue<LoadCommand>, &HelpLoadPage, {355, 53, "(L)-", "Load file", nullptr}},
    {'G', Continue<SaveCommand>, &HelpSavePage, {355, 68, "(G)-", "Save file", nullptr}},
    {'C', Continue<ClearGraph>, &HelpClearPage, {355, 83, "(C)-", "Clear Graph", nullptr}},
    {'I', Continue<ChooseInequalityType>, &HelpInequalityPage, {355, 98, "(I)-", "Inequality", "Mode"}},
    {'S', Continue<SolveCommand>, &HelpSolvePage, {355, 123, "(S)-", "Solve the", "System"}},
    {'V', Continue<VerticalLineCommand>, &HelpVerticalLinePage, {355, 148, "(V)-", "Vert. line", nullptr}},
    {'W', Continue<RedrawCommand>, &HelpRedrawPage, {355, 163, "(W)-", "Redraw", nullptr}},
    {'F', Continue<ChangeSign>, &HelpSignPage, {355, 178, "(F)-", "Replace sign", nullptr}},
    {'Z', Continue<DisplayEquation>, &HelpDisplayPage, {355, 193, "(Z)-", "Display an", "Equation"}},
    {'A', AddCommand, &HelpAddPage, {495, 53, "(A)-", "Add Equat.", "(w/o graph)"}},
    {'T', Continue<ToggleBuffer>, &HelpTogglePage, {495, 78, "(T)", "Toggle", "Buffer"}},
    {'P', Continue<PurgeBuffer>, &HelpPurgePage, {495, 103, "(P)-", "Purge", "Everything"}},
    {'R', Continue<SetRangeCommand>, &HelpRangePage, {495, 128, "(R)-", "Set Range", nullptr}},
    {'E', Continue<ResetGraph>, &HelpResetPage, {495, 143, "(E)-", "Reset Graph", nullptr}},
    {'D', Continue<DeleteEquation>, &HelpDeletePage, {495, 158, "(D)-", "Delete from", "Memory"}},
    {'H', Continue<ShowHelp>, nullptr, {495, 183, "(H)-", "Help", nullptr}},
    {'Q', ConfirmQuit, nullptr, {495, 198, "(Q)-", "Quit", nullptr}},
}};
inline constexpr size_t CommandCount = CommandTable.size();

// Each row's letter is a capital of its own, and its panel label names it as "(X)".
constexpr bool CommandRowsInStep() {
  for (size_t i = 0; i < CommandCount; ++i) {
    const Command& command = CommandTable[i];
    if (command.letter < 'A' || command.letter > 'Z' || command.panel.label[1] != command.letter) return false;
    for (size_t j = 0; j < i; ++j)
      if (CommandTable[j].letter == command.letter) return false;
  }
  return true;
}
static_assert(CommandRowsInStep(), "one row per letter, and each panel label names its own letter");

// The letters, in the table's order: the keys the equation line takes besides the equation's.
inline constexpr std::array<char, CommandCount> CommandLetterArray = [] {
  std::array<char, CommandCount> letters{};
  for (size_t i = 0; i < CommandCount; ++i) letters[i] = CommandTable[i].letter;
  return letters;
}();
inline constexpr std::string_view CommandLetters{CommandLetterArray.data(), CommandCount};

constexpr bool IsCommandLetter(char c) { return c != '\0' && CommandLetters.find(c) != std::string_view::npos; }
// Whether a typed line is a command: one of its letters alone, or followed by a character that
// is neither an equation character nor another command letter.
bool IsCommand(const InputLine& line);
// The row of a line that IsCommand takes, else nullptr.
const Command* FindCommand(const InputLine& line);
