// The evaluator's memo: a list is answered from a remembered tape only when every byte that
// counts is the one the tape was recorded from, and then exactly as the step-by-step
// reduction answers it.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "expr/tape.h"
#include "expr/tokens.h"
#include "state/state.h"
#include "tests/expr_helpers.h"

namespace {

void ExpectLikeTheReduction(const TokenList& list, TokenList& work, double x, const std::string& what) {
  std::string detail;
  EXPECT_TRUE(MemoAgreesWithReduction(list, work, x, detail)) << what << ": " << detail;
}

// Lines of every length up to 25 tokens, so that the last piece the memo compares is of every
// size, with numbers and operators up to the end.
std::string LineOfLength(int terms) {
  std::string line = "X";
  for (int i = 0; i < terms; ++i) line += i % 3 == 0 ? "+3" : i % 3 == 1 ? "*X" : "-0.5";
  return line;
}

}  // namespace

TEST(EvaluatorMemo, AChangeInAnyByteThatCountsIsNeverAnsweredFromTheOldTape) {
  TokenList work;
  InitTokenList(work);
  for (int terms = 0; terms <= 12; ++terms) {
    std::string line = LineOfLength(terms);
    TokenList stored = TypeLine(line);
    ASSERT_EQ(ParseError, 0) << line;
    int count = CountTokens(stored);
    for (int p = 0; p < count; ++p) {
      Token& token = stored.At[p];
      for (int b = 0; b < 6; ++b) {
        if (!IsNumberToken(token) && b > 0) break;  // an operator's other bytes do not count
        ExpectLikeTheReduction(stored, work, 1.5, line);  // its tape is the one found first
        TokenList changed = stored;
        if (IsNumberToken(token)) {
          changed.At[p].Data[b] ^= b == 0 ? 0x01 : 0x80;  // exponent, fraction bits, sign
        } else {
          uint8_t code = token.Data[0];
          changed.At[p].Data[0] = code == tkPlus ? tkMinus : code == tkMinus ? tkPlus : code == tkTimes ? tkDivide : tkTimes;
          if (code == tkX) SetNumber(changed.At[p], 1.5);  // X and the number it stands for
        }
        ExpectLikeTheReduction(changed, work, 1.5, line + ", token " + std::to_string(p + 1) + " byte " + std::to_string(b));
      }
    }
  }
}

TEST(EvaluatorMemo, ListsOfOneLengthWithOtherNumbersOrOperatorsTakenInTurn) {
  const char* pairs[][2] = {{"X+2", "X+3"}, {"2X", "3X"}, {"X^2", "X^3"}, {"X^(1/3)", "X^(2/3)"},
                            {"SIN(X)", "COS(X)"}, {"X-2", "X/2"}, {"-X^2", "-X^4"}, {"2^3^2", "2^3^3"}};
  TokenList work;
  InitTokenList(work);
  for (auto& pair : pairs) {
    TokenList a = TypeLine(pair[0]), b = TypeLine(pair[1]);
    ASSERT_EQ(CountTokens(a), CountTokens(b)) << pair[0];
    for (double x : {2.0, -8.0, 0.0, 2.0, 0.5}) {
      ExpectLikeTheReduction(a, work, x, pair[0]);
      ExpectLikeTheReduction(b, work, x, pair[1]);
    }
  }
}

// The bytes after an operator's code keep whatever they held; they change no value.
TEST(EvaluatorMemo, BytesAnOperatorDoesNotUseChangeNothing) {
  TokenList stored = TypeLine("2X^2-SIN(X)");
  TokenList work;
  InitTokenList(work);
  ExpectLikeTheReduction(stored, work, 1.25, "as typed");
  for (int p = 0; p < CountTokens(stored); ++p) {
    if (!IsNumberToken(stored.At[p])) std::memset(&stored.At[p].Data[1], 0xA5, 5);
  }
  ExpectLikeTheReduction(stored, work, 1.25, "with other unused bytes");
  ExpectLikeTheReduction(stored, work, -3, "with other unused bytes");
}

// A zero whose other bytes are not zero (no step makes one, a damaged file might) comes out
// of the reduction with those bytes; the memo gives them back too.
TEST(EvaluatorMemo, AZeroWithStrayBytesKeepsThem) {
  TokenList work;
  InitTokenList(work);
  for (const char* line : {"0", "-(0)", "(0)", "X*0+0"}) {
    TokenList stored = TypeLine(line);
    for (int p = 0; p < CountTokens(stored); ++p) {
      if (IsNumberToken(stored.At[p]) && stored.At[p].Data[0] == 0) SetNumberBytes(stored.At[p], 0, 0x8000001234);
    }
    for (double x : {1.0, 2.0, 3.0}) ExpectLikeTheReduction(stored, work, x, line);
  }
}

TEST(EvaluatorMemo, ReplayedValueLeavesOneNumberThenBlanks) {
  TokenList stored = TypeLine("X^(1/3)+SIN(X)*2-X");
  TokenList work;
  InitTokenList(work);
  for (double x : {-8.0, 1.0, 27.0}) {
    CopyForEvaluation(stored, CountTokens(stored), work);
    EvalError = false;
    EvaluateEquation(work, x);
    ASSERT_FALSE(EvalError) << x;
    EXPECT_EQ(CountTokens(work), 1) << x;
    for (int i = 1; i < TokenListSize; ++i) ASSERT_TRUE(IsOperatorToken(work.At[i], tkBlank)) << x << " " << i;
  }
}

TEST(EvaluatorMemo, ErrorSetBeforeAReplayStaysSet) {
  for (const char* line : {"X+1", "X^2", "SIN(X)", "5"}) {
    TokenList stored = TypeLine(line);
    for (int i = 0; i < 3; ++i) {
      TokenList work = stored;
      EvalError = true;
      EvaluateEquation(work, 2);
      EXPECT_TRUE(EvalError) << line << " call " << i;
    }
  }
}

TEST(EvaluatorMemo, UndefinedEverywhereAndOutOfRangeXOnReplays) {
  for (const char* line : {"X+()", "X*SIN()", "0^0+X", "X/(X-X)", "1/0+X"}) {
    TokenList stored = TypeLine(line);
    for (double x : {1.0, 2.0, -1.0}) {
      TokenList work = stored;
      EvalError = false;
      EvaluateEquation(work, x);
      EXPECT_TRUE(EvalError) << line << " at " << x;
    }
  }
  TokenList withX = TypeLine("X+1"), withoutX = TypeLine("2+1");
  for (double x : {1.0, 1e39, -1e39, 2.0}) {
    TokenList a = withX, b = withoutX;
    EvalError = false;
    EvaluateEquation(a, x);
    EXPECT_EQ(EvalError, x > 1e38 || x < -1e38) << x;
    EvalError = false;
    EvaluateEquation(b, x);
    EXPECT_FALSE(EvalError) << x;
    EXPECT_EQ(TokenNumber(b.At[0]), 3) << x;
  }
}
