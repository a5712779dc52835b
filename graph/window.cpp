// The plotting window: pixel/world conversions, grid and axes, and the C and E commands.
#include <array>
#include <cmath>
#include <cstdint>

#include "buffer/buffer.h"
#include "expr/real48.h"
#include "graph/graph_internal.h"
#include "graph/scale.h"
#include "platform/graphics.h"
#include "screen/screen.h"

ScaleRecord Scale = {-10, 10, -10, 10, 16, 16};

namespace {

// The default window and the pixels per unit it gives.
inline constexpr double DefaultBound = 10;
inline constexpr double DefaultScale = 16;
inline constexpr int16_t DefaultGridCount = 19;

// Round(t) with halves away from zero, clamped to +-CoordinateClamp beyond the 32-bit
// range. Not a number (which no real value gives) counts as far below the area.
int32_t ClampedRound(double t) {
  if (std::isnan(t)) return CoordinateClamp;
  if (t > 2147483647.0) return CoordinateClamp;
  if (t < -2147483647.0) return -CoordinateClamp;
  return static_cast<int32_t>(std::round(t));
}

// Position of a line offset pixels from the area's edge at origin, or -1 when it falls
// outside the area's span (or the offset is not a number).
int LineInArea(double offset, int origin) {
  double pixels = std::round(offset);
  if (!(pixels >= 0 && pixels <= GraphSpan)) return -1;
  return origin + static_cast<int>(pixels);
}

void GridPen(int colour, int width) {
  SetColor(colour);
  SetLineStyle(SolidLn, 0, width);
}

// A thick axis offset pixels from the area's edge at origin, drawn as its three lines side
// by side, each kept to the area: one centred just beyond the area still shows its inner
// line, and none goes over the frame, which nothing draws again.
template <typename DrawAt>
void ThickAxis(double offset, int origin, DrawAt draw) {
  double centre = std::round(offset);
  if (!(centre >= -1 && centre <= GraphSpan + 1)) return;
  GridPen(LightBlue, NormWidth);
  for (int side = -1; side <= 1; ++side) {
    int pixels = static_cast<int>(centre) + side;
    if (pixels >= 0 && pixels <= GraphSpan) draw(origin + pixels);
  }
  SetLineStyle(SolidLn, 0, ThickWidth);
}

}  // namespace

// The conversions work in the 6-byte arithmetic's steps, each result the Real48 nearest to
// its exact value. There the product's rounding often cancels, so that the column of X = 0
// (or of a whole X) is exactly that X, where a double leaves a trace of 1e-11 on either side
// and 1/X or SQRT(X) changes its verdict; and a value half a pixel from a row or a column
// (y = .3X at column 190 of the default window, t = 202.5) lands on the half and goes the way
// Round takes it, not a trace to either side.
double ColumnToX(int16_t column) {
  double product = Real48Product(Scale.XMin, Scale.XScale);
  double sum = Real48Sum(column, product);
  return Real48Quotient(Real48Difference(sum, GraphLeft), Scale.XScale);
}

double RowToY(int16_t row) {
  double product = Real48Product(Scale.YMax, Scale.YScale);
  double sum = Real48Sum(product, GraphTop);
  return Real48Quotient(Real48Difference(sum, row), Scale.YScale);
}

int32_t YToRow(double y) {
  // A step beyond the Real48 range stays a double: no Real48 value's product with a scale
  // reaches the largest double, and what lies beyond the 32-bit range the clamps take.
  double offset = Real48Product(Real48Difference(Scale.YMax, y), Scale.YScale);
  return ClampedRound(Real48Sum(offset, GraphTop));
}

int32_t XToColumn(double x) {
  double offset = Real48Product(Real48Difference(x, Scale.XMin), Scale.XScale);
  return ClampedRound(Real48Sum(offset, GraphLeft));
}

int16_t GridCount(double min, double max) {
  // The width as the 6-byte arithmetic gives it, the difference rounded to a Real48: in a
  // double, bounds typed as -.7 and 2.3 lie just under 3 apart, and the truncation would
  // lose a whole unit of the window.
  double count = std::trunc(RoundToReal48(std::fabs(max - min)) - 1);
  if (std::isnan(count)) return 0;
  if (count > INT16_MAX) return INT16_MAX;
  if (count < INT16_MIN) return INT16_MIN;
  return static_cast<int16_t>(count);
}

bool SetRangeScaleNear(double scale, double min, double max, int units, double& ours) {
  double typedMin = min, typedMax = max;
  NumberFieldGives(min, units, typedMin);  // either left as it is when no text gives it
  NumberFieldGives(max, units, typedMax);
  // The counts of the width rounded to a Real48 either way: the two Real48 values around it
  // (one, when it is a Real48 itself). GridCount's own rounding is one of them.
  std::array<double, 4> widths{};
  size_t n = 0;
  for (double width : {std::fabs(max - min), std::fabs(typedMax - typedMin)}) {
    auto bits = real48::BitCast<uint64_t>(width);
    uint64_t down = bits & ~real48::DroppedMask;
    widths[n++] = real48::BitCast<double>(down);
    widths[n++] = down == bits ? width : real48::BitCast<double>(down + (real48::DroppedMask + 1));
  }
  for (double width : widths) {
    int count = GridCount(0, width);
    if (count < 0) continue;  // -1 for a width below 2^-53, which no field can type
    ours = RoundToReal48(double{GraphSpan} / (count + 1));
    if (Real48ValuesNear(scale, ours, units)) return true;
  }
  return false;
}

void DrawGrid(int16_t verticalCount, int16_t horizontalCount) {
  // Grid lines lie one unit apart from the left and top edges, so their offsets only grow:
  // the first one beyond the area ends the run, and there are at most GraphSpan of them
  // whatever window and scales a file brought.
  for (int i = 1; i <= verticalCount && i <= GraphSpan; ++i) {
    int x = LineInArea(Real48Product(i, Scale.XScale), GraphLeft);
    if (x < 0) break;
    GridPen(LightGray, NormWidth);
    Line(x, GraphTop, x, GraphBottom);
  }
  for (int i = 1; i <= horizontalCount && i <= GraphSpan; ++i) {
    int y = LineInArea(Real48Product(i, Scale.YScale), GraphTop);
    if (y < 0) break;
    GridPen(LightGray, NormWidth);
    Line(GraphLeft, y, GraphRight, y);
  }
  // The axes, drawn last over the grid. A window whose width or height is not a whole
  // number shows less than it spans, and an axis beyond what it shows is not drawn.
  if (Scale.XMin < 0 && Scale.XMax > 0) {
    ThickAxis(Real48Product(std::fabs(Scale.XMin), Scale.XScale), GraphLeft,
              [](int x) { Line(x, GraphTop, x, GraphBottom); });
  }
  if (Scale.YMin < 0 && Scale.YMax > 0) {
    ThickAxis(Real48Product(std::fabs(Scale.YMax), Scale.YScale), GraphTop,
              [](int y) { Line(GraphLeft, y, GraphRight, y); });
  }
}

void RecomputeScale() {
  int16_t nx = GridCount(Scale.XMin, Scale.XMax);
  int16_t ny = GridCount(Scale.YMin, Scale.YMax);
  Scale.XScale = RoundToReal48(double{GraphSpan} / (nx + 1));
  Scale.YScale = RoundToReal48(double{GraphSpan} / (ny + 1));
  DrawGrid(nx, ny);
}

void ClearGraph() {
  ClearGraphArea();
  DrawGrid(GridCount(Scale.XMin, Scale.XMax), GridCount(Scale.YMin, Scale.YMax));
}

void SetDefaultScale() {
  Scale.XMax = DefaultBound;
  Scale.XMin = -DefaultBound;
  Scale.YMax = DefaultBound;
  Scale.YMin = -DefaultBound;
  Scale.XScale = DefaultScale;
  Scale.YScale = DefaultScale;
  DrawGrid(DefaultGridCount, DefaultGridCount);
}

void ResetGraph() {
  ClearGraphArea();
  SetDefaultScale();
}
