// libFuzzer target: any 0 to 6000 bytes as a configuration file through the loader's check.
// A refused file must change nothing; an accepted one must be a state the rest of the
// program takes (panel, grid, plotters, evaluator) and must save back as it was read.
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "buffer/buffer.h"
#include "config/config.h"
#include "graph/scale.h"
#include "state/state.h"

namespace {

inline constexpr size_t MaxInput = 6000;  // bytes looked at: a record and then some
inline constexpr size_t CountOffset = 4928;  // where EquationCount and the window start

void Require(bool holds) {
  if (!holds) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > MaxInput) return 0;
  static ConfigState state;  // a record's worth; kept off the stack
  static EquationSlot before[BufferSlots];
  std::memcpy(before, EquationBuffer, sizeof before);
  const int16_t countBefore = EquationCount;

  ConfigCheck check = CheckConfigBytes(data, size, state);
  Require(std::memcmp(before, EquationBuffer, sizeof before) == 0 && EquationCount == countBefore);
  if (check.problem != ConfigAccepted) {
    Require(check.problem != ConfigBadEntry || (check.detail >= 1 && check.detail <= BufferSlots));
    Require(size >= ConfigRecordSize || check.problem == ConfigTooShort);
    return 0;
  }
  Require(size >= ConfigRecordSize);
  InstallConfigState(state);

  Require(EquationCount >= 0 && EquationCount <= BufferSlots);
  for (int k = EquationCount + 1; k <= BufferSlots; ++k) Require(SlotHasEmptyContent(BufferSlot(k)));
  Require(Scale.XScale >= MinWindowScale && Scale.XScale <= MaxWindowScale);
  Require(Scale.YScale >= MinWindowScale && Scale.YScale <= MaxWindowScale);

  // What a load draws, then what W would draw for every entry.
  ClearGraph();
  DrawEquationList();
  for (int k = 1; k <= EquationCount; ++k) {
    const EquationSlot& slot = BufferSlot(k);
    PlotColor = slot.Colour;
    InequalityType = SlotIsInequality(slot) ? SlotInequalityType(slot) : 0;
    InequalityMode = SlotIsInequality(slot);
    if (SlotIsVertical(slot)) {
      PlotVerticalLine(SlotX(slot));
    } else {
      TokenList list;
      SlotTokens(slot, list);
      if (SlotIsInequality(slot)) PlotInequality(list); else PlotFunction(list);
    }
    InequalityMode = false;
  }

  // Saving gives back the count, the window and every occupied slot byte for byte, and
  // the saved record is accepted again.
  static ConfigRecord again;
  BuildConfigRecord(again);
  Require(std::memcmp(again.Count, data + CountOffset, ConfigRecordSize - CountOffset) == 0);
  for (int k = 1; k <= EquationCount; ++k)
    Require(std::memcmp(&again.Slots[k - 1], data + sizeof(EquationSlot) * (k - 1), sizeof(EquationSlot)) == 0);
  static ConfigState reread;
  Require(CheckConfigRecord(again, reread).problem == ConfigAccepted);
  return 0;
}
