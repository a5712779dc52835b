// The solver's column-interval store with vertical inequalities at and beyond its ends.
#include <gtest/gtest.h>

#include <cstring>

#include "buffer/buffer.h"
#include "graph/scale.h"
#include "platform/graphics.h"
#include "state/state.h"

namespace {

// X >= x (type 0) or X <= x (type 1), stored in slot n (1..7) as the buffer lays it out.
void StoreVertical(int n, uint8_t type, double x) {
  EquationSlot& slot = EquationBuffer[n - 1];
  slot.Colour = LightMagenta;
  slot.Vertical = 1;
  slot.Inequality = 1;
  slot.Variant[0] = type;
  Real48 value;
  ASSERT_TRUE(DoubleToReal48(x, value));
  std::memcpy(slot.Variant + 1, value.Bytes, sizeof value.Bytes);
}

struct Line { uint8_t type; double x; };

// Solves the system of vertical inequalities lines in window; the present entries' indices
// come back in present.
bool SolveVerticals(const ScaleRecord& window, std::initializer_list<Line> lines, std::vector<int>& present) {
  Scale = window;
  int n = 0;
  for (const Line& line : lines) StoreVertical(++n, line.type, line.x);
  EquationCount = static_cast<int16_t>(n);
  IntervalStore store;
  bool solved = SolveSystem(store);
  present.clear();
  for (int k = 1; k <= IntervalCount; ++k)
    if (store.Entries[k - 1]) present.push_back(k);
  return solved;
}

std::vector<int> Range(int first, int last) {
  std::vector<int> v;
  for (int k = first; k <= last; ++k) v.push_back(k);
  return v;
}

class Store : public testing::Test {
 protected:
  void TearDown() override {
    Scale = {-10, 10, -10, 10, 16, 16};
    std::memset(EquationBuffer, 0, sizeof EquationBuffer);
    EquationCount = 0;
  }
};

const ScaleRecord kDefault = {-10, 10, -10, 10, 16, 16};
// The area shows -10.5 .. 9.5; X = 9.9 lies in the window but at column 331, entry 164.
const ScaleRecord kWide = {-10.5, 10, -10, 10, 16, 16};

}  // namespace

TEST_F(Store, LinesAtTheWindowEdgesKeepEverything) {
  std::vector<int> present;
  EXPECT_TRUE(SolveVerticals(kDefault, {{0, -10}, {1, 10}}, present));
  EXPECT_EQ(present, Range(1, 161));
}

TEST_F(Store, TheLinesOwnColumnIsDeleted) {
  std::vector<int> present;
  EXPECT_TRUE(SolveVerticals(kDefault, {{0, -2}, {1, 3}}, present));
  EXPECT_EQ(present, Range(66, 104));
}

TEST_F(Store, ALineBeyondTheLastEntryIsHandledWithinTheStore) {
  std::vector<int> present;
  EXPECT_TRUE(SolveVerticals(kWide, {{1, 9.9}, {0, -5}}, present));  // X <= 9.9 keeps all it sees
  EXPECT_EQ(present, Range(46, 161));  // X >= -5 is column 93
  EXPECT_FALSE(SolveVerticals(kWide, {{0, -5}, {0, 9.9}}, present));  // X >= 9.9: nothing it sees
}

TEST_F(Store, ALineBeyondTheShownPartIsNotDrawnBesideTheArea) {
  std::vector<int> present;
  ClearDevice();
  SolveVerticals(kWide, {{1, 9.9}, {0, -5}}, present);
  for (int y = GraphTop; y <= GraphBottom; ++y) EXPECT_EQ(GetPixel(331, y), Black) << y;
}
