// Token lists: initialising, counting, code classes, display texts, numbers that look like operators.
#include <gtest/gtest.h>

#include <cstring>

#include "expr/tokens.h"
#include "state/state.h"
#include "tests/expr_helpers.h"

// Checks how tokens are stored and told apart: a token holds a kind and six data bytes, which are
// either an operator code in the first byte or a Real48 number. The tests build lists by hand or
// from typed text, then count, validate and evaluate them. The later tests give numbers bytes
// equal to operator codes, so code that looked at the data without the kind would fail.
TEST(TokenList, InitWritesBlankOperatorsAndLeavesOtherBytes) {
  TokenList list;
  // A recognisable fill shows which bytes InitTokenList writes; bytes 1 to 5 must still hold it
  // afterwards.
  std::memset(&list, 0x5A, sizeof list);
  InitTokenList(list);
  EXPECT_EQ(CountTokens(list), 0);
  for (const Token& token : list.At) {
    EXPECT_EQ(token.Kind, OperatorKind);
    EXPECT_EQ(token.Data[0], tkBlank);
    for (int b = 1; b < 6; ++b) EXPECT_EQ(token.Data[b], 0x5A);
  }
}

TEST(TokenList, OneNumberCountsOneAndIsReadFromPositionOne) {
  TokenList list;
  InitTokenList(list);
  ASSERT_TRUE(SetNumber(list.At[0], 2.5));
  EXPECT_EQ(CountTokens(list), 1);
  EXPECT_EQ(TokenNumber(list.At[0]), 2.5);
}

TEST(TokenList, WithoutAnyBlankCountsAllHundred) {
  TokenList list;
  // With no tkBlank to stop at, the count has to end at the list's size.
  for (Token& token : list.At) SetOperator(token, tkX);
  EXPECT_EQ(CountTokens(list), TokenListSize);
}

TEST(TokenCodes, ClassesAreTheDesignsSets) {
  for (int code = 0; code < TokenCodeCount; ++code) {
    Token token{};
    SetOperator(token, static_cast<uint8_t>(code));
    bool opening = code == tkLeftParen || (code >= tkSqrt && code <= tkArcTan) || (code >= tkExp && code <= tkLn);
    bool binary = code >= tkPower && code <= tkDivide;
    EXPECT_EQ(IsOpeningToken(token), opening) << code;
    EXPECT_EQ(IsBinaryOperator(token), binary) << code;
    EXPECT_EQ(IsOperandToken(token), code == tkX) << code;
  }
  Token outOfRange{};
  SetOperator(outOfRange, 200);
  EXPECT_FALSE(IsOpeningToken(outOfRange));
  EXPECT_FALSE(IsBinaryOperator(outOfRange));
}

TEST(TokenCodes, DisplayTextsFollowTheCodes) {
  EXPECT_EQ(TokenDisplayText(tkX), "X");
  EXPECT_EQ(TokenDisplayText(tkSqrt), "\xFB(");
  EXPECT_EQ(TokenDisplayText(tkArcCos), "ARCCOS(");
  EXPECT_EQ(TokenDisplayText(tkArcTan), "ARCTAN(");
  EXPECT_EQ(TokenDisplayText(tkNegate), "-");
  EXPECT_EQ(TokenDisplayText(tkLn), "LN(");
  EXPECT_EQ(TokenDisplayText(tkBlank), "");
  // 24 is the code just after tkBlank (23), so this checks the edge of the table.
  EXPECT_EQ(TokenDisplayText(24), "");
  EXPECT_EQ(TokenDisplayText(255), "");
  // Every opening token's text ends in its parenthesis; nothing else does.
  for (int code = 0; code < TokenCodeCount; ++code) {
    Token token{};
    SetOperator(token, static_cast<uint8_t>(code));
    std::string_view text = TokenDisplayText(static_cast<uint8_t>(code));
    EXPECT_EQ(!text.empty() && text.back() == '(', IsOpeningToken(token)) << code;
  }
}

TEST(TokenCodes, ParseErrorMessages) {
  EXPECT_EQ(ParseErrorMessage(1), "Error #1: Illegal Input Error");
  EXPECT_EQ(ParseErrorMessage(2), "Error #2: Missing Constant or Variable Error");
  EXPECT_EQ(ParseErrorMessage(3), "Error #3: Matching Parentheses Error");
  EXPECT_EQ(ParseErrorMessage(4), "Error #4: Dangling Operator Error");
  EXPECT_EQ(ParseErrorMessage(5), "Error #5: Fractional Power Error");
  // 0 is the validator's result for a correct line, so it has no message.
  EXPECT_EQ(ParseErrorMessage(0), "");
  EXPECT_EQ(ParseErrorMessage(6), "");
}

// A number whose first (exponent) byte equals an operator code, tkBlank included, is still
// a number to counting, validation and evaluation.
TEST(NumberTokens, BytesThatLookLikeAnOperatorAreNeverOne) {
  // Starts at 1 because an exponent byte of 0 makes a Real48 zero; that case follows the loop.
  for (int code = 1; code < TokenCodeCount; ++code) {
    // Exponent byte = code: 1.25 * 2^(code - 129), in place of the 2 of (X*2)*4.
    Real48 tiny = Bytes48(static_cast<uint8_t>(code), 0, 0, 0, 0, 0x20);
    TokenList list;
    ASSERT_EQ(TokenizeEquation("(X*2)*4", list), 0);
    // Position 3 holds the 2: the tokens are ( X * 2 ) * 4, seven in all.
    SetNumber(list.At[3], tiny);
    EXPECT_EQ(CountTokens(list), 7) << code;
    EXPECT_EQ(ValidateEquation(list), 0) << code;
    EvalError = false;
    // Evaluation leaves its result in position 0, so the list is built afresh for each code. With
    // X = 2 the result is 2 * tiny * 4, and scaling by 8 is exact, which allows an equality check.
    EvaluateEquation(list, 2);
    ASSERT_FALSE(EvalError) << code;
    EXPECT_EQ(TokenNumber(list.At[0]), 8 * Real48ToDouble(tiny)) << code;
  }
  // A zero whose other bytes spell an operator code.
  TokenList list = TypeLine("X-3");
  SetNumber(list.At[2], Bytes48(0, tkBlank, tkRightParen, tkPower, 0, 0));
  EXPECT_EQ(CountTokens(list), 3);
  EvalError = false;
  EvaluateEquation(list, 4);
  ASSERT_FALSE(EvalError);
  // X is 4 and the replaced 3 now reads as 0, so 4 - 0 = 4.
  EXPECT_EQ(TokenNumber(list.At[0]), 4);
}

TEST(NumberTokens, ANumberEndingInBlankCodeBytesDoesNotEndTheList) {
  // 23 as the exponent byte: about 1.2e-32 to 2.5e-32.
  TokenList list;
  InitTokenList(list);
  SetNumber(list.At[0], Bytes48(tkBlank, 0, 0, 0, 0, 0));
  SetOperator(list.At[1], tkPlus);
  SetOperator(list.At[2], tkX);
  EXPECT_EQ(CountTokens(list), 3);
  // The value is 2^(23 - 129) = 2^-106, about 1.23e-32, inside the tolerance.
  EXPECT_NEAR(TokenNumber(list.At[0]), 1.2e-32, 0.1e-32);
}
