// The batch evaluator: for any list that passes the validator, typed or not, and any X, the
// value and defined flag are what the step-by-step reduction leaves in token 1.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "expr/tape.h"
#include "expr/tokens.h"
#include "state/state.h"
#include "tests/expr_helpers.h"

namespace {

const double kXs[] = {2.0, -8.0, 0.0, 1.5, 0.5, -3, 1e39, -2.5e-39, 27, 1e-30};

void ExpectLikeTheReduction(const TokenList& list, const std::string& what) {
  std::string detail;
  EXPECT_TRUE(BatchAgreesWithReduction(list, kXs, static_cast<int>(std::size(kXs)), detail)) << what << ": " << detail;
}

// Lines of every length up to 37 tokens, with numbers and operators up to the end.
std::string LineOfLength(int terms) {
  std::string line = "X";
  for (int i = 0; i < terms; ++i) line += i % 3 == 0 ? "+3" : i % 3 == 1 ? "*X" : "-0.5";
  return line;
}

// A token list from a table: operator codes, Num for the next of the numbers.
inline constexpr int Num = 255;
TokenList RawList(const std::vector<int>& codes, const std::vector<double>& numbers) {
  TokenList list;
  InitTokenList(list);
  size_t next = 0;
  for (size_t i = 0; i < codes.size(); ++i) {
    if (codes[i] == Num) SetNumber(list.At[i], numbers[next++ % numbers.size()]);
    else SetOperator(list.At[i], static_cast<uint8_t>(codes[i]));
  }
  return list;
}

}  // namespace

TEST(BatchEvaluator, AChangeInAnyByteThatCountsChangesItAsItChangesTheReduction) {
  for (int terms = 0; terms <= 12; ++terms) {
    std::string line = LineOfLength(terms);
    TokenList stored;
    ASSERT_EQ(TokenizeEquation(line, stored), 0) << line;
    int count = CountTokens(stored);
    for (int p = 0; p < count; ++p) {
      const Token& token = stored.At[p];
      for (int b = 0; b < 6; ++b) {
        if (!IsNumberToken(token) && b > 0) break;  // an operator's other bytes do not count
        TokenList changed = stored;
        if (IsNumberToken(token)) {
          changed.At[p].Data[b] ^= b == 0 ? 0x01 : 0x80;  // exponent, fraction bits, sign
        } else {
          uint8_t code = token.Data[0];
          changed.At[p].Data[0] = code == tkPlus ? tkMinus : code == tkMinus ? tkPlus : code == tkTimes ? tkDivide : tkTimes;
          if (code == tkX) SetNumber(changed.At[p], 1.5);  // X and the number it stands for
        }
        ExpectLikeTheReduction(changed, line + ", token " + std::to_string(p + 1) + " byte " + std::to_string(b));
      }
    }
  }
}

// The bytes after an operator's code keep whatever they held; they change no value.
TEST(BatchEvaluator, BytesAnOperatorDoesNotUseChangeNothing) {
  TokenList stored = TypeLine("2X^2-SIN(X)");
  ExpectLikeTheReduction(stored, "as typed");
  for (int p = 0; p < CountTokens(stored); ++p) {
    if (!IsNumberToken(stored.At[p])) std::memset(&stored.At[p].Data[1], 0xA5, 5);
  }
  ExpectLikeTheReduction(stored, "with other unused bytes");
}

// A zero whose other bytes are not zero (no step makes one, a damaged file might) is 0.
TEST(BatchEvaluator, AZeroWithStrayBytesIsZero) {
  for (const char* line : {"0", "-(0)", "(0)", "X*0+0", "0-X", "X^0"}) {
    TokenList stored = TypeLine(line);
    for (int p = 0; p < CountTokens(stored); ++p) {
      if (IsNumberToken(stored.At[p]) && stored.At[p].Data[0] == 0) SetNumberBytes(stored.At[p], 0, 0x8000001234);
    }
    ExpectLikeTheReduction(stored, line);
  }
}

TEST(BatchEvaluator, UndefinedEverywhereAndOutOfRangeX) {
  for (const char* line : {"X+()", "X*SIN()", "0^0+X", "X/(X-X)", "1/0+X", "LN(-1)", "X+10^(1/3)^(1/0)"}) {
    TokenList stored;
    ASSERT_EQ(TokenizeEquation(line, stored), 0) << line;
    double value[std::size(kXs)];
    bool defined[std::size(kXs)];
    EvaluateBatch(stored, kXs, static_cast<int>(std::size(kXs)), value, defined);
    for (size_t i = 0; i < std::size(kXs); ++i) EXPECT_FALSE(defined[i]) << line << " at " << kXs[i];
    ExpectLikeTheReduction(stored, line);
  }
  const double xs[] = {1.0, 1e39, -1e39, 2.0, NAN};
  double value[5];
  bool defined[5];
  EvaluateBatch(TypeLine("X+1"), xs, 5, value, defined);
  EXPECT_TRUE(defined[0] && !defined[1] && !defined[2] && defined[3] && !defined[4]);
  EXPECT_EQ(value[3], 3);
  EvaluateBatch(TypeLine("2+1"), xs, 5, value, defined);  // no X: every X has the value
  for (int i = 0; i < 5; ++i) EXPECT_TRUE(defined[i] && value[i] == 3) << i;
}

// Lists typing could not produce: the value is whatever the reduction leaves in token 1,
// even where some other token was reduced last.
TEST(BatchEvaluator, ListsNoLineYieldsGiveWhatTheReductionLeavesInTokenOne) {
  struct Case {
    std::vector<int> codes;
    std::vector<double> numbers;
  };
  const Case cases[] = {
      {{Num, Num, tkPlus, tkX}, {-8, 5}},  // two operands side by side: -8 stays in token 1
      {{tkX, tkX}, {}},
      {{Num, tkX, tkTimes, tkX}, {4}},
      {{tkX, Num, tkPower, tkX}, {2}},
      {{tkLeftParen, tkX, tkX, tkRightParen, tkPlus, Num}, {1}},
      {{tkNegate, tkNegate, tkX}, {}},
      {{tkNegate, tkPower, Num}, {2}},
      {{Num, tkPower, tkNegate, tkNegate, tkX}, {2}},
      {{Num, tkTimes, tkNegate, tkLeftParen, tkX, tkRightParen, tkPower, Num}, {2, 3}},
      {{tkX, tkPower, tkLeftParen, Num, tkDivide, Num, tkRightParen, tkPower, tkLeftParen, Num, tkDivide, Num, tkRightParen},
       {2, 3}},
      {{tkX, 99, tkX}, {}},  // a code past tkBlank
      {{tkSin, tkX, tkX, tkRightParen}, {}},
      {{Num, Num, Num}, {7, 0, -1}},
      {{tkX, tkPlus, Num, Num, tkTimes, tkX, tkSin, tkX, tkRightParen}, {3, 1e30}},
  };
  for (const Case& c : cases) {
    TokenList list = RawList(c.codes, c.numbers);
    if (ValidateEquation(list) != 0) continue;
    ExpectLikeTheReduction(list, DescribeList(list));
  }
  TokenList sideBySide = RawList({Num, Num, tkPlus, tkX}, {-8, 5});
  double x = 2, value = 0;
  bool defined = false;
  EvaluateBatch(sideBySide, &x, 1, &value, &defined);
  EXPECT_TRUE(defined);
  EXPECT_EQ(value, -8);

  TokenList full;  // 100 tokens, no tkBlank: X*X*...*X X
  for (int i = 0; i < TokenListSize; ++i) SetOperator(full.At[i], i % 2 == 0 ? tkX : tkTimes);
  SetOperator(full.At[99], tkX);
  ExpectLikeTheReduction(full, "100 tokens");
}

// Random token lists over every code (and a few beyond), numbers among them; each that
// passes the validator is compared.
TEST(BatchEvaluator, RandomTokenListsThatPassTheValidator) {
  std::mt19937 random(5);
  const double numbers[] = {0, 1, -1, 2, 0.5, 3, -8, 1e20, 1e-20, 1.7e38, 1.0 / 3};
  int compared = 0;
  for (int n = 0; n < 60000; ++n) {
    int length = 1 + static_cast<int>(random() % 12);
    TokenList list;
    InitTokenList(list);
    for (int i = 0; i < length; ++i) {
      unsigned pick = random() % 30;
      if (pick < 6) SetNumber(list.At[i], numbers[random() % std::size(numbers)]);
      else if (pick < 29) SetOperator(list.At[i], static_cast<uint8_t>(random() % tkBlank));
      else SetOperator(list.At[i], static_cast<uint8_t>(tkBlank + 1 + random() % 8));
    }
    if (ValidateEquation(list) != 0) continue;
    ++compared;
    std::string detail;
    ASSERT_TRUE(BatchAgreesWithReduction(list, kXs, static_cast<int>(std::size(kXs)), detail)) << detail;
  }
  EXPECT_GT(compared, 1000);
}

// A step straight on X and a constant is the whole curve in one loop: X read and tested as
// the step goes, the flags written out by it. Every such step, at the X that test it.
TEST(BatchEvaluator, OneStepOnXAtEveryKindOfX) {
  const double xs[] = {0.0, -0.0, 1.0, -1.0, 3.0, -2.5, 1e-39, -2.9e-39, 3e-39, 1.7e38, -1.7014118e38, 1.8e38, 1e39,
                       -1e300, 1e19, -1.3e19, 4e-20, NAN, INFINITY, -INFINITY, 5e-324};
  for (const char* line : {"X^2", "X^3", "X^0", "X^8", "X^-1", "X^-2", "X^-8", "X-2^2", "X*-2^2", "2-X", "X+0.00001",
                           "X/3", "3/X", "0/X", "X*123456789", "123456789*X", "X-X^0"}) {
    TokenList stored;
    ASSERT_EQ(TokenizeEquation(line, stored), 0) << line;
    std::string detail;
    EXPECT_TRUE(BatchAgreesWithReduction(stored, xs, static_cast<int>(std::size(xs)), detail)) << line << ": " << detail;
  }
}

// The program of the last list is used again only for the same tokens up to its tkBlank: a
// list it is the start of, a list that starts it, one differing number or operator, and
// the bytes after tkBlank, which change nothing.
TEST(BatchEvaluator, TheLastListCompiledServesOnlyTheSameTokens) {
  TokenList full;  // 100 tokens, no tkBlank: X*X*...*X X
  for (int i = 0; i < TokenListSize; ++i) SetOperator(full.At[i], i % 2 == 0 ? tkX : tkTimes);
  SetOperator(full.At[99], tkX);
  TokenList fullStart = full;  // its first 99 tokens
  SetOperator(fullStart.At[99], tkBlank);
  TokenList tail = TypeLine("X+3");
  SetNumber(tail.At[5], 7);
  SetOperator(tail.At[6], tkTimes);
  const TokenList lists[] = {TypeLine("X+3"), TypeLine("X+3*X"), TypeLine("X+3"), TypeLine("X+4"), TypeLine("X-4"),
                             TypeLine("X+3"), tail, TypeLine("X^2"), TypeLine("X^3"), TypeLine("X^2"), full, fullStart,
                             full, TypeLine("X")};
  const double xs[] = {1.5, -2.0, 0.0, 1e39};
  for (const TokenList& list : lists) {
    std::string detail;
    EXPECT_TRUE(BatchAgreesWithReduction(list, xs, 4, detail)) << detail;
  }
}
