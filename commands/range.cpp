// The R command: the window and the size of one pixel shown, and new ranges read and checked.
#include <cmath>
#include <cstdio>
#include <string>

#include "commands/commands.h"
#include "expr/real48.h"
#include "graph/scale.h"
#include "platform/graphics.h"
#include "screen/screen.h"

namespace {

inline constexpr size_t PixelSizeWidth = 5;  // characters of a pixel-size text

// One axis of the dialog: where it stands in the message area and what it says.
struct RangeAxis {
  int left, right;        // the half of the message area it uses
  int fieldX;             // where its numbers are typed
  const char* heading;    // the allowed interval
  const char* minPrompt;
  const char* maxPrompt;
};

constexpr RangeAxis XAxis = {10, 305, 199, "Max Domain = [-160,160]", "Enter the X minimum:", "Enter the X maximum:"};
constexpr RangeAxis YAxis = {305, 623, 494, "Max Range = [-160,160]", "Enter the Y minimum:", "Enter the Y maximum:"};

// Asks for one axis's bounds until they are acceptable; each value is stored as soon as it
// is typed, so a refused pair stays in place until an accepted one replaces it.
void EnterAxis(const RangeAxis& axis, double& min, double& max) {
  for (;;) {
    DrawText(axis.left, MessageLine1, Cyan, axis.heading);
    DrawText(axis.left, MessageLine2, LightGray, axis.minPrompt);
    ReadNumber(axis.fieldX, MessageLine2, min);
    min = RoundToReal48(min);
    DrawText(axis.left, MessageLine3, LightGray, axis.maxPrompt);
    ReadNumber(axis.fieldX, MessageLine3, max);
    max = RoundToReal48(max);
    const char* error = nullptr;
    if (max <= min) error = "Scale Error: Minimum cannot be bigger than Maximum!";
    else if (max > WindowBoundLimit || min < -WindowBoundLimit) error = "Scale Error: Values picked are to large!!!";
    if (error == nullptr) return;
    ShowScaleError(error);
    SetFillStyle(SolidFill, Black);
    Bar(axis.left, 423, axis.right, 475);
  }
}

// A window bound as its text reads it: one that came from another writer's file a few steps
// of the last place below a whole number still shows that number.
double TypedBound(double v) {
  double typed = 0;
  return NumberFieldGives(v, ForeignRoundingUnits, typed) ? typed : v;
}

// The window as this program holds it for the same texts: one loaded from another writer's
// file, a few steps off, then shows the bounds and pixel sizes ours shows. Any window this
// program set is its own.
ScaleRecord ShownWindow(const ScaleRecord& w) {
  ScaleRecord shown = {TypedBound(w.XMin), TypedBound(w.XMax), TypedBound(w.YMin), TypedBound(w.YMax), w.XScale, w.YScale};
  double ours = 0;
  if (SetRangeScaleNear(w.XScale, w.XMin, w.XMax, ForeignRoundingUnits, ours)) shown.XScale = ours;
  if (SetRangeScaleNear(w.YScale, w.YMin, w.YMax, ForeignRoundingUnits, ours)) shown.YScale = ours;
  return shown;
}

}  // namespace

std::string IntegerText(double v) {
  char text[400];  // room for the digits of any double
  std::snprintf(text, sizeof text, "%.0f", std::trunc(v) + 0.0);  // + 0.0 turns -0 into 0
  return text;
}

std::string PixelSizeText(double v) {
  char text[400];
  std::snprintf(text, sizeof text, "%.3f", std::floor(v * 1000 + 0.5) / 1000);
  return std::string(text).substr(0, PixelSizeWidth);
}

void SetRangeCommand() {
  DrawText(MessageX, MessageLine1, LightGray, "X Minimum:");
  DrawText(MessageX, MessageLine2, LightGray, "X Maximum:");
  DrawText(MessageX, MessageLine3, LightGray, "\x7F" "x: ");
  DrawText(160, MessageLine1, LightGray, "Y Minimum:");
  DrawText(160, MessageLine2, LightGray, "Y Maximum:");
  DrawText(160, MessageLine3, LightGray, "\x7F" "y:");
  DrawText(310, MessageLine1, LightGray, "Change current values? (Y/N)");
  // The pixel sizes by the conversions themselves, on the window as shown for a moment.
  const ScaleRecord held = Scale;
  Scale = ShownWindow(held);
  const ScaleRecord shown = Scale;
  double dx = std::fabs(Real48Difference(ColumnToX(201), ColumnToX(200)));
  double dy = std::fabs(Real48Difference(RowToY(201), RowToY(200)));
  Scale = held;
  DrawText(95, MessageLine1, LightBlue, IntegerText(shown.XMin));
  DrawText(95, MessageLine2, LightBlue, IntegerText(shown.XMax));
  DrawText(95, MessageLine3, LightBlue, PixelSizeText(dx));
  DrawText(245, MessageLine1, LightBlue, IntegerText(shown.YMin));
  DrawText(245, MessageLine2, LightBlue, IntegerText(shown.YMax));
  DrawText(245, MessageLine3, LightBlue, PixelSizeText(dy));
  char key = ReadAllowedKey("YN");
  ClearMessageArea();
  if (key == 'Y') EnterRange();
}

void EnterRange() {
  SetTextStyle(DefaultFont, HorizDir, 1);
  EnterAxis(XAxis, Scale.XMin, Scale.XMax);
  EnterAxis(YAxis, Scale.YMin, Scale.YMax);
  ClearMessageArea();
  ClearGraphArea();
  RecomputeScale();
}

void ShowScaleError(const char* message) {
  SetColor(Red);
  Beep();
  OutTextXY(60, 388, message);
  OutTextXY(60, 398, AnyKeyPrompt);
  ReadAnyKey();
  ClearInputText();
  SetColor(LightGray);
}
