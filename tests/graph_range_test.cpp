// The Set Range dialog: the values it shows, its two refusals, and the window it leaves.
#include <gtest/gtest.h>

#include "platform/graphics.h"
#include "tests/graph_test.h"

namespace {

// A value line of the dialog, in LightBlue.
std::string ValueAt(int x, int y, const std::string& text) {
  return "text " + std::to_string(x) + " " + std::to_string(y) + " 9 default h 1 " + text;
}

const std::string kMinMax = "text 60 388 4 default h 1 Scale Error: Minimum cannot be bigger than Maximum!";
const std::string kTooLarge = "text 60 388 4 default h 1 Scale Error: Values picked are to large!!!";

}  // namespace

TEST(SetRange, ShowsTheDefaultWindowAndItsPixelSize) {
  RunResult run = Session("R\nN");
  for (const char* label : {"text 10 430 7 default h 1 X Minimum:", "text 10 445 7 default h 1 X Maximum:",
                            "text 10 460 7 default h 1 \u2302x: ", "text 160 430 7 default h 1 Y Minimum:",
                            "text 160 445 7 default h 1 Y Maximum:", "text 160 460 7 default h 1 \u2302y:",
                            "text 310 430 7 default h 1 Change current values? (Y/N)"})
    EXPECT_TRUE(run.HasTrace(label)) << label;
  EXPECT_TRUE(run.HasTrace(ValueAt(95, 430, "-10")));
  EXPECT_TRUE(run.HasTrace(ValueAt(95, 445, "10")));
  EXPECT_TRUE(run.HasTrace(ValueAt(95, 460, "0.063")));
  EXPECT_TRUE(run.HasTrace(ValueAt(245, 430, "-10")));
  EXPECT_TRUE(run.HasTrace(ValueAt(245, 445, "10")));
  EXPECT_TRUE(run.HasTrace(ValueAt(245, 460, "0.063")));
}

TEST(SetRange, PixelSizesOfChangedWindows) {
  struct Case { const char* range; const char* size; };
  const Case cases[] = {{"-5\n5\n", "0.031"}, {"-160\n160\n", "1.000"}, {"0\n1\n", "0.003"}};
  for (const Case& c : cases) {
    RunResult run = Session(std::string("R\nY") + c.range + c.range + "R\nN");
    EXPECT_TRUE(run.HasTrace(ValueAt(95, 460, c.size))) << c.range;
    EXPECT_TRUE(run.HasTrace(ValueAt(245, 460, c.size))) << c.range;
  }
}

TEST(SetRange, RefusedXRangesAreAskedAgainInTheInputBox) {
  struct Case { const char* pair; const std::string* message; };
  const Case cases[] = {
      {"3\n3\n", &kMinMax}, {"10\n-10\n", &kMinMax}, {"\n\n", &kMinMax},  // empty fields give 0
      {"-161\n0\n", &kTooLarge}, {"5\n200\n", &kTooLarge},
  };
  for (const Case& c : cases) {
    RunResult run = Session(std::string("R\nY") + c.pair + " -160\n160\n-10\n10\n");
    EXPECT_EQ(TraceCount(run, *c.message), 1) << c.pair;
    EXPECT_TRUE(run.HasTrace("text 60 398 4 default h 1 Press any key to continue.")) << c.pair;
    EXPECT_EQ(run.TraceWith("beep").size(), 1u) << c.pair;
    EXPECT_EQ(TraceCount(run, "text 10 445 7 default h 1 Enter the X minimum:"), 2) << c.pair;
    // -160 and 160 themselves are accepted: one unit is a pixel.
    EXPECT_EQ(run.Pixel(6, 100), LightGray) << c.pair;
  }
}

TEST(SetRange, AYRangeErrorDoesNotReopenTheXRange) {
  RunResult run = Session("R\nY-5\n5\n3\n3\n -20\n20\n");
  EXPECT_EQ(TraceCount(run, "text 10 445 7 default h 1 Enter the X minimum:"), 1);
  EXPECT_EQ(TraceCount(run, "text 305 445 7 default h 1 Enter the Y minimum:"), 2);
  EXPECT_EQ(TraceCount(run, "text 305 430 3 default h 1 Max Range = [-160,160]"), 2);
  EXPECT_EQ(TraceCount(run, kMinMax), 1);
}

TEST(SetRange, AcceptedRangeRedrawsTheGridWithNewScales) {
  RunResult run = Session("R\nY-5\n5\n-20\n20\n");
  // XScale 32: nine vertical lines, the fifth of them under the axis at 165.
  EXPECT_EQ(ColumnsWith(run, 100, LightGray), (std::vector<int>{37, 69, 101, 133, 197, 229, 261, 293}));
  EXPECT_EQ(ColumnsWith(run, 100, LightBlue), (std::vector<int>{164, 165, 166}));
  // YScale 8: 39 horizontal lines, the twentieth under the axis at 210.
  std::vector<int> rows = Every(58, 8, 362);
  rows.erase(std::find(rows.begin(), rows.end(), 210));
  EXPECT_EQ(RowsWith(run, 100, LightGray), rows);
  EXPECT_EQ(RowsWith(run, 100, LightBlue), (std::vector<int>{209, 210, 211}));
}

TEST(SetRange, ChangeReplacesTheCurvesWithTheNewGrid) {
  RunResult run = Session("X\nR\nY-5\n5\n-20\n20\n");
  EXPECT_EQ(CountInArea(run, LightMagenta), 0);
}

TEST(SetRange, NoLeavesEverythingAndOtherKeysBeep) {
  for (const char* answer : {"N", "n"}) {
    RunResult run = Session(std::string("X\nR\nq5") + answer);
    EXPECT_EQ(run.TraceWith("beep").size(), 2u) << answer;
    EXPECT_FALSE(run.HasTrace("text 10 430 3 default h 1 Max Domain = [-160,160]")) << answer;
    EXPECT_GT(CountInArea(run, LightMagenta), 0) << answer;
    EXPECT_EQ(CountColour(run, LightGray, 8, 424, 620, 474), 0) << answer;
    EXPECT_EQ(CountColour(run, LightBlue, 8, 424, 620, 474), 0) << answer;
  }
}

// Windows typed with decimals come out as the 6-byte arithmetic has them: -.7..2.3 is three
// units wide (two grid lines, not one), and in -30..30 the column of X = 0 is X = 0 exactly, so
// 1/X is undefined on the axis instead of drawing a line from it to the bottom edge.
TEST(SetRange, TypedWindowsAsTheSixByteArithmeticHasThem) {
  RunResult wide = Session("R\nY-.7\n2.3\n-10\n10\n");
  EXPECT_EQ(wide.Pixel(112, 100), LightGray);
  EXPECT_EQ(wide.Pixel(218, 100), LightGray);
  RunResult inverse = Session("R\nY-30\n30\n-10\n10\n1/X\n");
  for (int y = 300; y <= 370; ++y) EXPECT_EQ(inverse.Pixel(165, y), LightBlue) << y;
}

// A pixel's size is the difference of two conversions whose every step rounds once, to the
// Real48 nearest the exact value; a pixel of .0375 units lies on a half of the last decimal,
// and a step rounded twice (by the double, then to a Real48) moved it to the other side.
TEST(SetRange, PixelSizesOnTheHalfOfTheLastDecimal) {
  struct Case { const char* x; const char* y; const char* dx; const char* dy; };
  const Case cases[] = {
      {"88.67\n101\n", "-10\n10\n", "0.038", "0.063"},
      {"9.96\n46\n", "-10\n10\n", "0.112", "0.063"},
      {"-95.7\n-43\n", "-10\n10\n", "0.163", "0.063"},
      {"-10\n10\n", "41\n53.62\n", "0.063", "0.037"},
      {"-10\n10\n", "-35.5\n.87\n", "0.063", "0.113"},
  };
  for (const Case& c : cases) {
    RunResult run = Session(std::string("R\nY") + c.x + c.y + "R\nN");
    EXPECT_TRUE(run.HasTrace(ValueAt(95, 460, c.dx))) << c.x << c.y;
    EXPECT_TRUE(run.HasTrace(ValueAt(245, 460, c.dy))) << c.x << c.y;
  }
}
