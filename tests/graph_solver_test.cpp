// Inequality mode and the system solver: which columns the fill keeps, and its messages.
#include <gtest/gtest.h>

#include "platform/graphics.h"
#include "tests/graph_test.h"

namespace {

const char kSolved[] = "text 10 430 3 default h 1 The solution has been found and filled.";
const char kNoSolution[] = "text 10 430 4 default h 1 THERE IS NO SOLUTION!!!";
const char kTooFew[] = "text 10 430 4 default h 1 There needs to be more than one equation for me to solve.";
const char kEquality[] =
    "text 10 430 4 default h 1 There is an equality here. I can only solve systems of inequalities.";

}  // namespace

TEST(InequalityChoice, OnlyOneToFourAreAnswers) {
  RunResult run = Session("I\nA5x4X\n");
  EXPECT_EQ(run.TraceWith("beep").size(), 3u);
  EXPECT_TRUE(run.HasTrace("text 10 430 3 default h 1 (1) \u2265     (2) \u2264     (3) =     (4) Cancel"));
  EXPECT_TRUE(run.HasTrace("text 10 445 7 default h 1 Choose an inequality type:"));
  EXPECT_EQ(CountColour(run, LightMagenta, 300, 50, 300, 70), 0);  // "4" left the mode off: no hatch above y = X
}

TEST(InequalityChoice, EqualsEndsTheModeAndBringsBackTheLabel) {
  RunResult run = Session("I\n1I\n3X\n");
  EXPECT_EQ(run.TraceWith("text 8 385 15 sansserif h 1 f(x)=").size(), 2u);
  EXPECT_EQ(CountColour(run, LightMagenta, 300, 50, 300, 70), 0);
}

TEST(InequalityChoice, ModeOutlastsOtherCommandsAndAppliesToOneEntry) {
  RunResult run = Session("I\n1C\nE\n-20\n-20\n");
  EXPECT_EQ(ColumnsWith(run, 100, LightMagenta), Every(8, 4, 324));
  EXPECT_EQ(CountInArea(run, LightCyan), 0);  // the second -20 is a plain curve, below the area
}

TEST(Solve, TwoVerticalInequalitiesFillTheStripBetween) {
  RunResult run = Session("I\n1V\n-2\nI\n2V\n3\nS\n");
  ASSERT_TRUE(run.HasTrace(kSolved));
  EXPECT_EQ(ColumnsWith(run, 100, LightRed), Every(135, 2, 211));
  EXPECT_EQ(RowsWith(run, 137, LightRed), Every(50, 1, 370));
  EXPECT_EQ(run.Pixel(133, 100), LightMagenta);  // the boundaries, without hatching
  EXPECT_EQ(run.Pixel(213, 100), LightCyan);
  EXPECT_EQ(CountColour(run, LightMagenta, 140, GraphTop, GraphRight, GraphBottom), 0);
  EXPECT_TRUE(run.HasTrace("text 10 430 3 default h 1 Graphing and marking boundaries for"));
  EXPECT_TRUE(run.HasTrace("text 298 430 12 default h 1 Equation #2."));
}

TEST(Solve, SystemsWithoutASolution) {
  const char* systems[] = {
      "I\n1V\n3\nI\n2V\n-2\n",   // the second line lies left of everything the first kept
      "I\n2V\n-20\nI\n1V\n0\n",  // X <= -20: left of the window
      "I\n120\nI\n1-5\n",        // y >= 20: the curve is above the area in every column
  };
  for (const char* system : systems) {
    RunResult run = Session(std::string(system) + "S\n");
    EXPECT_TRUE(run.HasTrace(kNoSolution)) << system;
    EXPECT_EQ(CountInArea(run, LightRed), 0) << system;
  }
  // Processing stops at the first equation that leaves nothing.
  RunResult run = Session("I\n120\nI\n1-5\nS\n");
  EXPECT_FALSE(run.HasTrace("text 298 430 12 default h 1 Equation #2."));
}

TEST(Solve, AVerticalInequalityOnTheKeptSideChangesNothing) {
  RunResult run = Session("I\n1V\n-20\nI\n1V\n0\nS\n");
  ASSERT_TRUE(run.HasTrace(kSolved));
  EXPECT_EQ(ColumnsWith(run, 100, LightRed), Every(167, 2, 325));
}

TEST(Solve, AboveAParabolaAndAboveALineBelowIt) {
  RunResult run = Session("I\n1X^2\nI\n1-5\nS\n");
  ASSERT_TRUE(run.HasTrace(kSolved));
  EXPECT_EQ(RowsWith(run, 165, LightRed), Every(50, 1, 210));  // X = 0
  EXPECT_EQ(RowsWith(run, 213, LightRed), Every(50, 1, 66));   // X = 3, the parabola at 9
  EXPECT_TRUE(RowsWith(run, 325, LightRed).empty());           // X = 10: above the area
  EXPECT_TRUE(ColumnsWith(run, 100, LightRed).size() > 0);
}

TEST(Solve, ACurveBelowTheAreaJustAfterAnUndefinedStretchKeepsItsColumn) {
  // y <= SQRT(X) - 20: X < 0 has no value and loses its columns; at X = 0 the curve starts far
  // below the area right after an undefined column, which leaves that one column alone; every
  // later column, below a defined neighbour, is lost.
  RunResult run = Session("I\n2SQRT(X)-20\nI\n220\nS\n");
  ASSERT_TRUE(run.HasTrace(kSolved));
  EXPECT_EQ(ColumnsWith(run, 100, LightRed), (std::vector<int>{165}));
  EXPECT_EQ(RowsWith(run, 165, LightRed), Every(50, 1, 370));
}

TEST(Solve, BetweenTwoParabolas) {
  RunResult run = Session("I\n1X^2-4\nI\n24-X^2\nS\n");
  ASSERT_TRUE(run.HasTrace(kSolved));
  EXPECT_EQ(RowsWith(run, 165, LightRed), Every(146, 1, 274));  // X = 0: from y = 4 down to y = -4
  EXPECT_TRUE(RowsWith(run, 117, LightRed).empty());            // X = -3: they no longer overlap
  for (int x = 6; x <= 324; x += 2) EXPECT_TRUE(RowsWith(run, x, LightRed).empty()) << x;
}

TEST(Solve, AnEqualityInTheSystemIsRefusedWithoutDrawing) {
  RunResult run = Session("I\n1X\nX\nI\n1X\nC\nS\n");
  EXPECT_TRUE(run.HasTrace(kEquality));
  EXPECT_TRUE(run.HasTrace("text 10 445 4 default h 1 Sorry. Please press any key to continue."));
  EXPECT_FALSE(run.HasTrace("text 10 430 3 default h 1 Graphing and marking boundaries for"));
  for (int colour : {LightMagenta, LightCyan, Yellow, LightRed}) EXPECT_EQ(CountInArea(run, colour), 0);
}

TEST(Solve, FewerThanTwoEquations) {
  for (const char* keys : {"S\n", "I\n1X\nS\n"}) {
    RunResult run = Session(keys);
    EXPECT_TRUE(run.HasTrace(kTooFew)) << keys;
    EXPECT_TRUE(run.HasTrace("text 10 445 4 default h 1 Please try again. Press any key to continue.")) << keys;
    EXPECT_FALSE(run.HasTrace(kEquality)) << keys;
  }
}
