// The main loop's classification of lines, quitting, the colour cycle and the command line.
#include <gtest/gtest.h>

#include "shell/shell.h"
#include "state/state.h"
#include "tests/harness.h"

TEST(IsCommand, OneLetterCommandsAndEquationLines) {
  struct Case { const char* line; bool command; };
  const Case cases[] = {
      {"A", true}, {"C", true}, {"D", true}, {"E", true}, {"F", true}, {"G", true}, {"H", true},
      {"I", true}, {"L", true}, {"P", true}, {"Q", true}, {"R", true}, {"S", true}, {"T", true},
      {"V", true}, {"W", true}, {"Z", true},
      {"X", false}, {"B", false}, {"N", false}, {"O", false}, {"CX", false}, {"C2", false},
      {"SIN(X)", false}, {"COS(X)", false}, {"", false}, {"VW", false}, {"CD", false},
  };
  for (const Case& c : cases) EXPECT_EQ(IsCommand(c.line), c.command) << c.line;
}

TEST(IsAddCommand, SecondCharacterTestedOnlyAgainstEquationChars) {
  struct Case { const char* line; bool command; };
  const Case cases[] = {
      {"C", true}, {"I", true}, {"V", true}, {"VW", true}, {"CD", true},
      {"CX", false}, {"COS(X)", false}, {"Q", false}, {"D", false}, {"", false},
  };
  for (const Case& c : cases) EXPECT_EQ(IsAddCommand(c.line), c.command) << c.line;
}

TEST(NextPlotColor, CyclesMagentaCyanYellowGreen) {
  const int16_t before[] = {10, 13, 11, 14, 0, 15};
  const int16_t after[] = {13, 11, 14, 10, 13, 13};
  for (size_t i = 0; i < std::size(before); ++i) {
    PlotColor = before[i];
    EXPECT_EQ(NextPlotColor(), after[i]);
  }
  PlotColor = 10;
}

TEST(Quit, YesEndsWithClosingNotice) {
  for (const char* keys : {" Q\nY", " q\ny"}) {
    RunResult run = RunVexaplot({"NOTITLE"}, keys);
    EXPECT_EQ(run.exitCode, 0) << keys;
    EXPECT_NE(run.out.find("Thank you for using VEXAPLOT"), std::string::npos);
    EXPECT_TRUE(run.HasTrace("text 10 430 7 default h 1 Are you sure you want to quit? (Y/N)"));
    EXPECT_EQ(run.trace.back(), "exit 0");
  }
}

TEST(Quit, NoReturnsWithLightBlueNAndOtherKeysBeep) {
  RunResult run = RunVexaplot({"NOTITLE"}, " Q\nxn ");
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_EQ(run.TraceWith("beep").size(), 1u);
  EXPECT_TRUE(run.HasTrace("text 352 430 9 default h 1 N"));
  EXPECT_TRUE(run.HasTrace("text 10 445 7 default h 1 Please press any key to return."));
  EXPECT_EQ(run.out.find("Thank you"), std::string::npos);
}

TEST(Quit, CursorKeysBeepOnceAndLeaveNoScanCodeBehind) {
  // Up (72) and Down (80) would read as H and P if their second codes were left queued.
  RunResult run = RunVexaplot({"NOTITLE"}, " Q\n{UP}N{DOWN}");
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_EQ(run.TraceWith("beep").size(), 1u);
  EXPECT_TRUE(run.HasTrace("text 352 430 9 default h 1 N"));
  EXPECT_FALSE(run.HasTrace("text 55 385 7 sansserif h 1 P"));
  EXPECT_FALSE(run.HasTrace("text 55 385 7 sansserif h 1 H"));
}

TEST(CommandLine, BadOptionsExitTwoBeforeAnyWindow) {
  for (std::vector<std::string> args : std::vector<std::vector<std::string>>{
           {"--bogus"}, {"--keys"}, {"--seed", "x"}, {"--scale", "9"}, {"--keys", "{NOPE}"}}) {
    RunResult run = RunVexaplot(args, "", false);
    EXPECT_EQ(run.exitCode, 2) << args[0];
    EXPECT_NE(run.err.find("usage: vexaplot"), std::string::npos);
  }
}

TEST(CommandLine, HelpAndVersion) {
  RunResult help = RunVexaplot({"--help"}, "", false);
  EXPECT_EQ(help.exitCode, 0);
  EXPECT_NE(help.out.find("usage: vexaplot"), std::string::npos);
  RunResult version = RunVexaplot({"--version"}, "", false);
  EXPECT_EQ(version.exitCode, 0);
  EXPECT_NE(version.out.find("vexaplot 2.0"), std::string::npos);
}
