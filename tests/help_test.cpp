// The help tree opened by H: every screen's texts, the keys that move through it, the beeps.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "tests/harness.h"

namespace {

// Every screen of the tree as the trace shows it: its lines in drawing order, the Cyan
// choice line last. An empty row is not drawn at all.
const std::map<std::string, std::vector<std::string>>& HelpScreens() {
  // The choice line shared by the startup and messages screens and by each page named after a
  // command letter. Like the other choice lines it sits at y 460, which is how RunHelp knows that
  // a screen is complete.
  static const std::string kAnyKey = "text 10 460 3 default h 1 Choose a command: Press any key to continue";
  static const std::map<std::string, std::vector<std::string>> screens = {
      {"main",
       {"text 10 425 5 default h 1 **   H E L P   **",
        "text 10 435 7 default h 1 VEXAPLOT v2.0 is a function grapher. It can graph several functions and can",
        "text 10 445 7 default h 1 do other things like graph vertical lines and solve systems of equations",
        "text 10 460 3 default h 1 Choose a command: (M)ore on VEXAPLOT (F)unctions (C)ommands (E)xit"}},
      {"program",
       {"text 10 425 7 default h 1 When the cursor appears in the input box, you may do one of two things. You",
        "text 10 435 7 default h 1 may type an equation that you want to graph or a command from the menu box.",
        "text 10 445 7 default h 1 Whatever you decide to do, you must always press <<RETURN>> afterwards.",
        "text 10 460 3 default h 1 Choose a command: (M)ore on VEXAPLOT (E)xit"}},
      {"startup",
       {"text 10 425 7 default h 1 From DOS, you can bypass the title screen by typing NOTITLE after VEXAPL20.",
        "text 10 435 7 default h 1 You may also immediately start working on a previous file by typing LOAD\"xx",
        "text 10 445 7 default h 1 where xx is the name of the file. DO NOT ADD AN EXTENSION TO THE FILENAME.",
        kAnyKey}},
      {"functions",
       {"text 10 425 7 default h 1 The following is a list of the functions and operations VEXAPLOT understands:",
        "text 10 435 7 default h 1 +  -  *  /  (  )  ^ {power}   SQRT(   LOG(   LN(   EXP(   SIN(   COS(   TAN(",
        "text 10 445 7 default h 1 SEC(   CSC(   ARCSIN(   ARCCOS(   ARCTAN(   {all numbers}.",
        "text 10 460 3 default h 1 Choose a command: (M)ore on functions (E)xit"}},
      {"parentheses",
       {"text 10 425 7 default h 1 Always include the parentheses around built in functions such as LN(. If",
        "text 10 435 7 default h 1 you don't, you will receive an error message. There are five error messages.",
        "text 10 460 3 default h 1 Choose a command: e(R)ror Messages (E)xit"}},
      {"messages",
       {"text 10 425 7 default h 1 #1: You have typed in something garbled like SLQCA. #2: There is no constant",
        "text 10 435 7 default h 1 or number to graph. #3: Not all parentheses are properly paired. #4: There is",
        "text 10 445 7 default h 1 is an operator dangling around like 1+1+.  #5: (see manual about this one)",
        kAnyKey}},
      {"commands",
       {"text 10 425 7 default h 1 There are several commands you can do here. Press the letter of the command",
        "text 10 435 7 default h 1 you need help on.",
        "text 10 460 3 default h 1 Choose a command: L,G,C,I,S,V,W,F,Z,A,T,P,R,E,D, ESC to exit"}},
      {"A",
       {"text 10 425 7 default h 1 If you want to add an equation to the buffer without graphing it press A.",
        "text 10 435 7 default h 1 This is much faster than graphing everything and is very convenient. I",
        "text 10 445 7 default h 1 stands for inequality, V stands for vertical line, C stands for CANCEL", kAnyKey}},
      {"C", {"text 10 425 7 default h 1 In order to clear the graph, press C.  It's as simple as that!", kAnyKey}},
      {"D",
       {"text 10 425 7 default h 1 You may delete any one equation from the buffer by pressing D. After",
        "text 10 435 7 default h 1 pressing D, either press the number of the equation you want to delete or",
        "text 10 445 7 default h 1 press C to cancel.", kAnyKey}},
      {"E",
       {"text 10 425 7 default h 1 In order to reset the scale to the initial values, press E. The initial",
        "text 10 435 7 default h 1 values or X Min = -10, X Max = 10, Y Min = -10, Y Max = 10.", kAnyKey}},
      {"F",
       {"text 10 425 7 default h 1 If you want to quickly change the sign of an equation in the buffer",
        "text 10 435 7 default h 1 without retyping the whole equation, use this command. It will prompt you",
        "text 10 445 7 default h 1 for the equation number and the sign it should be changed to.", kAnyKey}},
      {"G",
       {"text 10 425 7 default h 1 You can save various configurations using SAVE. Just press S and type in",
        "text 10 435 7 default h 1 the filename. If the file already exists, it will ask if you want to replace",
        "text 10 445 7 default h 1 it. That's your choice.", kAnyKey}},
      {"I",
       {"text 10 425 7 default h 1 To switch to inequality mode, press I. You can switch to inequality mode",
        "text 10 435 7 default h 1 anytime when the cursor is showing. Inequality mode only lasts until after",
        "text 10 445 7 default h 1 the equation is typed in.", kAnyKey}},
      {"L",
       {"text 10 425 7 default h 1 You can load various configurations using LOAD.  Just press L and type in",
        "text 10 435 7 default h 1 the filename. If the file does not exist, it will keep asking you to enter a",
        "text 10 445 7 default h 1 filename until you type in something that works.", kAnyKey}},
      {"P",
       {"text 10 425 7 default h 1 To delete all of the equations in the buffer, press P. After deleting all",
        "text 10 435 7 default h 1 of the equations, it will give you the option to clear the graph.", kAnyKey}},
      {"R",
       {"text 10 425 7 default h 1 To change the scale, press R. \u2302x and y signifies the real difference between",
        "text 10 435 7 default h 1 pixels on the graph. Everything else is self explanatory but if you still",
        "text 10 445 7 default h 1 have problems, refer to the manual.", kAnyKey}},
      {"S",
       {"text 10 425 7 default h 1 When there are more than one equations in the buffer and if all of them are",
        "text 10 435 7 default h 1 inequalities, pressing S will solve the system. It will graph all of the",
        "text 10 445 7 default h 1 equations and will fill in the correct region(s).", kAnyKey}},
      {"T",
       {"text 10 425 7 default h 1 In order to turn the buffer on and off, press T. When on, all equations",
        "text 10 435 7 default h 1 typed will be entered in the buffer. When the buffer is off, nothing will be",
        "text 10 445 7 default h 1 added to the buffer.", kAnyKey}},
      {"V",
       {"text 10 425 7 default h 1 Pressing V will allow you to enter vertical lines. After pressing V, you",
        "text 10 435 7 default h 1 can only enter numbers. If you want to enter inequalities, set to inequality",
        "text 10 445 7 default h 1 mode first.", kAnyKey}},
      {"W",
       {"text 10 425 7 default h 1 If there are equations in the buffer and the graph is clear, you can",
        "text 10 435 7 default h 1 redraw any one equation or all of them. The A at the command list stands",
        "text 10 445 7 default h 1 for ALL while C stands for CANCEL.", kAnyKey}},
      {"Z",
       {"text 10 425 7 default h 1 In order to see an equation that does not completely show on the buffer",
        "text 10 435 7 default h 1 in its entirety, press Z and enter the number of the equation you want",
        "text 10 445 7 default h 1 displayed.", kAnyKey}},
  };
  // The map is built once, on the first call, and lives until the process ends, so callers can
  // hold the reference and RunHelp can search it for each screen of each run.
  return screens;
}

// What a run showed of the help: the screens in the order drawn (a name from HelpScreens,
// or "unknown: ..." for lines that match none), and the keys typed after the help closed.
struct HelpRun {
  // Kept whole, because the tests also count its beeps and look at its final pixels.
  RunResult run;
  // A screen drawn twice is listed twice, so comparing this list also shows that a refused key did
  // not redraw the screen.
  std::vector<std::string> screens;
  std::string typedAfter;  // characters the equation line echoed after the last screen
};

// Starts without the title, takes the welcome key, types H and Enter, then keys.
HelpRun RunHelp(const std::string& keys) {
  HelpRun result;
  // Session puts the welcome key in front, so for the keys "mex" the program receives a space, H,
  // Enter, m, e and x.
  result.run = Session("H\n" + keys);
  // The lines of the screen being drawn, held until its choice line arrives.
  std::vector<std::string> pending;
  // The part of an echoed character's trace line between its x position and the character. The x
  // position is left out, since it depends on where in the line the character stands.
  const std::string echo = " 385 7 sansserif h 1 ";
  for (const std::string& line : result.run.trace) {
    // Help text starts at x 10 with a y in the four hundreds (425, 435, 445 or 460). The equation
    // line is at y 385 and does not match.
    if (line.rfind("text 10 4", 0) == 0) {
      pending.push_back(line);
      // Only the choice line ends a screen. For main, the rows at 425, 435 and 445 are just
      // collected, and the row at 460 goes on to the lookup.
      if (line.rfind("text 10 460 ", 0) != 0) continue;
      // Used unless a known screen matches; the first line drawn then shows in the failure message
      // what appeared instead.
      std::string name = "unknown: " + pending.front();
      // The whole list is compared, so a missing, extra, changed or reordered line makes the
      // screen unknown.
      for (const auto& [screenName, lines] : HelpScreens())
        if (lines == pending) name = screenName;
      result.screens.push_back(name);
      pending.clear();
      // Starting over at each screen leaves only what was echoed after the last one. The H that
      // opened the help is not counted either, as echoes are skipped while no screen has been
      // seen.
      result.typedAfter.clear();
    } else if (size_t at = line.find(echo); !result.screens.empty() && at != std::string::npos &&
                                             line.size() == at + echo.size() + 1) {
      // Each matching trace line carries exactly one character, its last. If the e that closes the
      // help also reached the equation line, the result would be longer than the expected "X".
      result.typedAfter += line.back();
    }
  }
  return result;
}

// The inside of the message box holds nothing but black.
bool MessageAreaBlank(const RunResult& run) {
  // Without a screenshot Pixel would throw, so a missing one counts as a failed check here.
  if (run.screen.empty()) return false;
  // Both ranges are inclusive: 53 rows of 619 pixels, which take in the starting points of all
  // help lines. A colour outside the palette reads as 255 and so fails as well.
  for (int y = 423; y <= 475; ++y)
    for (int x = 5; x <= 623; ++x)
      if (run.Pixel(x, y) != 0) return false;
  return true;
}

}  // namespace

// Each case is a run of its own that must show the right screens, beep the right number of times,
// return to the equation line and leave the message box empty.
TEST(Help, KeyPathsThroughTheTree) {
  struct Case {
    const char* keys;                  // after H and Enter; each path closes the help
    std::vector<std::string> screens;  // shown in this order
    // One for each key that the screen showing at that moment does not accept.
    int beeps;
  };
  // In the last case c opens the commands screen; then nine letters, two digits, the space, the
  // full stop and F1 make 14 beeps, and Escape closes it. On the main, program, functions and
  // parentheses screens Escape itself beeps.
  const Case cases[] = {
      {"e", {"main"}, 0},
      {"E", {"main"}, 0},
      {"{ESC}zq1 E", {"main"}, 5},             // Escape and other keys beep on the main screen
      {"{RIGHT}{UP}e", {"main"}, 2},           // a two-code key beeps once; its scan code is no letter
      {"me", {"main", "program"}, 0},
      {"M{ESC}fce", {"main", "program"}, 3},
      {"mm ", {"main", "program", "startup"}, 0},
      {"mM{ESC}", {"main", "program", "startup"}, 0},  // Escape is just a key on an any-key screen
      {"mm{UP}", {"main", "program", "startup"}, 0},
      {"fe", {"main", "functions"}, 0},
      {"f{ESC}rcE", {"main", "functions"}, 3},
      {"fme", {"main", "functions", "parentheses"}, 0},
      {"FM{ESC}me", {"main", "functions", "parentheses"}, 2},
      {"fmrq", {"main", "functions", "parentheses", "messages"}, 0},
      {"fmR{ESC}", {"main", "functions", "parentheses", "messages"}, 0},
      {"c{ESC}", {"main", "commands"}, 0},
      {"cq", {"main", "commands"}, 0},  // H and Q have no page and close at once
      {"cH", {"main", "commands"}, 0},
      {"cbjkmnouxy19 .{F1}{ESC}", {"main", "commands"}, 14},
  };
  for (const Case& c : cases) {
    // The added x shows that the help has really closed. Were the commands screen still open, for
    // example, x would beep there and typedAfter would stay empty.
    HelpRun help = RunHelp(std::string(c.keys) + "x");
    // EXPECT lets the loop go on after a failure, so the keys are printed to tell which case
    // failed.
    EXPECT_EQ(help.screens, c.screens) << c.keys;
    EXPECT_EQ(help.run.TraceWith("beep").size(), static_cast<size_t>(c.beeps)) << c.keys;
    // Back in the main loop, the next key starts a fresh line; nothing of the help's keys leaks.
    EXPECT_EQ(help.typedAfter, "X") << c.keys;
    // typedAfter ignores positions, so the full line is checked too: x 55 is where the first
    // character of the equation line stands.
    EXPECT_TRUE(help.run.HasTrace("text 55 385 7 sansserif h 1 X")) << c.keys;
    // The screenshot is of the final screen, after x was typed, so help text that was not erased
    // would show up here.
    EXPECT_TRUE(MessageAreaBlank(help.run)) << c.keys;
  }
}

// These 15 letters are the ones the commands screen offers, and each page in HelpScreens is named
// by its capital. With both cases that makes 30 runs. H and Q, which have no page, are covered by
// the test above.
TEST(Help, EveryCommandLetterOpensItsPageInEitherCase) {
  for (char letter : std::string("ACDEFGILPRSTVWZ")) {
    // The arithmetic is done in int, and the cast brings it back to char so that both list
    // elements have one type: 'C' is 67, and 67 - 65 + 97 is 99, 'c'.
    for (char typed : {letter, static_cast<char>(letter - 'A' + 'a')}) {
      // The first c must become a std::string before typed is added; a bare literal plus a char
      // would move a pointer instead of joining text.
      std::string keys = std::string("c") + typed + "{ESC}x";  // Escape leaves the page as any key would
      HelpRun help = RunHelp(keys);
      // The expected page is the capital's whichever case was typed, so "cA" and "ca" must give
      // the same three screens.
      std::vector<std::string> expected = {"main", "commands", std::string(1, letter)};
      EXPECT_EQ(help.screens, expected) << keys;
      // Escape beeps on the main screen but not here, because a page takes it as its any key.
      EXPECT_EQ(help.run.TraceWith("beep").size(), 0u) << keys;
      // Leaving a page must close the whole help. A return to the commands screen would list that
      // screen a second time, and x would beep there instead of being echoed.
      EXPECT_EQ(help.typedAfter, "X") << keys;
      EXPECT_TRUE(MessageAreaBlank(help.run)) << keys;
    }
  }
}
