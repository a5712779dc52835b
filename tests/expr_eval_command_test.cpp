// vexaplot --eval from outside: output lines, parse errors, bad X values, exit codes.
#include <gtest/gtest.h>

#include "tests/harness.h"

// Runs the program with --eval and compares its output, its error text and its exit code exactly,
// tabs and newlines included. The first argument after --eval is the equation and those after it
// are X values, which give one line each: the X as typed, a tab, then the value. Exit code 0
// covers undefined points too, 1 means the equation does not parse, and 2 means a bad command
// line. Both failures leave the output empty and explain themselves in the error text.
TEST(EvalCommand, PrintsEachXAsGivenWithItsValue) {
  RunResult run = RunVexaplot({"--eval", "2x^2-sin(x)", "0", "1", "1.50", "-2", "1e1"}, "", false);
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_EQ(run.out, "0\t0\n1\t1.15852901519\n1.50\t3.5025050134\n-2\t8.90929742683\n1e1\t200.544021111\n");
  EXPECT_EQ(run.err, "");
}

TEST(EvalCommand, UndefinedPointsAndXRoundedToReal48) {
  RunResult run = RunVexaplot({"--eval", "1/X", "0", "3", "0.1"}, "", false);
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_EQ(run.out, "0\tundefined\n3\t0.333333333333\n0.1\t10\n");
  // 1e-50 is below the smallest Real48 and is taken as 0, while an X too large for the format,
  // such as 1e39, is refused as a bad command line.
  run = RunVexaplot({"--eval", "X", "0.1", "1e-50"}, "", false);
  EXPECT_EQ(run.out, "0.1\t0.1\n1e-50\t0\n");
}

// An X is rounded once, from the decimal to the nearest Real48: beside the midpoint
// 1 + 2^-40 the nearest double is the midpoint itself, which must not decide the tie.
TEST(EvalCommand, XBesideAReal48MidpointRoundsToItsSide) {
  // Subtracting 1 leaves just the rounding visible: above 1 the Real48 values are 2^-39 =
  // 1.81898940355e-12 apart, so the result is either 0 or one such step.
  RunResult run = RunVexaplot({"--eval", "X-1", "1.00000000000090949470177292823791503906251",
                               "1.0000000000009094947017729282379150390625", "1.00000000000090949470177292823791503906249",
                               "1.00000000000272848410531878471374511718749"},
                              "", false);
  EXPECT_EQ(run.out,
            "1.00000000000090949470177292823791503906251\t1.81898940355e-12\n"
            "1.0000000000009094947017729282379150390625\t0\n"            // the midpoint: to even
            "1.00000000000090949470177292823791503906249\t0\n"
            "1.00000000000272848410531878471374511718749\t1.81898940355e-12\n");  // below 1 + 3 * 2^-40: not to even
  // The same holds below zero: this X lies past the midpoint on the side away from zero, so it
  // becomes -(1 + 2^-39).
  run = RunVexaplot({"--eval", "X+1", "-1.00000000000090949470177292823791503906251"}, "", false);
  EXPECT_EQ(run.out, "-1.00000000000090949470177292823791503906251\t-1.81898940355e-12\n");
}

TEST(EvalCommand, WithoutXOnlyChecksTheEquation) {
  RunResult run = RunVexaplot({"--eval", "X+1"}, "", false);
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_EQ(run.out, "");
}

TEST(EvalCommand, ParseErrorsExitOneWithTheirMessage) {
  struct Case { const char* equation; const char* message; };
  const Case cases[] = {
      {"X+", "Error #4: Dangling Operator Error\n"},
      {"SIN(", "Error #2: Missing Constant or Variable Error\n"},
      {"(X", "Error #3: Matching Parentheses Error\n"},
      {"X^(1/2+1)", "Error #5: Fractional Power Error\n"},
      {"SQRTX", "Error #1: Illegal Input Error\n"},
      {"", "Error #1: Illegal Input Error\n"},
      {"X + 1", "Error #1: Illegal Input Error\n"},   // the line refuses a space
      {"X%2", "Error #1: Illegal Input Error\n"},
      {"XXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXX", "Error #1: Illegal Input Error\n"},  // 47
  };
  // A good X goes with each equation, so the empty output shows that a parse error stops the run
  // before a value is printed.
  for (const Case& c : cases) {
    RunResult run = RunVexaplot({"--eval", c.equation, "1"}, "", false);
    EXPECT_EQ(run.exitCode, 1) << c.equation;
    EXPECT_EQ(run.err, c.message) << c.equation;
    EXPECT_EQ(run.out, "") << c.equation;
  }
  RunResult run = RunVexaplot({"--eval", "XXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXX", "1"}, "", false);  // 46
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_EQ(run.out, "1\t1\n");
}

TEST(EvalCommand, BadXIsABadCommandLine) {
  // inf, nan and 0x10 are forms that strtod would accept, so they pin a stricter number syntax.
  for (const char* x : {"abc", "", "1..2", "0x10", "inf", "nan", "1e", "--1", "1e39", "2,5"}) {
    RunResult run = RunVexaplot({"--eval", "X", "1", x}, "", false);
    EXPECT_EQ(run.exitCode, 2) << x;
    EXPECT_EQ(run.out, "") << x;  // nothing is printed before the command line is found bad
    EXPECT_EQ(run.err.rfind("vexaplot: ", 0), 0u) << run.err;
    EXPECT_NE(run.err.find(std::string("'") + x + "'"), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("usage: vexaplot"), std::string::npos) << x;
  }
  // A missing equation is a command line error, unlike the empty equation above, which is a parse
  // error.
  RunResult run = RunVexaplot({"--eval"}, "", false);
  EXPECT_EQ(run.exitCode, 2);
}
