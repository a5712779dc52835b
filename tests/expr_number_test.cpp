// The number functions: powers, fraction powers, each function's domain and constants.
#include <gtest/gtest.h>

#include <cmath>

#include "expr/tokens.h"
#include "state/state.h"
#include "tests/expr_helpers.h"

namespace {

// Calls RealPower, FractionPower and ApplyFunction directly on doubles, then checks some functions
// again through typed lines, where the result must also fit a Real48. The functions report failure
// through the global EvalError, so the direct calls go through Checked, which turns that flag into
// NaN, and ExpectResult compares the outcome with the table. NaN in a table therefore means that
// the call must fail.
constexpr double kFails = NAN;

// Calls f with EvalError cleared; the value, or NaN when it set EvalError.
template <typename F>
double Checked(F f) {
  // The evaluator leaves a set flag standing, so without this reset one failing case would make
  // the following ones look failed too.
  EvalError = false;
  double value = f();
  return EvalError ? NAN : value;
}

// NaN equals nothing, itself included, so an expected failure needs its own branch. The tolerance
// is relative, so an expected 0 must be met exactly.
void ExpectResult(double got, double expected, const std::string& what) {
  if (std::isnan(expected)) {
    EXPECT_TRUE(std::isnan(got)) << what << " gave " << got;
  } else {
    EXPECT_NEAR(got, expected, std::fabs(expected) * 1e-12) << what;
  }
}

}  // namespace

// For a negative base the sign follows the whole part of the exponent, cut toward zero: -1 to the
// 2.5 has whole part 2, even, and gives 1, while -1 to the -3.7 has -3, odd, and gives -1. A zero
// base fails for a zero or negative exponent.
TEST(NumberFunctions, RealPower) {
  struct Case { double a, b, value; };
  const Case cases[] = {
      {-2, 3, -8},   {-2, -1, -0.5},  {-2, 2, 4},    {0, 2, 0},      {0, 0, kFails},  {0, -1, kFails},
      {2, 0.5, 1.4142135623730951},   {2, 10, 1024}, {1, 1e30, 1},   {-1, 1e30, 1},   // too large for a units digit: even
      {-1, 2.5, 1}, {-1, -3.7, -1},  {-1, 0.5, 1},  {10, -2, 0.01}, {-3, 0, 1},
      // Small whole exponents are multiplied out, larger ones go through e^(b ln a).
      {3, 8, 6561},  {3, 9, 19683},   {-3, 7, -2187}, {2, -8, 1.0 / 256}, {-2, -9, -1.0 / 512},
      {1e38, 8, 1e304}, {1e-38, -8, 1e304},  // still within double range, for the range rule to judge
  };
  for (const Case& c : cases)
    ExpectResult(Checked([&] { return RealPower(c.a, c.b); }), c.value,
                 "RealPower(" + std::to_string(c.a) + ", " + std::to_string(c.b) + ")");
}

// Computes base^(n/m). A negative base needs an odd whole part of m, and the result is negative
// when the whole part of n is odd: -8 with 2/3 gives 4, with 1/3 gives -2. With m = 0.5 the whole
// part is 0, even, so -16 fails while 16 gives 16^2 = 256.
TEST(NumberFunctions, FractionPower) {
  struct Case { double base, n, m, value; };
  const Case cases[] = {
      {-8, 1, 3, -2},  {-8, 2, 3, 4},  {-8, -1, 3, -0.5}, {8, 1, 3, 2},     {-4, 1, 2, kFails},
      {4, 1, 0, kFails}, {-4, 1, 0, kFails}, {0, -1, 3, kFails}, {0, 1, 3, 0}, {4, 1, 2, 2},
      {-8, 1, 3.5, -std::pow(8, 1 / 3.5)},  // whole part of m is 3: odd
      {-8, 1.5, 3, -std::pow(8, 0.5)},                     // whole part of n is 1: odd
      {-32, 1, 5, -2}, {16, 1, 0.5, 256}, {-16, 1, 0.5, kFails},
  };
  for (const Case& c : cases)
    ExpectResult(Checked([&] { return FractionPower(c.base, c.n, c.m); }), c.value,
                 "FractionPower(" + std::to_string(c.base) + ", " + std::to_string(c.n) + ", " + std::to_string(c.m) + ")");
}

TEST(NumberFunctions, FunctionsAndTheirDomains) {
  const double halfPiTyped = Real48ToDouble(Bytes48(0x81, 0x92, 0xA2, 0xDA, 0x0F, 0x49));
  const double piTyped = Real48ToDouble(Bytes48(0x82, 0x92, 0xA2, 0xDA, 0x0F, 0x49));
  // This half of pi differs from halfPiTyped in one byte. ARCCOS(0) yields this one, but
  // ARCCOS(-1) yields piTyped, so the latter is not exactly twice the former.
  const double halfPi = Real48ToDouble(Bytes48(0x81, 0x21, 0xA2, 0xDA, 0x0F, 0x49));
  struct Case { uint8_t code; double v, value; };
  // The domain limits are tested both on the edge and just past it, as with 1 and 1.0000001. An
  // opening parenthesis counts as a function that returns its operand unchanged.
  const Case cases[] = {
      {tkSqrt, 4, 2},  {tkSqrt, 0, 0},  {tkSqrt, -0.0001, kFails},
      {tkLog, 1000, 3}, {tkLog, 0, kFails}, {tkLog, -1, kFails},
      {tkLn, 1, 0},    {tkLn, -1, kFails}, {tkLn, 0, kFails},
      {tkExp, 0, 1},   {tkExp, 1, M_E},
      {tkSin, 0, 0},   {tkCos, 0, 1},   {tkTan, 1, std::tan(1.0)}, {tkCot, 1, 1 / std::tan(1.0)},
      {tkCot, 0, kFails}, {tkCsc, 0, kFails}, {tkSec, 0, 1}, {tkTan, 0, 0}, {tkCsc, 1, 1 / std::sin(1.0)},
      {tkArcSin, 1, halfPiTyped}, {tkArcSin, -1, -halfPiTyped}, {tkArcSin, 0.5, M_PI / 6},
      {tkArcSin, 1.0000001, kFails}, {tkArcSin, -1.0000001, kFails},
      {tkArcCos, 1, 0}, {tkArcCos, -1, piTyped}, {tkArcCos, 0, halfPi}, {tkArcCos, 0.5, halfPi - M_PI / 6},
      {tkArcCos, 2, kFails},
      {tkArcTan, 1, M_PI / 4}, {tkAbs, -3, 3}, {tkAbs, 3, 3}, {tkLeftParen, -7.5, -7.5},
  };
  for (const Case& c : cases)
    ExpectResult(Checked([&] { return ApplyFunction(c.code, c.v); }), c.value,
                 std::string(TokenDisplayText(c.code)) + std::to_string(c.v));
  // The ends of the ARCSIN and ARCCOS domains are the typed constants exactly.
  EXPECT_EQ(Checked([] { return ApplyFunction(tkArcSin, 1); }), halfPiTyped);
  EXPECT_EQ(Checked([] { return ApplyFunction(tkArcCos, -1); }), piTyped);
}

TEST(NumberFunctions, ThroughTypedLines) {
  struct Case { const char* line; const char* text; };
  // EXP(88) still fits a Real48, EXP(89) is past its largest value and so undefined, and EXP(-100)
  // is too small and becomes 0.
  const Case cases[] = {
      {"ARCSIN(1)", "1.570796327"}, {"ARCSIN(-1)", "-1.570796327"}, {"ARCCOS(1)", "0"},
      {"ARCCOS(-1)", "3.141592654"}, {"ARCCOS(0)", "1.57079632679"}, {"LOG(1000)", "3"},
      {"EXP(89)", "undefined"}, {"EXP(-100)", "0"}, {"EXP(88)", "1.65163625499e+38"},
      {"SQRT(-0.0001)", "undefined"}, {"SQRT(0)", "0"}, {"LOG(0)", "undefined"}, {"LN(-1)", "undefined"},
  };
  for (const Case& c : cases) {
    // ValueAt returns nothing for a rejected line as well as for an undefined point, so the
    // verdict is checked first to keep a parse error from passing as "undefined".
    ASSERT_EQ(Verdict(c.line), 0) << c.line;
    std::optional<double> value = ValueAt(c.line, 0);
    char text[32] = "undefined";
    if (value) std::snprintf(text, sizeof text, "%.12g", *value);
    EXPECT_STREQ(text, c.text) << c.line;
  }
}
