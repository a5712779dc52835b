// Every window Set Range can set passes the loader: bounds typed into its five-character
// fields, the scales it computes, the record a save writes.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "buffer/buffer.h"
#include "config/config.h"
#include "graph/scale.h"
#include "screen/screen.h"
#include "state/state.h"

namespace {

double AsStored(double v) {
  Real48 r;
  EXPECT_TRUE(DoubleToReal48(v, r));
  return Real48ToDouble(r);
}

// Sets the window as Set Range does from the four field texts, then checks the record a
// save would write. False when Set Range would refuse the texts.
bool SetRangeWindowLoads(const std::string& xMin, const std::string& xMax, const std::string& yMin,
                         const std::string& yMax, ConfigCheck& check) {
  ScaleRecord typed{AsStored(NumberFieldValue(xMin)), AsStored(NumberFieldValue(xMax)),
                    AsStored(NumberFieldValue(yMin)), AsStored(NumberFieldValue(yMax)), 0, 0};
  auto refused = [](double min, double max) { return max <= min || max > 160 || min < -160; };
  if (refused(typed.XMin, typed.XMax) || refused(typed.YMin, typed.YMax)) return false;
  Scale = typed;
  RecomputeScale();
  ConfigRecord record;
  BuildConfigRecord(record);
  ConfigState state;
  check = CheckConfigRecord(record, state);
  return true;
}

}  // namespace

TEST(SetRangeWindows, EveryWindowSetRangeSetsLoads) {
  // The record a save writes holds the buffer too: an empty one, whatever ran before.
  ResetSharedState();
  ClearBuffer();
  const ScaleRecord before = Scale;
  // Edges by hand: the widest, one unit and less, the narrowest field step, widths that are
  // whole numbers only before or after rounding.
  const char* const pairs[][2] = {{"-160", "160"}, {"0", "1"},     {"0", ".0001"}, {"-.001", "0"},  {".1", ".3"},
                                  {"-.7", "2.3"},  {".3", "1.3"}, {"-10.5", "10"}, {"159.9", "160"}, {"-.333", "2.667"},
                                  {"1.1", "3.1"},  {"-160", "-159"}};
  ConfigCheck check;
  for (const auto& x : pairs)
    for (const auto& y : pairs) {
      ASSERT_TRUE(SetRangeWindowLoads(x[0], x[1], y[0], y[1], check)) << x[0] << " " << x[1];
      EXPECT_EQ(check.problem, ConfigAccepted) << x[0] << ".." << x[1] << " by " << y[0] << ".." << y[1];
    }
  // Random field texts: up to five characters, a minus, digits and a point anywhere.
  std::mt19937 random(1425);
  auto field = [&] {
    std::string text = random() % 2 ? "-" : "";
    size_t length = 1 + random() % (5 - text.size());
    size_t point = random() % (length + 1);
    for (size_t i = 0; i < length; ++i) text += i == point ? '.' : static_cast<char>('0' + random() % 10);
    return text;
  };
  int tried = 0;
  while (tried < 5000) {
    std::string a = field(), b = field(), c = field(), d = field();
    if (!SetRangeWindowLoads(a, b, c, d, check)) continue;
    ++tried;
    ASSERT_EQ(check.problem, ConfigAccepted) << a << ".." << b << " by " << c << ".." << d;
  }
  Scale = before;
}
