// SIN, COS, ARCTAN and the functions built on them next to Real48 rounding boundaries, where
// the last bit of a library's sin, cos or atan decides the Real48: every build gives the
// Real48 nearest the true value there, in the functions, the evaluator and the batch alike.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "expr/real48.h"
#include "expr/tokens.h"
#include "state/state.h"
#include "tests/expr_helpers.h"

namespace {

struct TrigCase {
  const char* function;  // as typed, without "("
  double argument;       // a Real48
  double expected;       // the Real48 nearest the true value (tools/trig_cases.py, mpmath)
};

const TrigCase Cases[] = {
#include "tests/expr_trig_cases.inc"
};

struct NamedFunction {
  const char* name;
  double (*function)(double);
};
const NamedFunction Functions[] = {
    {"SIN", Sine},     {"COS", Cosine},      {"TAN", Tangent},       {"COT", Cotangent},   {"SEC", Secant},
    {"CSC", Cosecant}, {"ARCSIN", ArcSine},  {"ARCCOS", ArcCosine}, {"ARCTAN", ArcTangent},
};

double (*FunctionNamed(const std::string& name))(double) {
  for (const NamedFunction& f : Functions)
    if (name == f.name) return f.function;
  return nullptr;
}

std::string Describe(const TrigCase& c) {
  char text[96];
  std::snprintf(text, sizeof text, "%s(%a)", c.function, c.argument);
  return text;
}

}  // namespace

TEST(TrigNearBoundaries, EachFunctionGivesTheNearestReal48) {
  for (const TrigCase& c : Cases) {
    auto function = FunctionNamed(c.function);
    ASSERT_NE(function, nullptr) << c.function;
    EvalError = false;
    double rounded = 0;
    ASSERT_TRUE(real48::Round(function(c.argument), rounded) && !EvalError) << Describe(c);
    EXPECT_EQ(rounded, c.expected) << Describe(c) << " gave " << std::hexfloat << rounded;
  }
}

TEST(TrigNearBoundaries, TheEvaluatorAndTheBatchGiveTheSame) {
  for (const NamedFunction& f : Functions) {
    std::vector<double> xs;
    std::string line = std::string(f.name) + "(X)";
    for (const TrigCase& c : Cases) {
      if (line != std::string(c.function) + "(X)") continue;
      xs.push_back(c.argument);
      auto value = ValueAt(line, c.argument);
      ASSERT_TRUE(value.has_value()) << Describe(c);
      EXPECT_EQ(*value, c.expected) << Describe(c) << " in the evaluator";
    }
    ASSERT_FALSE(xs.empty()) << line;
    std::string detail;
    EXPECT_TRUE(BatchAgreesWithReduction(TypeLine(line), xs.data(), static_cast<int>(xs.size()), detail)) << detail;
  }
}

TEST(TrigNearBoundaries, NearBoundaryFindsEveryEdgeOfTheRounding) {
  constexpr double unit = 0x1p-52;  // a double's unit at 1
  constexpr double largest = 0x1.fffffffffep126;
  struct Case {
    double value, margin;
    bool near;
  };
  const Case cases[] = {
      {1 + 0x1p-40, 0, true},                    // a midpoint itself
      {1 + 0x1p-40 - 4 * unit, 3 * unit, false},  // four units below it
      {1 + 0x1p-40 - 4 * unit, 5 * unit, true},
      {-(1 + 0x1p-40 + 4 * unit), 5 * unit, true},  // either sign
      {1 + 0x1p-39, 100 * unit, false},             // a Real48 itself, far from both midpoints
      {1 - 0x1p-41 + unit / 2, unit, true},         // the midpoint below a power of two
      {1 - 0x1p-41 + 4 * unit / 2, unit, false},
      {1, 0x1p-42, false},                          // the power of two itself
      {0x1p-128, 0x1p-180, true},                   // the smallest: below it values become 0
      {0x1p-128 * (1 + 0x1p-20), 0x1p-180, false},
      {0x1p-128 * (1 - 0x1p-20), 0x1p-180, false},  // becomes 0, and so does all near it
      {0, 0, false},
      {largest, 0x1p60, true},                      // above it no value is held
      {largest * (1 - 0x1p-40), 0x1p60, false},     // the Real48 below it
  };
  for (const Case& c : cases)
    EXPECT_EQ(real48::NearBoundary(c.value, c.margin), c.near) << std::hexfloat << c.value << " within " << c.margin;
}

TEST(TrigNearBoundaries, NearBoundaryInUnitsIsNearBoundaryWithThatMargin) {
  // Values whose dropped bits lie about the midpoint, the binades' edges and the range's ends.
  std::mt19937_64 random(7);
  for (int i = 0; i < 200000; ++i) {
    int exponent = static_cast<int>(random() % 260) - 130;
    if (i % 4 == 0) exponent = (i % 8 == 0 ? -129 : 125) + static_cast<int>(random() % 4);
    uint64_t fraction = random() & ((uint64_t{1} << 52) - 1);
    switch (i % 3) {
      case 0: fraction = (fraction & ~uint64_t{0x1FFF}) | (0x1000 + random() % 81 - 40); break;
      case 1: fraction = random() % 64; break;                                   // just above a power of two
      default: fraction = ((uint64_t{1} << 52) - 1) - random() % 64; break;      // just below one
    }
    double value = std::ldexp(1.0 + std::ldexp(static_cast<double>(fraction), -52), exponent);
    if (random() % 2 != 0) value = -value;
    int units = 1 + static_cast<int>(random() % 40);
    double unit = std::ldexp(1.0, std::ilogb(value) - 52);
    ASSERT_EQ(real48::NearBoundaryInUnits(value, units), real48::NearBoundary(value, units * unit))
        << std::hexfloat << value << " within " << units << " units";
  }
  EXPECT_FALSE(real48::NearBoundaryInUnits(0.0, 32));
}
