// The shared state and its start values.
#include "state/state.h"

#include "platform/graphics.h"

namespace {

// The colours new entries take, in the order they take them.
constexpr int16_t PlotColors[] = {LightMagenta, LightCyan, Yellow, LightGreen};
constexpr int PlotColorCount = sizeof PlotColors / sizeof PlotColors[0];
inline constexpr int16_t StartPlotColor = LightGreen;  // so that the first curve is LightMagenta

}  // namespace

int16_t PlotColor = StartPlotColor;
bool InequalityMode = false;
uint8_t InequalityType = 0;
bool BufferOn = true;
uint8_t HatchPhase = 0;
int16_t EquationCount = 0;
bool EvalError = false;

void ResetSharedState() {
  InequalityMode = false;
  HatchPhase = 0;
  BufferOn = true;
  EquationCount = 0;
  PlotColor = StartPlotColor;
}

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
