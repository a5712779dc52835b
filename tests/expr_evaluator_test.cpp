// The evaluator: values and undefined points of typed lines, the order of reduction, the
// folding of unary minus, fraction exponents, the three decided readings, damaged lists.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <optional>

#include "expr/tokens.h"
#include "state/state.h"
#include "tests/expr_helpers.h"

namespace {

constexpr double kUndefined = NAN;  // marks an expected undefined point in the tables

struct ValueCase {
  const char* line;
  double x;
  double value;  // kUndefined: EvalError expected
};

// Values are compared to the precision of the format (39 fraction bits, about 12 digits).
void ExpectValues(const ValueCase* cases, size_t count) {
  for (size_t i = 0; i < count; ++i) {
    const ValueCase& c = cases[i];
    ASSERT_EQ(Verdict(c.line), 0) << c.line;
    std::optional<double> value = ValueAt(c.line, c.x);
    if (std::isnan(c.value)) {
      EXPECT_FALSE(value.has_value()) << c.line << " at " << c.x << " gave " << value.value_or(0);
    } else {
      ASSERT_TRUE(value.has_value()) << c.line << " at " << c.x;
      EXPECT_NEAR(*value, c.value, std::fabs(c.value) * 4e-12 + 1e-300) << c.line << " at " << c.x;
    }
  }
}

}  // namespace

TEST(Evaluator, OrderOfOperations) {
  const ValueCase cases[] = {
      {"2X^2-SIN(X)", 0, 0},          {"2X^2-SIN(X)", 1, 2 - std::sin(1.0)},
      {"2^3^2", 0, 64},               {"8-2-1", 0, 5},
      {"8/2/2", 0, 2},                {"2+3*4", 0, 14},
      {"2*3^2", 0, 18},               {"X^-2", 2, 0.25},
      {"(X^2)^2", 2, 16},             {"((X+1))^2", 1, 4},
      {"5", 7, 5},                    {"X", -3.5, -3.5},
      {"2X3", 2, 12},                 {"1+2*3^2*2-1", 0, 36},
      {"2PIX", 1, 2 * 3.14159265358}, {"X(X+1)(X-1)", 3, 24},
      {"(1/3)*3", 0, 1},
  };
  ExpectValues(cases, std::size(cases));
}

TEST(Evaluator, UnaryMinusFoldsAtTheFirstMomentItsOperandIsOneNumber) {
  const ValueCase cases[] = {
      {"-X^2", 3, -9},        {"(-X)^2", 3, 9},      {"-(X)^2", 3, -9},     {"-X^2^2", 2, 16},
      {"-2^2", 0, -4},        {"-22^2", 0, 484},     {"X-2^2", 5, 1},       {"X*-2^2", 5, -20},
      {"-ABS(X)", -3, -3},    {"ABS(-X)", 3, 3},     {"-SIN(X)", 1, -std::sin(1.0)},
      {"-X", 2, -2},          {"X--X", 2, 4},        {"-PI^2", 0, 3.14159265358 * 3.14159265358},
      {"-X^(1/3)", 8, -2},    {"-X^(1/3)", -8, 2},   {"X*-X", 3, -9},       {"-(X+1)", 1, -2},
      {"X^-X", 2, 0.25},      {"-X-X", 1, -2},
  };
  ExpectValues(cases, std::size(cases));
}

TEST(Evaluator, FractionExponents) {
  const ValueCase cases[] = {
      {"X^(1/3)", -8, -2},              {"X^(2/3)", -8, 4},
      {"X^(1/2)", -4, kUndefined},      {"X^(1/2)", 4, 2},
      {"X^(X/2+1)", 2, 4},              // an ordinary group: it does not close after the 2
      {"X^(1/3)+SIN(X)", -8, -2 + std::sin(-8.0)},
      {"SIN(X)+X^(1/3)", -8, kUndefined},  // reduced as a group while SIN( still stands
      {"X^(X/2)", 8, 4096},             // X written in makes a fraction exponent: 8^(8/2)
      {"X^(X/2)", -8, kUndefined},      // (-8)^(-8/2): the denominator 2 is even
      {"X^(X/3)", -3, -1.0 / 3},        // (-3)^(-3/3): odd denominator, odd numerator
      {"X^((1)/3)", -8, -2},            // the inner group is reduced first, then the fraction
      {"X^(-1/3)", -8, -0.5},
      {"X^(1/2)^2", 3, 3},
      {"X^(PI/2)", 1, 1},
      {"X^(1/0)", 1, kUndefined},
      {"X^(1/3)", 0, 0},
      {"X^(-1/3)", 0, kUndefined},
      {"2^X^(1/3)", 8, 4},              // the fraction exponent is reduced before the power
  };
  ExpectValues(cases, std::size(cases));
}

TEST(Evaluator, UndefinedPoints) {
  const ValueCase cases[] = {
      {"X/(X-X)", 1, kUndefined},   {"X/(X-X)", 0, kUndefined},  {"0^0", 0, kUndefined},
      {"0^-1", 0, kUndefined},      {"0^2", 0, 0},               {"X^0.5", -1, kUndefined},
      {"X^2", -1.5, 2.25},          {"X^3", -2, -8},             {"LN(X)", 0, kUndefined},
      {"SQRT(X)+1/X", 0, kUndefined}, {"EXP(X)", 89, kUndefined}, {"EXP(X)", -100, 0},
      {"X*X*X*X*X", 1e8, kUndefined},   // 1e40 leaves the range
      {"X/X/X/X/X/X/X/X/X", 1e6, 0},   // 1e-42 becomes 0
      {"1/(X*X*X*X*X)", 1e-8, kUndefined},
      {"COT(X)", 0, kUndefined},    {"CSC(X)", 0, kUndefined},
  };
  ExpectValues(cases, std::size(cases));
}

// The readings this engine gives where the rules above give an operation no number.
TEST(Evaluator, DecidedReadings) {
  const ValueCase cases[] = {
      // An empty group has no value at any X.
      {"X+()", 1, kUndefined},      {"X*SIN()", 0, kUndefined},    {"()+X", 2, kUndefined},
      {"SQRT()*0", 4, kUndefined},
      // A minus in an exponent before a power negates that whole power.
      {"2^-X^2", 2, 1.0 / 16},      {"2^-X^2", 3, 1.0 / 512},     {"X^-2^2", 2, 1.0 / 16},
      {"2^-SIN(X)^2", 1, std::pow(2, -std::pow(std::sin(1.0), 2))},
      {"2^-(X)^2", 3, 1.0 / 512},   {"2^-X^2+1", 1, 1.5},          {"(2^-X^2)", 1, 0.5},
      {"2^-X^2^2", 2, 1.0 / 256},   // (2^(-(X^2)))^2: the powers after it still go left to right
      {"2^-X^-X^2", 2, std::pow(2, -1.0 / 16)},  // 2^(-(X^(-(X^2))))
      {"-2^-X^2", 1, -0.5},
      {"X^-X^(1/3)", 8, 1.0 / 64},      // the fraction exponent first, then the minus, then the power
      // Two fraction exponents in a row are reduced from left to right.
      {"X^(1/3)^(1/3)", 512, 2},    {"X^(1/3)^(1/3)", -512, -2},  {"X^(1/2)^(1/2)", 16, 2},
      {"X^(1/2)^(1/2)", -16, kUndefined},  {"X^(2/3)^(3/2)", 8, 8},
      {"X^(1/3)^(1/3)^(1/3)", 2, std::pow(2, 1.0 / 27)},
  };
  ExpectValues(cases, std::size(cases));
}

TEST(Evaluator, WorksInPlaceLeavingOneNumberAndABlankTail) {
  for (const char* line : {"2X^2-SIN(X)", "X^(1/3)+SIN(X)", "-(X)^2", "ABS(-X)"}) {
    TokenList list = TypeLine(line);
    EvalError = false;
    EvaluateEquation(list, 1.5);
    ASSERT_FALSE(EvalError) << line;
    EXPECT_TRUE(IsNumberToken(list.At[0])) << line;
    EXPECT_EQ(CountTokens(list), 1) << line;
    for (int i = 1; i < TokenListSize; ++i) EXPECT_TRUE(IsOperatorToken(list.At[i], tkBlank)) << line << " " << i;
  }
}

// A batch over X values that repeat gives each of them what one reduction gives.
TEST(Evaluator, BatchesGiveTheValuesOfSingleReductions) {
  const double xs[] = {0.0, 1.0, -8.0, 0.0, 2.5, -1.0};
  for (const char* line : {"1/X+SIN(X)", "X^(1/3)^(1/3)", "-X^2^2", "LN(X)*X", "2^-X^2"}) {
    std::string detail;
    EXPECT_TRUE(BatchAgreesWithReduction(TypeLine(line), xs, 6, detail)) << line << ": " << detail;
  }
}

TEST(Evaluator, XIsRoundedToReal48AndOutOfRangeXIsUndefined) {
  std::optional<double> value = ValueAt("X", 0.1);
  ASSERT_TRUE(value.has_value());
  Real48 r{};
  ASSERT_TRUE(DoubleToReal48(0.1, r));
  EXPECT_EQ(*value, Real48ToDouble(r));
  EXPECT_FALSE(ValueAt("X", 1e39).has_value());
  EXPECT_EQ(ValueAt("5", 1e39).value_or(0), 5);  // no X, nothing to write
}

TEST(Evaluator, LongestLineEvaluates) {
  std::optional<double> value = ValueAt(std::string(46, 'X'), 1.5);
  ASSERT_TRUE(value.has_value());
  EXPECT_NEAR(*value, std::pow(1.5, 46), std::pow(1.5, 46) * 1e-10);
}

TEST(Evaluator, ErrorStopsAtOnceAndIsNeverCleared) {
  TokenList list = TypeLine("1/X+SIN(X)");
  EvalError = false;
  EvaluateEquation(list, 0);
  EXPECT_TRUE(EvalError);
  list = TypeLine("X+1");
  EvalError = true;
  EvaluateEquation(list, 1);
  EXPECT_TRUE(EvalError);  // set before the call, still set
}

// Lists that pass the validator but no typed line yields (a damaged or edited file) end in
// an undefined point or a value, never in a crash or a read outside the list.
TEST(Evaluator, ListsNoLineYieldsAreHandledSafely) {
  TokenList list;
  // 100 tokens, no tkBlank: X*X*...*X X.
  for (int i = 0; i < TokenListSize; ++i) SetOperator(list.At[i], i % 2 == 0 ? tkX : tkTimes);
  SetOperator(list.At[99], tkX);
  EvalError = false;
  EvaluateEquation(list, 1);
  EXPECT_FALSE(EvalError);
  EXPECT_EQ(TokenNumber(list.At[0]), 1);

  struct Case { std::vector<uint8_t> codes; };  // operator codes; 255 stands for the number 2
  const Case cases[] = {
      {{tkNegate, tkNegate, tkX}},              // two minus signs in a row
      {{tkNegate, tkPower, 255}},               // a power with no base
      {{255, tkPower, tkNegate, tkNegate, tkX}},  // a minus in the exponent with no power after it
      {{255, tkTimes, tkNegate, tkLeftParen, tkX, tkRightParen, tkPower, 255}},
      {{tkX, tkX}},
      {{tkLeftParen, tkX, tkX, tkRightParen}},
      {{tkX, tkPower, tkLeftParen, 255, tkDivide, 255, tkRightParen, tkPower, tkLeftParen, 255, tkDivide,
        255, tkRightParen}},
      {{tkX, 99, tkX}},                         // a code past tkBlank
  };
  for (const Case& c : cases) {
    InitTokenList(list);
    for (size_t i = 0; i < c.codes.size(); ++i) {
      if (c.codes[i] == 255) {
        SetNumber(list.At[i], 2.0);
      } else {
        SetOperator(list.At[i], c.codes[i]);
      }
    }
    EvalError = false;
    EvaluateEquation(list, 3);
    EXPECT_TRUE(EvalError || IsNumberToken(list.At[0]));
  }
}
