// The fixed texts of the help screens, one record per screen.
#pragma once

#include <array>
#include <string_view>

#include "platform/graphics.h"

inline constexpr int HelpTextRows = 3;           // text rows of a screen, at y = 425, 435 and 445
inline constexpr int HelpCommandPageCount = 15;  // command letters with a page: all but H and Q

// One screen: its text rows (an empty one stays blank) and its Cyan choice line at y = 460.
struct HelpText {
  std::array<std::string_view, HelpTextRows> rows;
  std::string_view choice;
  int firstRowColour = LightGray;  // only the main screen's heading differs
};

// The screens of the tree other than the command pages; HelpTexts follows this order.
enum HelpScreen : int {
  hsMain, hsProgram, hsStartup, hsFunctions, hsParentheses, hsMessages, hsCommands, HelpScreenCount
};

extern const std::array<HelpText, HelpScreenCount> HelpTexts;

// The page that a command letter opens from the commands screen.
struct HelpCommandPage {
  char letter;
  HelpText text;
};

extern const std::array<HelpCommandPage, HelpCommandPageCount> HelpCommandPages;
