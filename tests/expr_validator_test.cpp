// The validator: each typed line's error code, rules tested in their order.
#include <gtest/gtest.h>

#include <cstring>

#include "expr/tokens.h"
#include "state/state.h"
#include "tests/expr_helpers.h"

TEST(Validator, TypedLinesAndTheirErrorCodes) {
  struct Case { const char* line; int error; };
  const Case cases[] = {
      // Operand rule, tested first.
      {"5", 0}, {"PI", 0}, {"-PI", 0}, {"SIN(", 2}, {"(", 2}, {"()", 2}, {"(+)", 2}, {"+", 2}, {"-", 2},
      {"SIN(COS(", 2},
      // Parentheses.
      {"(X", 3}, {"X)", 3}, {"X)(", 3}, {"((X))", 0}, {"SIN(COS(X))", 0}, {"(+X)", 3}, {"(X+)", 3},
      {"SIN(*X)", 3}, {"X+()", 0}, {"X*SIN()", 0}, {"(X))(", 3}, {"((X)", 3}, {"X+SIN(", 3},
      {"(X)(X)", 0}, {"SIN(X)COS(X)", 0}, {"(-X)", 0}, {"(X^)", 3},
      // Dangling operators.
      {"X+", 4}, {"*X", 4}, {"X*/2", 4}, {"X^+2", 4}, {"--X", 4}, {"X-+2", 4}, {"X+-2", 0}, {"X^^2", 4},
      {"X*-X", 0}, {"X^-X", 0}, {"-X", 0}, {"X--X", 0}, {"X---X", 4}, {"X^", 4}, {"^X", 4},
      // Fraction exponents of typed numbers.
      {"X^(1/2)", 0}, {"X^(-1/3)", 0}, {"X^(1/2)^2", 0}, {"X^(1/2+1)", 5}, {"X^(1/2*X)", 5},
      {"X^(2/4/2)", 5}, {"X^(1/X)", 0}, {"X^(PI/2)", 0}, {"X^(X/2+1)", 0}, {"X^(1/2)(X)", 0},
      {"X^(1/3)^(1/3)", 0}, {"(1/2+1)", 0}, {"X^((1)/3)", 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Verdict(c.line), c.error) << c.line;
  }
}

TEST(Validator, LeavesTheListAsBuilt) {
  TokenList list;
  ASSERT_EQ(TokenizeEquation("X^(1/2+1)", list), 5);
  TokenList copy = list;
  EXPECT_EQ(ValidateEquation(list), 5);
  EXPECT_EQ(std::memcmp(&copy, &list, sizeof list), 0);
}

TEST(Validator, PassingListGivesZero) {
  EXPECT_EQ(ValidateEquation(TypeLine("X")), 0);
}

// Lists from files may use all 100 positions; the rules read nothing past them.
TEST(Validator, FullListsAreCheckedWithinTheirHundredPositions) {
  TokenList list;
  for (int i = 0; i < TokenListSize; ++i) SetOperator(list.At[i], i % 2 == 0 ? tkX : tkTimes);
  SetOperator(list.At[99], tkX);  // X*X*...*X X: no tkBlank anywhere
  EXPECT_EQ(ValidateEquation(list), 0);
  SetOperator(list.At[99], tkPower);
  EXPECT_EQ(ValidateEquation(list), 4);
  // Nested pairs, more than a typed line could hold.
  InitTokenList(list);
  for (int i = 0; i < 49; ++i) SetOperator(list.At[i], tkLeftParen);
  SetOperator(list.At[49], tkX);
  for (int i = 50; i < 99; ++i) SetOperator(list.At[i], tkRightParen);
  EXPECT_EQ(ValidateEquation(list), 0);
}
