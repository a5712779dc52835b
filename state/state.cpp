// The shared state and its start values.
#include "state/state.h"

#include "platform/graphics.h"

namespace {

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
  switch (PlotColor) {
    case LightMagenta: return LightCyan;
    case LightCyan: return Yellow;
    case Yellow: return LightGreen;
    default: return LightMagenta;
  }
}
