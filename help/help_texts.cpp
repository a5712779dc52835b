// The help screens' texts, exactly as the program shows them, spacing included.
#include "help/help_texts.h"

// Holds the wording of the help tree's screens as constant records that the help code picks by
// HelpScreen value and draws row by row. Position is the only link between a record and its
// screen, so swapping two records still compiles but shows the wrong text, and a record left out
// at the end becomes a blank screen. The bracketed letters must agree with the keys the help code
// accepts: hsParentheses offers R and E, matched there by "RE", and R leads on to hsMessages. An
// empty row is skipped when drawing, and a record without a colour gets a LightGray first row.
const std::array<HelpText, HelpScreenCount> HelpTexts = {{
    // hsMain
    {{"**   H E L P   **",
      "VEXAPLOT v2.0 is a function grapher. It can graph several functions and can",
      "do other things like graph vertical lines and solve systems of equations"},
     "Choose a command: (M)ore on VEXAPLOT (F)unctions (C)ommands (E)xit",
     Magenta},
    // hsProgram
    {{"When the cursor appears in the input box, you may do one of two things. You",
      "may type an equation that you want to graph or a command from the menu box.",
      "Whatever you decide to do, you must always press <<RETURN>> afterwards."},
     "Choose a command: (M)ore on VEXAPLOT (E)xit"},
    // hsStartup
    {{"From DOS, you can bypass the title screen by typing NOTITLE after VEXAPL20.",
      "You may also immediately start working on a previous file by typing LOAD\"xx",
      "where xx is the name of the file. DO NOT ADD AN EXTENSION TO THE FILENAME."},
     HelpAnyKeyChoice},
    // hsFunctions
    {{"The following is a list of the functions and operations VEXAPLOT understands:",
      "+  -  *  /  (  )  ^ {power}   SQRT(   LOG(   LN(   EXP(   SIN(   COS(   TAN(",
      "SEC(   CSC(   ARCSIN(   ARCCOS(   ARCTAN(   {all numbers}."},
     "Choose a command: (M)ore on functions (E)xit"},
    // hsParentheses
    {{"Always include the parentheses around built in functions such as LN(. If",
      "you don't, you will receive an error message. There are five error messages.", ""},
     "Choose a command: e(R)ror Messages (E)xit"},
    // hsMessages
    {{"#1: You have typed in something garbled like SLQCA. #2: There is no constant",
      "or number to graph. #3: Not all parentheses are properly paired. #4: There is",
      "is an operator dangling around like 1+1+.  #5: (see manual about this one)"},
     HelpAnyKeyChoice},
    // hsCommands
    {{"There are several commands you can do here. Press the letter of the command",
      "you need help on.", ""},
     ""},  // the choice line lists the command table's letters that have a page
}};
