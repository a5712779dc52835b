// The plotting window: conversions for every value they can meet, grid and axes, texts of R.
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <limits>

#include "commands/commands.h"
#include "graph/scale.h"
#include "platform/graphics.h"

namespace {

// Each test starts from the default window on a black screen and leaves it so.
class Window : public testing::Test {
 protected:
  void SetUp() override {
    Scale = {-10, 10, -10, 10, 16, 16};
    ClearDevice();
  }
  void TearDown() override { Scale = {-10, 10, -10, 10, 16, 16}; }
};

// Columns of the area that hold colour on row y.
std::vector<int> ScreenColumnsWith(int y, int colour) {
  std::vector<int> columns;
  for (int x = 0; x < ScreenWidth; ++x)
    if (GetPixel(x, y) == colour) columns.push_back(x);
  return columns;
}

std::vector<int> ScreenRowsWith(int x, int colour) {
  std::vector<int> rows;
  for (int y = 0; y < ScreenHeight; ++y)
    if (GetPixel(x, y) == colour) rows.push_back(y);
  return rows;
}

// Every pixel outside the graph area is still black.
bool NothingOutsideArea() {
  for (int y = 0; y < ScreenHeight; ++y)
    for (int x = 0; x < ScreenWidth; ++x) {
      bool inside = x >= GraphLeft - 1 && x <= GraphRight + 1 && y >= GraphTop - 1 && y <= GraphBottom + 1;
      if (!inside && GetPixel(x, y) != Black) return false;
    }
  return true;
}

}  // namespace

TEST_F(Window, ColumnAndRowConversionsOfTheDefaultWindow) {
  EXPECT_EQ(ColumnToX(5), -10);
  EXPECT_EQ(ColumnToX(165), 0);
  EXPECT_EQ(ColumnToX(325), 10);
  EXPECT_EQ(RowToY(50), 10);
  EXPECT_EQ(RowToY(210), 0);
  EXPECT_EQ(RowToY(370), -10);
  EXPECT_EQ(XToColumn(-10), 5);
  EXPECT_EQ(XToColumn(3), 213);
  EXPECT_EQ(XToColumn(-2), 133);
}

TEST_F(Window, ConversionsUseTheLeftAndTopEdgesOnly) {
  Scale = {-10.5, 10, -10, 10.5, 16, 16};
  EXPECT_EQ(ColumnToX(5), -10.5);
  EXPECT_EQ(ColumnToX(325), 9.5);  // not XMax: the width is not a whole number
  EXPECT_EQ(RowToY(370), -9.5);
  EXPECT_EQ(XToColumn(0), 173);
}

TEST_F(Window, YToRowForEveryReal) {
  const double denormal = std::numeric_limits<double>::denorm_min();
  const double infinity = std::numeric_limits<double>::infinity();
  struct Case { double y; int32_t row; };
  const Case cases[] = {
      {0, 210}, {-0.0, 210}, {denormal, 210}, {-denormal, 210}, {10, 50}, {-10, 370},
      {10.03125, 50},                 // t = 49.5: halves away from zero
      {13.15625, -1},                 // t = -0.5
      {1E30, -2147483646}, {-1E30, 2147483646},
      {1.7E38, -2147483646}, {-1.7E38, 2147483646},
      {DBL_MAX, -2147483646}, {-DBL_MAX, 2147483646},
      {infinity, -2147483646}, {-infinity, 2147483646},
      {-134217714.8125, 2147483647},  // t = 2147483647 exactly: not above the limit, so rounded
      {-134217714.875, 2147483646},   // t = 2147483648: clamped
      {134217741.0625, -2147483647},  // t = -2147483647 exactly
  };
  for (const Case& c : cases) EXPECT_EQ(YToRow(c.y), c.row) << c.y;
}

// Each step of the conversions is a Real48, as in the 6-byte arithmetic: in the window
// -30..30 the column and row of 0 are exactly 0 there, where doubles left about 1e-11, so
// 1/X was defined at the axis and drew a line down to the edge, and SQRT(X) lost a point.
TEST_F(Window, ColumnAndRowOfZeroAreZeroInTheSixByteArithmetic) {
  Scale = {-30, 30, -30, 30, RoundToReal48(320.0 / 60), RoundToReal48(320.0 / 60)};
  EXPECT_EQ(ColumnToX(165), 0.0);
  EXPECT_EQ(RowToY(210), 0.0);
  Scale = {-27, 18, -10, 10, RoundToReal48(320.0 / 45), 16};
  EXPECT_EQ(ColumnToX(197), 0.0);
}

// Each step is the Real48 nearest its exact value, never the double's result rounded again:
// in the window -10..20.2 column 197 is one step below 8 (the double's steps gave two), and a
// value half a pixel off lands exactly on the half, which Round takes away from zero.
TEST_F(Window, EveryStepRoundsOnceToAReal48) {
  Scale = {-10, RoundToReal48(20.2), -30, RoundToReal48(2.8), RoundToReal48(320.0 / 30), 10};
  EXPECT_EQ(ColumnToX(197), 8 - 0x1p-37);
  Scale = {-10, 10, -10, 10, 16, 16};
  EXPECT_EQ(YToRow(RoundToReal48(RoundToReal48(.3) * 1.5625)), 203);  // t = 202.5
  Scale = {-32, 32, -32, 32, 5, 5};
  EXPECT_EQ(XToColumn(RoundToReal48(.7)), 169);  // 168.5
  EXPECT_EQ(YToRow(RoundToReal48(-31.9)), 370);  // 369.5
}

TEST_F(Window, ConversionsStayDefinedForAnyLoadedScale) {
  Scale = {-1.7E38, 1.7E38, -1.7E38, 1.7E38, 1.7E38, 1.7E38};
  EXPECT_EQ(YToRow(-1.7E38), 2147483646);
  EXPECT_EQ(XToColumn(1.7E38), 2147483646);
  EXPECT_EQ(XToColumn(-1.7E38), 5);
  Scale.XScale = 0;
  EXPECT_EQ(XToColumn(3), 5);
  EXPECT_EQ(XToColumn(std::numeric_limits<double>::quiet_NaN()), 2147483646);
}

TEST_F(Window, GridCountTruncatesTowardZero) {
  struct Case { double min, max; int16_t count; };
  const Case cases[] = {
      {-10, 10, 19}, {0, 20, 19}, {-10.5, 10, 19}, {0, 1.5, 0}, {0, 1, 0}, {0, 0.5, 0},
      {10, -10, 19}, {-160, 160, 319}, {-1E30, 1E30, 32767}, {0, 0, -1},
      // Bounds as the number field stores them: a whole width counts whole, though the two
      // Real48 values lie a little less than that apart in a double.
      {RoundToReal48(-.7), RoundToReal48(2.3), 2}, {RoundToReal48(-3.3), RoundToReal48(6.7), 9},
      {RoundToReal48(.1), RoundToReal48(3.1), 2}, {RoundToReal48(-150.3), RoundToReal48(9.7), 159},
  };
  for (const Case& c : cases) EXPECT_EQ(GridCount(c.min, c.max), c.count) << c.min << ".." << c.max;
}

TEST_F(Window, DefaultGridAndAxes) {
  DrawGrid(19, 19);
  std::vector<int> grid;
  for (int x = 21; x <= 309; x += 16)
    if (x != 165) grid.push_back(x);
  EXPECT_EQ(ScreenColumnsWith(100, LightGray), grid);  // row 100 holds no horizontal line
  EXPECT_EQ(ScreenColumnsWith(100, LightBlue), (std::vector<int>{164, 165, 166}));
  std::vector<int> rows;
  for (int y = 66; y <= 354; y += 16)
    if (y != 210) rows.push_back(y);
  EXPECT_EQ(ScreenRowsWith(100, LightGray), rows);
  EXPECT_EQ(ScreenRowsWith(100, LightBlue), (std::vector<int>{209, 210, 211}));
  EXPECT_EQ(ScreenRowsWith(21, LightGray).front(), 50);
  EXPECT_EQ(ScreenRowsWith(21, LightGray).back(), 370);
  EXPECT_TRUE(NothingOutsideArea());
}

TEST_F(Window, AxesOnlyWhenZeroLiesStrictlyInside) {
  Scale = {0, 20, -10, 10, 16, 16};  // XMin is not below 0: no vertical axis
  DrawGrid(19, 19);
  EXPECT_TRUE(ScreenColumnsWith(100, LightBlue).empty());
  EXPECT_EQ(ScreenRowsWith(100, LightBlue), (std::vector<int>{209, 210, 211}));
  EXPECT_EQ(ScreenColumnsWith(100, LightGray).size(), 19u);
}

TEST_F(Window, GridCountedFromTheLeftEdge) {
  Scale = {-10.5, 10, -10, 10, 16, 16};
  DrawGrid(GridCount(Scale.XMin, Scale.XMax), 19);
  std::vector<int> blue = ScreenColumnsWith(100, LightBlue);
  EXPECT_EQ(blue, (std::vector<int>{172, 173, 174}));
  EXPECT_EQ(GetPixel(21, 100), LightGray);  // X = -9.5
}

TEST_F(Window, AxisBeyondTheShownPartIsNotDrawnBesideTheArea) {
  // Width 1.5 gives 320 pixels a unit, so the area shows -1.4 .. -0.4: X = 0 is not in it
  // and its axis would fall at column 453, on the panels.
  Scale = {-1.4, 0.1, -10, 10, 320, 16};
  DrawGrid(GridCount(Scale.XMin, Scale.XMax), 19);
  EXPECT_TRUE(ScreenColumnsWith(100, LightBlue).empty());
  EXPECT_TRUE(NothingOutsideArea());
}

TEST_F(Window, AxesAtTheAreasEdgesKeepTheirInnerLinesAndSpareTheFrame) {
  // A thick axis is three lines; those inside the area are drawn, those on the frame's
  // columns and rows are not, since the frame is never drawn again.
  struct Case { double bound, scale; std::vector<int> lines; };
  const Case cases[] = {
      {0.001, 32, {5, 6}},        // centred on the first column or row
      {1.0, 320, {324, 325}},     // on the last
      {1.002, 320, {325}},        // one beyond: its inner line stays
      {1.006, 320, {}},           // two beyond
  };
  for (const Case& c : cases) {
    ClearDevice();
    Scale = {-c.bound, 10, -10, 10, c.scale, 16};
    DrawGrid(0, 0);
    EXPECT_EQ(ScreenColumnsWith(100, LightBlue), c.lines) << "X from " << -c.bound;
    ClearDevice();
    Scale = {-10, 10, -10, c.bound, 16, c.scale};
    DrawGrid(0, 0);
    std::vector<int> rows;
    for (int line : c.lines) rows.push_back(line - GraphLeft + GraphTop);
    EXPECT_EQ(ScreenRowsWith(100, LightBlue), rows) << "Y to " << c.bound;
  }
}

TEST_F(Window, GridOfAnyLoadedWindowStaysInsideTheArea) {
  struct Case { double xMin, xMax, xScale; };
  const Case cases[] = {
      {-1E30, 1E30, 1E-30},   // 32767 grid lines asked for, all on one column
      {-160, 160, 320},       // a scale too large for the window: lines far to the right
      {-160, 160, 0.5},       // a scale below 1
      {-10, 10, -16},         // a negative scale
      {-10, 10, std::numeric_limits<double>::quiet_NaN()},
  };
  for (const Case& c : cases) {
    ClearDevice();
    Scale = {c.xMin, c.xMax, c.xMin, c.xMax, c.xScale, c.xScale};
    DrawGrid(GridCount(c.xMin, c.xMax), GridCount(c.xMin, c.xMax));
    EXPECT_TRUE(NothingOutsideArea()) << c.xMin << ".." << c.xMax << " by " << c.xScale;
  }
}

TEST(RangeTexts, IntegerTextTruncatesTowardZero) {
  struct Case { double v; const char* text; };
  const Case cases[] = {{-10, "-10"}, {10, "10"}, {-10.5, "-10"}, {0.9, "0"}, {-0.9, "0"}, {-0.0, "0"},
                        {160, "160"}, {-160, "-160"}};
  for (const Case& c : cases) EXPECT_EQ(IntegerText(c.v), c.text) << c.v;
}

TEST(RangeTexts, PixelSizeRoundsHalfUpToThreeDecimals) {
  struct Case { double v; const char* text; };
  const Case cases[] = {{1.0 / 16, "0.063"}, {1.0 / 32, "0.031"}, {1.0, "1.000"}, {1.0 / 320, "0.003"},
                        {0.0005, "0.001"}, {0.9996, "1.000"}, {12.5, "12.50"}};
  for (const Case& c : cases) EXPECT_EQ(PixelSizeText(c.v), c.text) << c.v;
}
