// The W command: which slots it draws, in which colour, and what it leaves of inequality mode.
#include <gtest/gtest.h>

#include "platform/graphics.h"
#include "tests/graph_test.h"

namespace {

const char kPrompt[] = "text 10 430 7 default h 1 Which functions do you want to redraw?";

}  // namespace

TEST(Redraw, EmptyBufferBeepsAndSaysSo) {
  RunResult run = Session("W\n");
  EXPECT_EQ(run.TraceWith("beep").size(), 1u);
  EXPECT_TRUE(run.HasTrace("text 10 430 4 default h 1 There are no equations to redraw. Press any key to continue."));
  EXPECT_FALSE(run.HasTrace(kPrompt));
}

TEST(Redraw, OtherKeysAreIgnoredSilentlyAndLowerCaseEnds) {
  RunResult run = Session("X\nC\nW\n80X{F9}c");
  EXPECT_TRUE(run.TraceWith("beep").empty());
  EXPECT_EQ(TraceCount(run, kPrompt), 1);
  EXPECT_TRUE(run.HasTrace("text 10 445 3 default h 1 (COMMANDS: 1,2,3,4,5,6,7,A,C):"));
  EXPECT_EQ(CountInArea(run, LightMagenta), 0);
}

TEST(Redraw, DigitsRedrawOneSlotEachAndAskAgain) {
  RunResult run = Session("X\n-X\n2\nC\nW\n23C");
  EXPECT_EQ(TraceCount(run, kPrompt), 3);
  EXPECT_TRUE(run.HasTrace("text 85 430 12 default h 1 Equation #2"));
  EXPECT_TRUE(run.HasTrace("text 85 430 12 default h 1 Equation #3"));
  EXPECT_EQ(CountInArea(run, LightMagenta), 0);
  EXPECT_GT(CountInArea(run, LightCyan), 0);
  EXPECT_EQ(ColumnsWith(run, 178, Yellow), Every(GraphLeft, 1, GraphRight));  // y = 2 in its stored colour
}

TEST(Redraw, AllSlotsInOrderWithFreshHatching) {
  // The typed inequality used phase 0; its redraw uses 1, and the next one typed after it 2.
  RunResult run = Session("X\nI\n1-20\n2\nC\nW\nAI\n1-20\n");
  for (const char* n : {"1", "2", "3"})
    EXPECT_TRUE(run.HasTrace(std::string("text 85 430 12 default h 1 Equation #") + n)) << n;
  EXPECT_EQ(ColumnsWith(run, 100, LightCyan), Every(GraphLeft, 4, GraphRight));
  EXPECT_EQ(ColumnsWith(run, 120, LightGreen), Every(6, 4, 322));  // colour follows slot 3's
  EXPECT_EQ(run.Pixel(275, 100), LightMagenta);                    // y = X
}

TEST(Redraw, TheSlotDecidesTheHatchAndTheModeComesBack) {
  // A stored X <= 3 is hatched although the mode is off, and the mode is off again after.
  RunResult off = Session("I\n2V\n3\nC\nW\n1CV\n");
  EXPECT_EQ(ColumnsWith(off, 51, LightMagenta), Every(5, 1, 213));
  EXPECT_EQ(TraceCount(off, "text 10 430 7 default h 1 X \u2264"), 1);
  EXPECT_EQ(TraceCount(off, "text 10 430 7 default h 1 X ="), 1);
  // A plain stored line is not hatched while the mode is on, and the mode stays on.
  RunResult on = Session("V\n3\nC\nI\n1W\n1CV\n");
  EXPECT_EQ(ColumnsWith(on, 100, LightMagenta), (std::vector<int>{213}));
  EXPECT_EQ(TraceCount(on, "text 10 430 7 default h 1 X \u2265"), 1);
}

TEST(Redraw, TheNextEntryKeepsTheRelationTheLabelShows) {
  // I chose y >= for the next entry; redrawing a stored y <= on the way does not change it.
  for (const char* choice : {"1C", "A"}) {
    RunResult run = Session(std::string("I\n2-5\nC\nI\n1W\n") + choice + "5\n");
    EXPECT_EQ(TraceCount(run, "text 372 286 11 default h 1 Y\u22655"), 1) << choice;
    EXPECT_GT(CountColour(run, LightCyan, 5, 50, 325, 120), 0) << choice;     // hatched above y = 5
    EXPECT_EQ(CountColour(run, LightCyan, 5, 140, 325, 370), 0) << choice;   // and not below it
  }
}

TEST(Redraw, ALineOutsideTheNewWindowDrawsNothing) {
  RunResult run = Session("V\n3\nR\nY-2\n2\n-10\n10\nW\nA");
  EXPECT_EQ(CountInArea(run, LightMagenta), 0);
  EXPECT_TRUE(run.HasTrace("text 85 430 12 default h 1 Equation #1"));
}

TEST(Redraw, AFreeSlotShowsItsNumberAndDrawsNothing) {
  RunResult run = Session("X\nC\nW\n5CX\n");
  EXPECT_TRUE(run.HasTrace("text 85 430 12 default h 1 Equation #5"));
  // Its colour byte is 0, so the next curve comes out LightMagenta again.
  EXPECT_GT(CountInArea(run, LightMagenta), 0);
}
