// The shared state and its start values.
#include "state/state.h"

#include "platform/graphics.h"

int16_t PlotColor = 10;
bool InequalityMode = false;
uint8_t InequalityType = 0;
bool BufferOn = true;
uint8_t HatchPhase = 0;
int16_t EquationCount = 0;
uint8_t ParseError = 0;
bool EvalError = false;
int16_t InputLength = 0;

void ResetSharedState() {
  InequalityMode = false;
  HatchPhase = 0;
  BufferOn = true;
  EquationCount = 0;
  PlotColor = 10;
}

namespace {

// The colours new entries take, in the order they take them.
constexpr int16_t PlotColors[] = {LightMagenta, LightCyan, Yellow, LightGreen};
constexpr int PlotColorCount = sizeof PlotColors / sizeof PlotColors[0];

}  // namespace

int16_t NextPlotColor() {
  for (int i = 0; i < PlotColorCount; ++i)
    if (PlotColors[i] == PlotColor) return PlotColors[(i + 1) % PlotColorCount];
  return PlotColors[0];
}

bool IsPlotColor(int colour) {
  for (int16_t c : PlotColors)
    if (c == colour) return true;
  return false;
}
