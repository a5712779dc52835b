// The system solver: every second column of the area keeps one
// interval of rows that may still solve the system, and each inequality narrows it.
#include <algorithm>
#include <string>

#include "buffer/buffer.h"
#include "graph/graph_internal.h"
#include "graph/scale.h"
#include "platform/graphics.h"
#include "screen/screen.h"
#include "state/state.h"

namespace {

// Entry k (1..IntervalCount) of the store, for the column 2k + 3.
std::optional<ColumnInterval>& Entry(IntervalStore& store, int k) { return store.Entries[k - 1]; }
int EntryColumn(int k) { return 2 * k + 3; }
// The entry index of a screen column, truncated toward zero; may lie outside 1..161.
int EntryOfColumn(int32_t column) { return (column - 3) / 2; }

// The smallest present index, or 1 when none is present.
int FirstLiveInterval(const IntervalStore& store) {
  for (int k = 1; k <= IntervalCount; ++k)
    if (store.Entries[k - 1]) return k;
  return 1;
}

// The largest present index, or IntervalCount when none is present.
int LastLiveInterval(const IntervalStore& store) {
  for (int k = IntervalCount; k >= 1; --k)
    if (store.Entries[k - 1]) return k;
  return IntervalCount;
}

// Deletes the entries from..to (inclusive), kept to the store's own indices.
void DeleteEntries(IntervalStore& store, int from, int to) {
  for (int k = std::max(from, 1); k <= std::min(to, IntervalCount); ++k) Entry(store, k).reset();
}

// X >= x0 (type 0) or X <= x0 (type 1). Returns false when no solution is left.
bool ApplyVerticalLine(IntervalStore& store, double x0, uint8_t type) {
  if (Scale.XMin < x0 && x0 < Scale.XMax) DrawVerticalLine(x0);
  if (x0 < Scale.XMin) return type == 0;
  if (x0 > Scale.XMax) return type != 0;
  int j = EntryOfColumn(XToColumn(x0));
  int first = FirstLiveInterval(store), last = LastLiveInterval(store);
  if (first < j && j < last) {
    if (type == 0) DeleteEntries(store, first, j);
    else DeleteEntries(store, j, last);
    return true;
  }
  if (first > j && type != 0) return false;
  if (last < j && type == 0) return false;
  return true;
}

// Narrows the entry of one traced column of y >= f (type 0) or y <= f (type 1).
void NarrowEntry(std::optional<ColumnInterval>& entry, const TracePoint& point, uint8_t type) {
  if (!entry) return;
  if (!point.Defined) {
    entry.reset();
    return;
  }
  bool keepAbove = type == 0;  // rows on or above the curve
  if (point.Inside) {
    auto row = static_cast<int16_t>(point.Row);
    if (row < entry->Top) {
      if (keepAbove) entry.reset();
    } else if (row > entry->Bottom) {
      if (!keepAbove) entry.reset();
    } else if (keepAbove) {
      entry->Bottom = row;
    } else {
      entry->Top = row;
    }
    return;
  }
  if (point.AfterUndefined) return;
  bool curveBelow = point.Row >= GraphBottom;
  if (curveBelow != keepAbove) entry.reset();
}

// Traces the boundary of a stored function inequality and narrows the store with it.
// Returns false when no entry is left.
bool ApplyCurve(IntervalStore& store, const TokenList& list, uint8_t type) {
  TraceRecord trace;
  StartTrace(trace, list);
  for (int column = GraphLeft; column <= GraphRight; ++column) {
    TracePoint point = TraceColumn(trace, static_cast<int16_t>(column));
    if (column % 2 == 1) NarrowEntry(Entry(store, EntryOfColumn(column)), point, type);
  }
  return std::any_of(store.Entries.begin(), store.Entries.end(), [](const auto& e) { return e.has_value(); });
}

// Occupied slots, held to the buffer's size.
int StoredCount() { return std::clamp<int>(EquationCount, 0, BufferSlots); }

}  // namespace

bool SolveSystem(IntervalStore& store) {
  ClearGraph();
  store.Entries.fill(ColumnInterval{GraphTop, GraphBottom});
  bool failed = false;
  SetLineStyle(SolidLn, 0, NormWidth);
  SetTextStyle(DefaultFont, HorizDir, 1);
  for (int i = 1; i <= StoredCount() && !failed; ++i) {
    const EquationSlot& slot = EquationBuffer[i - 1];
    DrawText(MessageX, MessageLine1, Cyan, "Graphing and marking boundaries for");
    DrawText(298, MessageLine1, LightRed, "Equation #" + std::to_string(i) + ".");
    SetColor(slot.Colour);
    uint8_t type = SlotInequalityType(slot);
    if (SlotIsVertical(slot)) {
      failed = !ApplyVerticalLine(store, SlotX(slot), type);
    } else {
      TokenList list;
      SlotTokens(slot, list);
      failed = !ApplyCurve(store, list, type);
    }
    ClearMessageArea();
  }
  return !failed;
}

void FillSolution(const IntervalStore& store) {
  SetColor(LightRed);
  for (int k = FirstLiveInterval(store); k <= IntervalCount; ++k) {
    const std::optional<ColumnInterval>& entry = store.Entries[k - 1];
    if (entry) Line(EntryColumn(k), entry->Top, EntryColumn(k), entry->Bottom);
  }
}
