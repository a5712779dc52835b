// Lists that typing can build: the shortest line of a list, generated typed lines that give
// themselves back, and lists that no line gives.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "expr/tokens.h"
#include "state/state.h"
#include "tests/expr_helpers.h"

namespace {

// A list written token by token, as a damaged file could hold it.
struct Item {
  bool number;
  double value;  // numbers
  uint8_t code;  // operators
};
Item N(double value) { return {true, value, 0}; }
Item O(uint8_t code) { return {false, 0, code}; }
TokenList ListOf(const std::vector<Item>& items) {
  TokenList list;
  InitTokenList(list);
  for (size_t i = 0; i < items.size(); ++i) {
    if (items[i].number) EXPECT_TRUE(SetNumber(list.At[i], items[i].value));
    else SetOperator(list.At[i], items[i].code);
  }
  return list;
}

bool Typed(const TokenList& list) {
  std::string line;
  return ShortestTypedLine(list, line);
}

}  // namespace

TEST(TypedLine, ShortestLineLeavesOutImpliedProductsAndSpareCharacters) {
  struct Case {
    const char* typed;
    const char* shortest;
  };
  const Case cases[] = {
      {"2*X", "2X"},           {"X*2", "X2"},           {"2*3", "2*3"},          {"PI*2", "PI2"},
      {"3*PI", "3PI"},         {"(X)*(X)", "(X)(X)"},   {"X*SIN(X)", "XSIN(X)"}, {"X*-2", "X*-2"},
      {"X*-X", "X*-X"},        {"-PI*X", "-PIX"},       {"X-PI", "X-PI"},        {"05", "5"},
      {"0.500", ".5"},         {"-0.25", "-.25"},       {"-5^2", "-5^2"},        {"-05^2", "-5.^2"},
      {"-.5^2", "-.5^2"},      {"X*.5", "X.5"},         {"2*.5", "2*.5"},        {"SQRT(X)", "SQRT(X)"},
      {"12345678901", "1234567890"},                    {"X^(1/2)", "X^(1/2)"},  {"X--X", "X--X"},
      {"X+-2", "X+-2"},        {".", "0"},              {"-.000000001", "0"},    {"SIN(-5)", "SIN(-5)"},
  };
  for (const Case& c : cases) {
    TokenList list;
    ASSERT_EQ(TokenizeEquation(c.typed, list), 0) << c.typed;
    std::string line;
    EXPECT_TRUE(ShortestTypedLine(list, line)) << c.typed;
    EXPECT_EQ(line, c.shortest) << c.typed;
  }
}

TEST(TypedLine, GeneratedTypedLinesGiveThemselvesBack) {
  std::vector<std::string> lines = RandomTypedLines(20261222, 20000, 400000);
  ASSERT_EQ(lines.size(), 20000u);
  for (const std::string& typed : lines) {
    TokenList list;
    ASSERT_EQ(TokenizeEquation(typed, list), 0) << typed;
    std::string line;
    ASSERT_TRUE(ShortestTypedLine(list, line)) << typed << " -> " << DescribeList(list);
    EXPECT_LE(line.size(), typed.size()) << typed << " -> " << line;
  }
}

TEST(TypedLine, ListsNoLineGivesAreRefused) {
  struct Case {
    const char* what;
    std::vector<Item> items;
  };
  std::vector<Item> longest, tooLong;
  for (int i = 0; i < 46; ++i) longest.insert(longest.end(), {O(tkX), O(tkTimes)});
  longest.pop_back();
  tooLong = longest;
  tooLong.insert(tooLong.end(), {O(tkTimes), O(tkX)});
  const Case cases[] = {
      {"two numbers side by side", {N(-8), N(5), O(tkPlus), O(tkX)}},
      {"a number after X", {O(tkX), N(2)}},
      {"X after a number", {N(2), O(tkX)}},
      {"two X", {O(tkX), O(tkX)}},
      {"a closing parenthesis before X", {O(tkLeftParen), O(tkX), O(tkRightParen), O(tkX)}},
      {"a signed number after an operand", {O(tkX), N(-2)}},
      {"a unary minus before a plus-signed number", {O(tkNegate), N(5), O(tkPlus), O(tkX)}},
      {"a unary minus before a two-digit base", {O(tkNegate), N(12), O(tkPower), N(2)}},
      {"a unary minus before a unary minus", {O(tkNegate), O(tkNegate), O(tkX)}},
      {"a unary minus after an operand", {O(tkX), O(tkNegate), O(tkX)}},
      {"a number no ten characters write", {N(1e-20), O(tkPlus), O(tkX)}},
      {"a number of eleven digits", {N(12345678901.0)}},
      {"a dangling operator", {O(tkX), O(tkPlus)}},
      {"more than 91 tokens", tooLong},
      {"nothing", {}},
  };
  for (const Case& c : cases) EXPECT_FALSE(Typed(ListOf(c.items))) << c.what;
  EXPECT_TRUE(Typed(ListOf(longest))) << "46 X";
  // Only the sign bit of PI's bytes set apart from a unary minus before PI.
  TokenList negatedPi = TypeLine("-PI");
  EXPECT_TRUE(Typed(negatedPi));
  TokenList minusThenPi = TypeLine("PI");
  minusThenPi.At[1] = minusThenPi.At[0];
  SetOperator(minusThenPi.At[0], tkNegate);
  EXPECT_FALSE(Typed(minusThenPi)) << "a unary minus before PI";
  // A zero with its sign bit set reads as 0 but no text writes it.
  TokenList zero = TypeLine("0");
  zero.At[0].Data[5] = 0x80;
  EXPECT_FALSE(Typed(zero)) << "minus zero";
}

TEST(TypedLine, EveryTypedNumberGivesItselfBack) {
  // Random number texts of up to twelve characters (the tokenizer keeps ten), signed or not,
  // with a point anywhere or none, alone and where a sign, a product or a power meets them.
  std::mt19937 random(437);
  for (int round = 0; round < 20000; ++round) {
    std::string number = random() % 3 == 0 ? "-" : "";
    int digits = 1 + static_cast<int>(random() % 11);
    int point = static_cast<int>(random() % (digits + 2)) - 1;  // -1: no point
    for (int d = 0; d <= digits; ++d) {
      if (d == point) number += '.';
      if (d < digits) number += static_cast<char>('0' + random() % 10);
    }
    for (const std::string& typed : {number, "X*" + number, number + "^2", "(" + number + ")X", "X^" + number}) {
      TokenList list;
      if (TokenizeEquation(typed, list) != 0) continue;  // a lone minus and the like
      std::string line;
      EXPECT_TRUE(ShortestTypedLine(list, line)) << typed << " -> " << DescribeList(list);
      EXPECT_LE(line.size(), typed.size()) << typed << " -> " << line;
    }
  }
}
