// The curve plotter on the real screen: segments, clipping, undefined columns, hatching, V.
#include <gtest/gtest.h>

#include "platform/graphics.h"
#include "tests/graph_test.h"

TEST(Startup, DrawsTheDefaultWindow) {
  RunResult run = Session("");
  std::vector<int> grid = Every(21, 16, 309);
  grid.erase(std::find(grid.begin(), grid.end(), 165));
  EXPECT_EQ(ColumnsWith(run, 100, LightGray), grid);
  EXPECT_EQ(ColumnsWith(run, 100, LightBlue), (std::vector<int>{164, 165, 166}));
  EXPECT_EQ(RowsWith(run, 100, LightBlue), (std::vector<int>{209, 210, 211}));
  EXPECT_EQ(RowsWith(run, 100, LightGray).size(), 18u);
}

TEST(PlotFunction, StraightLineEntersAtTheBottomCornerAndLeavesAtTheTop) {
  RunResult run = Session("X\n");
  // Column 5 lies on row 370 (outside), column 6 on 369: the first segment is the re-entry
  // from the border; the last is the exit from (324, 51) to (325, 50).
  EXPECT_EQ(RowsWith(run, 5, LightMagenta), (std::vector<int>{370}));
  EXPECT_EQ(RowsWith(run, 6, LightMagenta), (std::vector<int>{369}));
  EXPECT_EQ(RowsWith(run, 324, LightMagenta), (std::vector<int>{51}));
  EXPECT_EQ(RowsWith(run, 325, LightMagenta), (std::vector<int>{50}));
  EXPECT_TRUE(run.HasTrace("text 10 430 3 default h 1 Graphing"));
}

TEST(PlotFunction, UndefinedColumnsDrawNothingAndTheFirstPointAloneNeither) {
  RunResult run = Session("SQRT(X)\n");
  EXPECT_EQ(CountColour(run, LightMagenta, 5, 50, 164, 370), 0);
  // X = 0 is defined but alone; the first segment joins it to column 166 (Y = 0.25).
  EXPECT_EQ(RowsWith(run, 165, LightMagenta), (std::vector<int>{209, 210}));
  EXPECT_EQ(run.Pixel(166, 206), LightMagenta);
}

TEST(PlotFunction, CurveFarBelowTheAreaReentersFromTheBottomRow) {
  // 9 at both edges (row 66); a column further in it is at least 6241 below the area, rows
  // beyond 100000, far past what 16 bits hold.
  RunResult run = Session("100000ABS(X)-999991\n");
  EXPECT_EQ(run.Pixel(5, 66), LightMagenta);
  EXPECT_EQ(run.Pixel(6, 370), LightMagenta);    // exit to the bottom border
  EXPECT_EQ(run.Pixel(324, 370), LightMagenta);  // re-entry from the bottom border
  EXPECT_EQ(run.Pixel(325, 66), LightMagenta);
  EXPECT_EQ(CountColour(run, LightMagenta, 7, 50, 323, 370), 0);
}

TEST(PlotInequality, HatchColumnsFollowTheSideAndTheWindow) {
  struct Case { const char* keys; bool hatched; };
  const Case cases[] = {
      {"I\n1-20\n", true},   // y >= -20: every point is below the area, all of it holds
      {"I\n2-20\n", false},  // y <= -20: none of it
      {"I\n120\n", false},   // y >= 20
      {"I\n220\n", true},    // y <= 20
  };
  for (const Case& c : cases) {
    RunResult run = Session(c.keys);
    // No curve: outside columns draw only their hatch, on the columns k with k mod 4 = 0.
    EXPECT_EQ(ColumnsWith(run, 100, LightMagenta), c.hatched ? Every(8, 4, 324) : std::vector<int>{}) << c.keys;
    EXPECT_EQ(RowsWith(run, 8, LightMagenta), c.hatched ? Every(50, 1, 370) : std::vector<int>{}) << c.keys;
    EXPECT_TRUE(run.HasTrace("text 8 385 15 sansserif h 1 f(x)=")) << c.keys;
  }
}

TEST(PlotInequality, UndefinedColumnsGetNoHatch) {
  // A window above y = 0: a column where SQRT(X) has no value must not be hatched as a value
  // of 0 below the window would be (all of the column for y >=, none of it for y <=).
  for (const char* side : {"1", "2"}) {
    RunResult run = Session(std::string("R\nY-10\n10\n1\n21\nI\n") + side + "SQRT(X)\n");
    EXPECT_EQ(CountColour(run, LightMagenta, 5, 50, 164, 370), 0) << side;  // X < 0
    EXPECT_GT(CountColour(run, LightMagenta, 166, GraphTop, GraphRight, GraphBottom), 0) << side;
  }
}

TEST(PlotInequality, HatchReachesFromTheCurveToTheChosenEdge) {
  RunResult above = Session("I\n10\n");  // y >= 0: from row 50 down to the curve at 210
  EXPECT_EQ(RowsWith(above, 300, LightMagenta), Every(50, 1, 210));
  RunResult below = Session("I\n20\n");
  EXPECT_EQ(RowsWith(below, 300, LightMagenta), Every(210, 1, 370));
}

TEST(PlotInequality, SuccessiveInequalitiesAreHatchedOneColumnApart) {
  RunResult run = Session("I\n1-20\nI\n1-20\nI\n1-20\nI\n1-20\nI\n1-20\n");
  EXPECT_EQ(ColumnsWith(run, 100, LightCyan), Every(GraphLeft, 4, GraphRight));  // p = 1: 81 columns
  EXPECT_EQ(ColumnsWith(run, 100, Yellow), Every(6, 4, 322));     // p = 2
  EXPECT_EQ(ColumnsWith(run, 100, LightGreen), Every(7, 4, 323)); // p = 3
  // The fifth is back at p = 0, over the first one's columns.
  EXPECT_EQ(ColumnsWith(run, 100, LightMagenta), Every(8, 4, 324));
}

TEST(VerticalLine, PlainAndHatchedInsideTheWindow) {
  RunResult plain = Session("V\n3\n");
  EXPECT_TRUE(plain.HasTrace("text 10 430 7 default h 1 X ="));
  EXPECT_EQ(ColumnsWith(plain, 100, LightMagenta), (std::vector<int>{213}));
  EXPECT_EQ(RowsWith(plain, 213, LightMagenta), Every(50, 1, 370));

  RunResult right = Session("I\n1V\n3\n");
  EXPECT_TRUE(right.HasTrace("text 10 430 7 default h 1 X \u2265"));
  EXPECT_EQ(RowsWith(right, 300, LightMagenta), Every(50, 4, 366));
  EXPECT_EQ(ColumnsWith(right, 54, LightMagenta), Every(213, 1, 325));
  EXPECT_TRUE(right.HasTrace("text 8 385 15 sansserif h 1 f(x)="));

  RunResult left = Session("I\n2V\n3\n");
  EXPECT_TRUE(left.HasTrace("text 10 430 7 default h 1 X \u2264"));
  EXPECT_EQ(ColumnsWith(left, 54, LightMagenta), Every(5, 1, 213));
}

TEST(VerticalLine, AtTheWindowEdgesEverythingOrNothing) {
  struct Case { const char* keys; bool hatched; };
  const Case cases[] = {
      {"I\n1V\n-10\n", true},   // X >= XMin: the whole area
      {"I\n2V\n-10\n", false},  // X <= XMin
      {"I\n2V\n10\n", true},    // X <= XMax
      {"I\n1V\n10\n", false},
      {"V\n10\n", false},       // a plain line at XMax draws nothing
      {"V\n-10\n", false},
  };
  for (const Case& c : cases) {
    RunResult run = Session(c.keys);
    EXPECT_EQ(ColumnsWith(run, 54, LightMagenta), c.hatched ? Every(GraphLeft, 1, GraphRight) : std::vector<int>{}) << c.keys;
    EXPECT_EQ(RowsWith(run, 300, LightMagenta), c.hatched ? Every(50, 4, 366) : std::vector<int>{}) << c.keys;
  }
}

TEST(VerticalLine, ASideFromBeyondTheShownPartKeepsTheAreasColumns) {
  // Window 0..1.5 shows 0..1, so X = 1.2 is inside the window at column 389, past the area:
  // its right side is the last column, its left side the whole row.
  const std::string window = "R\nY0\n1.5\n0\n1.5\n";
  EXPECT_EQ(ColumnsWith(Session(window + "I\n1V\n1.2\n"), 54, LightMagenta), (std::vector<int>{GraphRight}));
  EXPECT_EQ(ColumnsWith(Session(window + "I\n2V\n1.2\n"), 54, LightMagenta), Every(GraphLeft, 1, GraphRight));
}

TEST(VerticalLine, HatchPhaseAdvancesEvenWhenNothingIsDrawn) {
  RunResult run = Session("I\n2V\n-10\nI\n1V\n-10\n");
  EXPECT_EQ(CountInArea(run, LightMagenta), 0);
  EXPECT_EQ(RowsWith(run, 300, LightCyan), Every(51, 4, 367));
  // A plain line outside the window leaves the phase alone.
  RunResult plain = Session("V\n20\nI\n1V\n-10\n");
  EXPECT_EQ(RowsWith(plain, 300, LightCyan), Every(50, 4, 366));
}

TEST(ClearingTheGraph, OnlyTheGridOfTheCurrentWindowStays) {
  struct Case { const char* keys; bool curveStays; int firstGridColumn; };
  const Case cases[] = {
      {"X\nC\n", false, 21},
      {"X\nP\nYY", false, 21},   // purge, then yes to clearing the graph
      {"X\nP\nYN ", true, 21},
      {"R\nY-5\n5\n-20\n20\nX\nC\n", false, 37},  // C keeps the scales Set Range computed
      {"R\nY-5\n5\n-20\n20\nX\nE\n", false, 21},  // E returns to the default window
  };
  for (const Case& c : cases) {
    RunResult run = Session(c.keys);
    EXPECT_EQ(CountInArea(run, LightMagenta) > 0, c.curveStays) << c.keys;
    EXPECT_EQ(ColumnsWith(run, 100, LightGray).front(), c.firstGridColumn) << c.keys;
    EXPECT_EQ(ColumnsWith(run, 100, LightBlue), (std::vector<int>{164, 165, 166})) << c.keys;
  }
}

TEST(AddLoop, AnInequalityChosenThereIsStoredAsOne) {
  RunResult run = Session("A\nI\n1X\nC\nW\nA");
  EXPECT_EQ(CountColour(run, LightMagenta, 300, 50, 300, 75), 26);  // the hatch above y = X
}

// Values half a pixel from a row or a column: each step of the conversions (and of the axis
// position) is the Real48 nearest its exact value, so the half is exact and Round takes it
// away from zero, where a double's trace of 1e-11 went to either side. Window -32..32 has 5
// pixels a unit.
TEST(HalfPixels, FallWhereTheSixByteArithmeticPutsThem) {
  struct Pixel { int x, y, colour; bool shown; };
  struct Case { std::string keys; std::vector<Pixel> pixels; };
  const std::string square = "R\nY-32\n32\n-32\n32\n";
  const Case cases[] = {
      // Default window, X = 1.5625 at column 190: t = (10 - .46875) * 16 + 50 = 202.5, row 203.
      {".3X\n", {{190, 203, LightMagenta, true}, {190, 202, LightMagenta, false},
                  {210, 197, LightMagenta, true}, {210, 196, LightMagenta, false}}},
      // Column 321, X = 31.2: t = 53.5, row 54; column 320, t = 54.5, row 55.
      {square + "X+.1\n", {{321, 54, LightMagenta, true}, {320, 54, LightMagenta, false}}},
      // y >= X/2 at column 318: t = 133.5, row 134.
      {square + "I\n1X/2\n", {{318, 134, LightMagenta, true}, {318, 133, LightMagenta, false}}},
      // Between y = X + .1 (row 209.5 at X = 0) and y = X - .3 (211.5): rows 210..212.
      {square + "I\n1X-.3\nI\n2X+.1\nS\n", {{165, 210, LightRed, true}, {165, 209, LightRed, false},
                                   {165, 212, LightRed, true}}},
      // X = .7 lies at (.7 + 32) * 5 + 5 = 168.5: column 169.
      {square + "V\n.7\n", {{169, 100, LightMagenta, true}, {168, 100, LightMagenta, false}}},
      // ... so X >= .7 deletes the solver's entries up to (169 - 3) / 2 = 83, column 169 too.
      {square + "I\n1V\n.7\nI\n2V\n5\nS\n", {{171, 100, LightRed, true}, {169, 100, LightRed, false}}},
      // y >= X + .1 at column 5 (Y = -31.9): t = 369.5, row 370, outside and above YMin, so the
      // hatch column stays empty instead of filling 50..369.
      {square + "I\n1X+50\nI\n1X+.1\n", {{5, 100, LightCyan, false}, {5, 300, LightCyan, false}}},
  };
  for (const Case& c : cases) {
    RunResult run = Session(c.keys);
    for (const Pixel& p : c.pixels)
      EXPECT_EQ(run.Pixel(p.x, p.y) == p.colour, p.shown) << c.keys << " at " << p.x << ", " << p.y;
  }
  // The axis of the window -.7..64: Round(.7 * 5) = Round(3.5) = 4, column 9 (8..10 drawn).
  RunResult axis = Session("R\nY-.7\n64\n-10\n10\n");
  EXPECT_EQ(ColumnsWith(axis, 100, LightBlue), (std::vector<int>{8, 9, 10}));
}
