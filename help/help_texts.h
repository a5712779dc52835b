// The fixed texts of the help screens, one record per screen.
#pragma once

#include <array>
#include <string_view>

#include "platform/graphics.h"

inline constexpr int HelpTextRows = 3;           // text rows of a screen, at y = 425, 435 and 445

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

// The choice line of every screen that any key leaves.
inline constexpr std::string_view HelpAnyKeyChoice = "Choose a command: Press any key to continue";

// The pages the commands screen opens, one per command; the command table names each
// command's page.
inline constexpr HelpText HelpAddPage = {
    {"If you want to add an equation to the buffer without graphing it press A.",
     "This is much faster than graphing everything and is very convenient. I",
     "stands for inequality, V stands for vertical line, C stands for CANCEL"},
    HelpAnyKeyChoice};

inline constexpr HelpText HelpClearPage = {
    {"In order to clear the graph, press C.  It's as simple as that!", "", ""},
    HelpAnyKeyChoice};

inline constexpr HelpText HelpDeletePage = {
    {"You may delete any one equation from the buffer by pressing D. After",
     "pressing D, either press the number of the equation you want to delete or",
     "press C to cancel."},
    HelpAnyKeyChoice};

inline constexpr HelpText HelpResetPage = {
    {"In order to reset the scale to the initial values, press E. The initial",
     "values or X Min = -10, X Max = 10, Y Min = -10, Y Max = 10.", ""},
    HelpAnyKeyChoice};

inline constexpr HelpText HelpSignPage = {
    {"If you want to quickly change the sign of an equation in the buffer",
     "without retyping the whole equation, use this command. It will prompt you",
     "for the equation number and the sign it should be changed to."},
    HelpAnyKeyChoice};

inline constexpr HelpText HelpSavePage = {
    {"You can save various configurations using SAVE. Just press S and type in",
     "the filename. If the file already exists, it will ask if you want to replace",
     "it. That's your choice."},
    HelpAnyKeyChoice};

inline constexpr HelpText HelpInequalityPage = {
    {"To switch to inequality mode, press I. You can switch to inequality mode",
     "anytime when the cursor is showing. Inequality mode only lasts until after",
     "the equation is typed in."},
    HelpAnyKeyChoice};

inline constexpr HelpText HelpLoadPage = {
    {"You can load various configurations using LOAD.  Just press L and type in",
     "the filename. If the file does not exist, it will keep asking you to enter a",
     "filename until you type in something that works."},
    HelpAnyKeyChoice};

inline constexpr HelpText HelpPurgePage = {
    {"To delete all of the equations in the buffer, press P. After deleting all",
     "of the equations, it will give you the option to clear the graph.", ""},
    HelpAnyKeyChoice};

// Character 127 is the 8 x 8 font's house shape, standing for a small difference.
inline constexpr HelpText HelpRangePage = {
    {"To change the scale, press R. \x7F" "x and y signifies the real difference between",
     "pixels on the graph. Everything else is self explanatory but if you still",
     "have problems, refer to the manual."},
    HelpAnyKeyChoice};

inline constexpr HelpText HelpSolvePage = {
    {"When there are more than one equations in the buffer and if all of them are",
     "inequalities, pressing S will solve the system. It will graph all of the",
     "equations and will fill in the correct region(s)."},
    HelpAnyKeyChoice};

inline constexpr HelpText HelpTogglePage = {
    {"In order to turn the buffer on and off, press T. When on, all equations",
     "typed will be entered in the buffer. When the buffer is off, nothing will be",
     "added to the buffer."},
    HelpAnyKeyChoice};

inline constexpr HelpText HelpVerticalLinePage = {
    {"Pressing V will allow you to enter vertical lines. After pressing V, you",
     "can only enter numbers. If you want to enter inequalities, set to inequality",
     "mode first."},
    HelpAnyKeyChoice};

inline constexpr HelpText HelpRedrawPage = {
    {"If there are equations in the buffer and the graph is clear, you can",
     "redraw any one equation or all of them. The A at the command list stands",
     "for ALL while C stands for CANCEL."},
    HelpAnyKeyChoice};

inline constexpr HelpText HelpDisplayPage = {
    {"In order to see an equation that does not completely show on the buffer",
     "in its entirety, press Z and enter the number of the equation you want",
     "displayed."},
    HelpAnyKeyChoice};
