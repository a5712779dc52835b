// The tokenizer: typed lines to tokens, the minus rules, implied products, numbers, illegal input.
#include <gtest/gtest.h>

#include <string>

#include "expr/tokens.h"
#include "state/state.h"
#include "tests/expr_helpers.h"

namespace {

struct TokensCase {
  const char* line;
  const char* tokens;  // as DescribeList writes them
};

// Error 1 means the text itself was illegal. Other codes still leave a list to compare: X+ gives
// code 4 and the tokens X +.
void ExpectTokens(const TokensCase* cases, size_t count) {
  for (size_t i = 0; i < count; ++i) {
    TokenList list;
    EXPECT_NE(TokenizeEquation(cases[i].line, list), 1) << cases[i].line;  // some go on to fail validation, by design
    EXPECT_EQ(DescribeList(list), cases[i].tokens) << cases[i].line;
  }
}

}  // namespace

TEST(Tokenizer, OperandsOperatorsAndImpliedProducts) {
  // A product is implied where an operand or a right parenthesis is directly followed by the start
  // of another operand, with no look at whether the parentheses match.
  const TokensCase cases[] = {
      {"2X^2-SIN(X)", "2 * X ^ 2 - SIN( X )"},
      {"X(X+1)", "X * ( X + 1 )"},
      {"(X+1)(X-1)", "( X + 1 ) * ( X - 1 )"},
      {"2PIX", "2 * pi * X"},
      {"X2", "X * 2"},
      {"PI2", "pi * 2"},
      {"2SIN(X)", "2 * SIN( X )"},
      {"(X)2", "( X ) * 2"},
      {"XX", "X * X"},
      {"X/2*3", "X / 2 * 3"},
      {"X)(", "X ) * ("},  // the validator refuses it, the tokenizer does not
      {"SQRT(X)", "SQRT( X )"},
      {"LOG(LN(EXP(ABS(X))))", "LOG( LN( EXP( ABS( X ) ) ) )"},
      {"SIN(COS(TAN(COT(SEC(CSC(X))))))", "SIN( COS( TAN( COT( SEC( CSC( X ) ) ) ) ) )"},
      {"ARCSIN(X)+ARCCOS(X)+ARCTAN(X)", "ARCSIN( X ) + ARCCOS( X ) + ARCTAN( X )"},
      {"X+SIN(", "X + SIN("},
      {"2ABS(X)3", "2 * ABS( X ) * 3"},
      {"X^(1/3)", "X ^ ( 1 / 3 )"},
  };
  ExpectTokens(cases, std::size(cases));
}

TEST(Tokenizer, MinusIsBinaryUnaryOrTheSignOfANumber) {
  // After an operand the minus is binary, and it also stays a plain minus before another minus or
  // at the line's end. Elsewhere it becomes the sign of a following number or PI, or else neg. A
  // single digit followed by ^ is the exception: -2^2 keeps neg and gives -4, while -22^2 squares
  // the signed number and gives 484.
  const TokensCase cases[] = {
      {"-X^2", "neg X ^ 2"},
      {"X^-X", "X ^ neg X"},
      {"X^-2", "X ^ -2"},
      {"X-2^2", "X - 2 ^ 2"},
      {"X*-2^2", "X * neg 2 ^ 2"},
      {"-2^2", "neg 2 ^ 2"},
      {"-22^2", "-22 ^ 2"},   // only the character after the minus is looked at
      {"-.5^2", "-0.5 ^ 2"},
      {"X--X", "X - neg X"},
      {"X--2", "X - -2"},
      {"--X", "- neg X"},
      {"-PI", "-pi"},
      {"-PI^2", "-pi ^ 2"},
      {"X-PI", "X - pi"},
      {"X*-PI", "X * -pi"},
      {"2-PI", "2 - pi"},
      {"-SIN(X)", "neg SIN( X )"},
      {"(-X)", "( neg X )"},
      {"X+-2", "X + -2"},
      {"-2X", "-2 * X"},
      {"X-(X)", "X - ( X )"},
      {"X-", "X -"},
      {"-", "-"},
  };
  ExpectTokens(cases, std::size(cases));
}

TEST(Tokenizer, NumbersKeepTheirFirstTenCharacters) {
  // The limit counts the point and a leading minus as well: -123456789012X keeps nine digits.
  const TokensCase cases[] = {
      {"5.", "5"},
      {".5", "0.5"},
      {".", "0"},
      {"X*-.", "X * 0"},
      {"12345678901", "1234567890"},           // the eleventh digit is consumed and dropped
      {"1234567890.1.2", "1234567890"},        // points past the tenth character go unnoticed
      {"-123456789012X", "-123456789 * X"},
      {"0.00000001", "9.99999999999e-09"},     // the nearest Real48 to 1e-8
      {"0.000000001", "0"},                    // cut to 0.00000000
      {"9999999999", "9999999999"},
      {"007", "7"},
      {"2.50", "2.5"},
  };
  ExpectTokens(cases, std::size(cases));
}

TEST(Tokenizer, NumberTextsAreRoundedToTheNearestReal48) {
  struct Case { const char* line; Real48 bytes; };
  // 10 is 1.25 * 2^3: the exponent byte is 129 + 3 = 0x84, and 0.25 * 128 = 0x20 goes in the last
  // byte, where bit 0x80 is the sign. X-10 ends in a plain 10 because its minus is binary, and -0
  // is stored without a sign.
  const Case cases[] = {
      {"10", Bytes48(0x84, 0, 0, 0, 0, 0x20)},
      {"-10", Bytes48(0x84, 0, 0, 0, 0, 0xA0)},
      {"X-10", Bytes48(0x84, 0, 0, 0, 0, 0x20)},
      {"100", Bytes48(0x87, 0, 0, 0, 0, 0x48)},
      {".5", Bytes48(0x80, 0, 0, 0, 0, 0)},
      {"0.1", Bytes48(0x7D, 0xCD, 0xCC, 0xCC, 0xCC, 0x4C)},
      {"3.14159265", Bytes48(0x82, 0x47, 0x9E, 0xDA, 0x0F, 0x49)},
      {"3.14159265358", Bytes48(0x82, 0x47, 0x9E, 0xDA, 0x0F, 0x49)},  // cut to its first ten characters
      {"0", Bytes48(0, 0, 0, 0, 0, 0)},
      {"-0", Bytes48(0, 0, 0, 0, 0, 0)},
  };
  for (const Case& c : cases) {
    TokenList list;
    ASSERT_EQ(TokenizeEquation(c.line, list), 0) << c.line;
    int last = CountTokens(list) - 1;
    ASSERT_TRUE(IsNumberToken(list.At[last])) << c.line;
    Real48 got = TokenReal(list.At[last]);
    EXPECT_TRUE(std::equal(got.Bytes, got.Bytes + 6, c.bytes.Bytes)) << c.line;
  }
  // Ten-character texts convert exactly, not through a rounded double.
  for (const char* text : {"0.33333333", "1234.56789", "0.00000001", "9.87654321", ".123456789"}) {
    TokenList list = TypeLine(text);
    Real48 expected{};
    // None of these texts exceeds ten characters, so strtod reads the same digits as the
    // tokenizer.
    ASSERT_TRUE(DoubleToReal48(std::strtod(text, nullptr), expected));
    Real48 got = TokenReal(list.At[0]);
    EXPECT_TRUE(std::equal(got.Bytes, got.Bytes + 6, expected.Bytes)) << text;
  }
}

TEST(Tokenizer, IllegalInputIsErrorOne) {
  // A function name needs its parenthesis right after it, so SIN and LOGX fail. Exponent notation,
  // lower case and spaces are refused too, and 1.2.3 fails because its second point falls within
  // the first ten characters.
  for (const char* line : {"", "SQRTX", "ARCSINX)", "ARCSIN", "SIN", "1.2.3", "..", "-1.2.3", "2E5", "XZ", "P",
                           "PX", "Q", "ZX", "A", "AB(X)", "CX", "LOGX", "LN", "X+T", "E", "EXP", "X SIN(X)",
                           "x", "X\xFB"}) {
    EXPECT_EQ(Verdict(line), 1) << line;
  }
}

TEST(Tokenizer, ReadsOnlyTheLinesOwnCharacters) {
  TokenList list;
  EXPECT_EQ(TokenizeEquation(std::string_view("X+Z", 2), list), 4);  // X + : the Z is not read
  EXPECT_EQ(DescribeList(list), "X +");
  // Here the scan of a number must stop at the view's end; taking in the Z would give error 1.
  EXPECT_EQ(TokenizeEquation(std::string_view("X+1Z", 3), list), 0);
  EXPECT_EQ(DescribeList(list), "X + 1");
}

TEST(Tokenizer, LongestLinesStayWithinTheirTokenLimit) {
  // Implied products make short operands the densest input: 46 characters of X or 2X give 46
  // operands and 45 products, 91 tokens.
  const std::string patterns[] = {"X", "2X", "X2", ")(", "(X)", "PIX", "X^-X", "9)", "-X", "X-"};
  for (const std::string& pattern : patterns) {
    std::string line;
    while (line.size() + pattern.size() <= 46) line += pattern;
    TokenList list = TypeLine(line);
    EXPECT_LE(CountTokens(list), MaxTypedTokens) << line;
    // Reducing a list shifts its tail down, so the unused positions must hold blanks for the
    // removals to pull in.
    for (int i = CountTokens(list); i < TokenListSize; ++i)
      EXPECT_TRUE(IsOperatorToken(list.At[i], tkBlank)) << line;
  }
  TokenList list;
  EXPECT_EQ(TokenizeEquation(std::string(46, 'X'), list), 0);
  EXPECT_EQ(CountTokens(list), 91);
  for (int i = 0; i < 91; ++i) EXPECT_EQ(list.At[i].Data[0], i % 2 == 0 ? tkX : tkTimes);
}

TEST(Tokenizer, OverlongLineIsRefusedRatherThanOverrunTheList) {
  // Sixty operands and 59 products would need 119 tokens, more than the list's 100 positions.
  EXPECT_EQ(Verdict(std::string(60, 'X')), 1);
}
