// The main loop's classification of lines, quitting, the colour cycle and the command line.
#include <unistd.h>

#include <gtest/gtest.h>

#include <fstream>

#include "commands/commands.h"
#include "shell/shell.h"
#include "state/state.h"
#include "tests/harness.h"

// Pins down how a typed line is sorted into command or equation, how the plot colour advances, how
// quitting is confirmed, and how command-line arguments are accepted or refused. The first three
// tests call the functions directly; the rest run the whole program through Session or
// RunVexaplot. Those runs are judged from outside, by exit code, by the text in out and err, and
// by the trace, which records the drawn texts and beeps. Tests that need files create a directory
// first and pass it as the run's last argument, so what they write and look for stays there.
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

// Differs from IsCommand in what may follow the letter: VW and CD pass here but fail there. CX and
// COS(X) fail because X and O can belong to an equation. Q and D fail even alone, and so does the
// empty line.
TEST(IsAddCommand, SecondCharacterTestedOnlyAgainstEquationChars) {
  struct Case { const char* line; bool command; };
  const Case cases[] = {
      {"C", true}, {"I", true}, {"V", true}, {"VW", true}, {"CD", true},
      {"CX", false}, {"COS(X)", false}, {"Q", false}, {"D", false}, {"", false},
  };
  for (const Case& c : cases) EXPECT_EQ(IsAddCommand(c.line), c.command) << c.line;
}

// The four plot colours form a ring, 10 to 13 to 11 to 14 and back to 10. The last two rows start
// outside the ring, at 0 and 15, and must enter it at 13.
TEST(NextPlotColor, CyclesMagentaCyanYellowGreen) {
  const int16_t before[] = {10, 13, 11, 14, 0, 15};
  const int16_t after[] = {13, 11, 14, 10, 13, 13};
  for (size_t i = 0; i < std::size(before); ++i) {
    // Set before each call, so every row stands alone and does not depend on what the previous
    // call left in the global.
    PlotColor = before[i];
    EXPECT_EQ(NextPlotColor(), after[i]);
  }
  // PlotColor is global, so the value 15 set for the last row must not carry over to later tests
  // in the same process.
  PlotColor = 10;
}

TEST(Quit, YesEndsWithClosingNotice) {
  for (const char* keys : {"Q\nY", "q\ny"}) {
    RunResult run = Session(keys);
    EXPECT_EQ(run.exitCode, 0) << keys;
    EXPECT_NE(run.out.find("Thank you for using VEXAPLOT"), std::string::npos);
    EXPECT_TRUE(run.HasTrace("text 10 430 7 default h 1 Are you sure you want to quit? (Y/N)"));
    // As the last trace entry, this shows that nothing more was drawn and no further key was
    // awaited after the notice.
    EXPECT_EQ(run.trace.back(), "exit 0");
  }
}

TEST(Quit, NoReturnsWithLightBlueNAndOtherKeysBeep) {
  // Key by key: Q and Enter bring up the question, x is no answer and gives the one beep, n
  // answers and is echoed as a capital, and the space satisfies the wait for any key.
  RunResult run = Session("Q\nxn ");
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_EQ(run.TraceWith("beep").size(), 1u);
  EXPECT_TRUE(run.HasTrace("text 352 430 9 default h 1 N"));
  EXPECT_TRUE(run.HasTrace("text 10 445 7 default h 1 Please press any key to return."));
  EXPECT_EQ(run.out.find("Thank you"), std::string::npos);
}

TEST(Quit, CursorKeysBeepOnceAndLeaveNoScanCodeBehind) {
  // Up (72) and Down (80) would read as H and P if their second codes were left queued.
  RunResult run = Session("Q\n{UP}N{DOWN}");
  EXPECT_EQ(run.exitCode, 0);
  // The one beep belongs to Up at the question. Down arrives at the wait for any key, which
  // accepts it silently.
  EXPECT_EQ(run.TraceWith("beep").size(), 1u);
  EXPECT_TRUE(run.HasTrace("text 352 430 9 default h 1 N"));
  // Column 55 is the first cell of the equation line, where a leftover scan code would be echoed
  // once the main loop reads keys again.
  EXPECT_FALSE(run.HasTrace("text 55 385 7 sansserif h 1 P"));
  EXPECT_FALSE(run.HasTrace("text 55 385 7 sansserif h 1 H"));
}

TEST(CommandLine, BadOptionsExitTwoBeforeAnyWindow) {
  // One row for each kind of mistake: an unknown option, a missing value, a value that is not a
  // number, a number out of range, and an unknown key name inside a key text.
  for (std::vector<std::string> args : std::vector<std::vector<std::string>>{
           {"--bogus"}, {"--keys"}, {"--seed", "x"}, {"--scale", "9"}, {"--keys", "{NOPE}"}}) {
    RunResult run = RunVexaplot(args, "", false);
    EXPECT_EQ(run.exitCode, 2) << args[0];
    EXPECT_NE(run.err.find("usage: vexaplot"), std::string::npos);
  }
}

// A run does one thing: a second tool, or --screenshot or --trace beside a tool, is refused
// instead of being dropped without a word, and nothing is written.
TEST(CommandLine, AToolsOutputsAreNeverDroppedSilently) {
  std::string dir = MakeTempDir();
  struct Case {
    std::vector<std::string> args;
    std::string message;
  };
  // X.VXP and Y.VXP are never created here, so the expected messages also show that the
  // combination is refused before any input file matters. Some messages are only the beginning of
  // the full text.
  const Case cases[] = {
      {{"--thumbnail", "64", "X.VXP", "a.png", "--eval", "X", "1"}, "options --thumbnail and --eval cannot be used together"},
      {{"--print-config", "X.VXP", "--thumbnail", "8", "X.VXP", "a.png"}, "options --print-config and --thumbnail"},
      {{"--print-config", "X.VXP", "--print-config", "Y.VXP"}, "option --print-config is given twice"},
      {{"--thumbnail", "8", "X.VXP", "a.png", "--screenshot", "s.png"}, "option --screenshot needs a screen, which --thumbnail"},
      {{"--trace", "t.txt", "--eval", "X", "1"}, "option --trace needs a screen, which --eval does not open"},
      {{"--print-config", "X.VXP", "--screenshot=s.png"}, "option --screenshot needs a screen"},
  };
  for (const Case& c : cases) {
    RunResult run = RunVexaplot(c.args, "", false, dir);
    EXPECT_EQ(run.exitCode, 2) << c.message;
    EXPECT_NE(run.err.find("vexaplot: " + c.message), std::string::npos) << run.err;
    EXPECT_EQ(run.out, "");
  }
  // Checked once after all the cases, since they share the directory: a file written by any of
  // them would still be there.
  for (const char* name : {"a.png", "s.png", "t.txt"}) EXPECT_NE(access((dir + "/" + name).c_str(), F_OK), 0) << name;
}

TEST(CommandLine, HelpAndVersion) {
  RunResult help = RunVexaplot({"--help"}, "", false);
  EXPECT_EQ(help.exitCode, 0);
  EXPECT_NE(help.out.find("usage: vexaplot"), std::string::npos);
  // Each word and option on a line of its own with its meaning after it; the exit codes; the manual.
  for (const char* name : {"NOTITLE", "LOAD:name", "PATH.VXP", "--headless", "--keys TEXT", "--keys-file FILE",
                           "--screenshot FILE", "--trace FILE", "--seed N", "--scale N", "--fullscreen",
                           "--eval EQUATION [X ...]", "--print-config FILE", "--help", "--version"}) {
    // The newline and two spaces before the name, and the two after it, make sure the entry starts
    // its own line and the name is complete, so a mention inside another entry's description does
    // not count.
    size_t at = help.out.find(std::string("\n  ") + name + "  ");
    ASSERT_NE(at, std::string::npos) << name;
    // Here at is the newline before the entry, so the text starts at at + 1. With newlines at 10
    // and 50 this takes 39 characters, 11 to 49.
    std::string line = help.out.substr(at + 1, help.out.find('\n', at + 1) - at - 1);
    // Indent, name and gap already take the name's length plus 4, so at least nine more characters
    // must follow, padding included.
    EXPECT_GT(line.size(), std::string(name).size() + 12) << line;
  }
  // This entry is too long for the shared column, so its meaning starts on the next line,
  // indented.
  EXPECT_NE(help.out.find("\n  --thumbnail SIZE INPUT OUTPUT\n     "), std::string::npos);
  for (const char* text : {"Exit codes: 0 ", "\n  1 ", "\n  2 a bad command line", "See vexaplot(1)"})
    EXPECT_NE(help.out.find(text), std::string::npos) << text;
  RunResult version = RunVexaplot({"--version"}, "", false);
  EXPECT_EQ(version.exitCode, 0);
  EXPECT_EQ(version.out, "vexaplot " VEXAPLOT_VERSION "\n");
  // Beside a tool's option they still print and end the run.
  const std::vector<std::vector<std::string>> beside = {{"--version", "--eval", "X", "1"},
                                                        {"--print-config", "NONE.VXP", "--version"},
                                                        {"--version", "--thumbnail", "8", "NONE.VXP", "out.png"}};
  for (const auto& args : beside) {
    RunResult run = RunVexaplot(args, "", false);
    EXPECT_EQ(run.exitCode, 0) << args[0];
    EXPECT_EQ(run.out, version.out) << args[0];
  }
  RunResult helpBeside = RunVexaplot({"--print-config", "NONE.VXP", "--help"}, "", false);
  EXPECT_EQ(helpBeside.exitCode, 0);
  EXPECT_EQ(helpBeside.out, help.out);
}

// Both spellings of a valued option give the same run: --name VALUE and --name=VALUE.
TEST(CommandLine, NameEqualsValueFormForEachValuedOption) {
  std::string dir = MakeTempDir();
  // The unnamed stream closes at the end of this statement, so the keys are on disk before the run
  // reads them. They enter x^2, save it with G as PARAB and answer the closing wait.
  std::ofstream(dir + "/keys.txt") << " x^2\nG\nPARAB\n ";
  // This run also produces the PARAB.VXP that the --print-config case below reads, hence the
  // ASSERT on its exit code.
  RunResult saved = RunVexaplot({"NOTITLE", "--keys-file", dir + "/keys.txt"}, "", true, dir);
  ASSERT_EQ(saved.exitCode, 0);
  struct Case {
    std::vector<std::string> before;  // the arguments before the option
    std::string option, value;
  };
  const std::string trace = dir + "/trace.txt";
  const Case cases[] = {
      {{"NOTITLE", "--headless", "--trace", trace}, "--keys", " x^2-4\n"},
      {{"NOTITLE", "--headless", "--trace", trace}, "--keys-file", dir + "/keys.txt"},
      {{"NOTITLE", "--headless", "--keys", " x\n"}, "--trace", trace},
      {{"NOTITLE", "--headless", "--keys", " x\n", "--trace", trace}, "--screenshot", dir + "/s.png"},
      {{"--headless", "--keys", " ", "--trace", trace}, "--seed", "123456"},
      {{"NOTITLE", "--headless", "--keys", " ", "--trace", trace}, "--scale", "3"},
      {{}, "--eval", "x^2"},
      {{}, "--print-config", dir + "/PARAB.VXP"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> split = c.before, joined = c.before;
    split.insert(split.end(), {c.option, c.value});
    joined.push_back(c.option + "=" + c.value);
    // The X value stays a separate argument in both spellings; only the equation is joined to
    // --eval.
    if (c.option == "--eval") split.push_back("3"), joined.push_back("3");
    // Removed before each of the two runs, so a picture left by an earlier run cannot be taken for
    // this one's.
    std::remove((dir + "/s.png").c_str());
    RunResult a = RunVexaplot(split, "", false, dir);
    std::vector<uint8_t> screenA = ReadPngColours(dir + "/s.png");
    std::remove((dir + "/s.png").c_str());
    RunResult b = RunVexaplot(joined, "", false, dir);
    std::vector<uint8_t> screenB = ReadPngColours(dir + "/s.png");
    EXPECT_EQ(a.exitCode, 0) << c.option << ": " << a.err;
    EXPECT_EQ(b.exitCode, 0) << c.option << ": " << b.err;
    EXPECT_EQ(a.out, b.out) << c.option;
    EXPECT_EQ(a.trace, b.trace) << c.option;
    EXPECT_EQ(screenA, screenB) << c.option;
  }
  EXPECT_EQ(RunVexaplot({"--eval=x^2", "3"}, "", false).out, "3\t9\n");
  RunResult config = RunVexaplot({"--print-config=" + dir + "/PARAB.VXP"}, "", false);
  // The equation was typed as x^2 and is stored in capitals, as equation 1.
  EXPECT_NE(config.out.find("1 Y=X^2"), std::string::npos) << config.out;
}

TEST(CommandLine, DoubleDashEndsTheOptions) {
  std::string dir = MakeTempDir();
  // After the first "--", even a second "--" and text shaped like a bad option are plain words,
  // and the run ends normally with nothing in err.
  RunResult run = RunVexaplot({"--headless", "--keys", " ", "--trace", dir + "/trace.txt", "--", "--bogus",
                               "--headless=x", "notitle", "--"},
                              "", false, dir);
  EXPECT_EQ(run.exitCode, 0) << run.err;
  EXPECT_TRUE(run.err.empty()) << run.err;
  // NOTITLE after "--" is still a word: no title sequence.
  EXPECT_FALSE(run.TraceWith("text ").empty());
  for (const std::string& line : run.TraceWith("text ")) EXPECT_EQ(line.find("presents"), std::string::npos);
  // Before "--" an unknown option is still refused.
  EXPECT_EQ(RunVexaplot({"--bogus", "--"}, "", false).exitCode, 2);
}

TEST(CommandLine, BadNameEqualsValueFormsExitTwoNamingTheOption) {
  struct Case {
    std::string arg, named;
  };
  // Options that take no value refuse one, even an empty one; options that need a value refuse an
  // empty one. For --keys the message must name the unknown key instead of the option.
  const Case cases[] = {
      {"--headless=x", "--headless"}, {"--fullscreen=", "--fullscreen"}, {"--help=1", "--help"},
      {"--version=2", "--version"},   {"--bogus=1", "--bogus"},          {"--seed=", "--seed"},
      {"--scale=0", "--scale"},       {"--scale=9", "--scale"},          {"--keys={NOPE}", "NOPE"},
      {"--keys-file=", "--keys-file"}, {"--screenshot=", "--screenshot"}, {"--trace=", "--trace"},
  };
  for (const Case& c : cases) {
    RunResult run = RunVexaplot({c.arg}, "", false);
    EXPECT_EQ(run.exitCode, 2) << c.arg;
    // Only the first line is searched for the name, because the usage text after it lists the
    // options and would match almost any of them.
    std::string first = run.err.substr(0, run.err.find('\n'));
    EXPECT_NE(first.find(c.named), std::string::npos) << c.arg << ": " << first;
    EXPECT_NE(run.err.find("usage: vexaplot"), std::string::npos) << c.arg;
  }
}
