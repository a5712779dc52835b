// Token lists: the one form of an equation, in typed order, with implied products explicit.
#pragma once

#include <cstdint>
#include <string_view>

#include "config/real48.h"

inline constexpr int TokenListSize = 100;   // positions of a token list
inline constexpr int MaxTypedTokens = 91;   // the most a 46-character line can yield

enum TokenCode : uint8_t {
  tkX = 0, tkPower, tkPlus, tkMinus, tkTimes, tkDivide, tkLeftParen, tkRightParen,
  tkSqrt, tkLog, tkSin, tkCos, tkTan, tkCot, tkSec, tkCsc, tkArcCos, tkArcSin, tkArcTan,
  tkNegate, tkExp, tkAbs, tkLn, tkBlank
};

inline constexpr uint8_t OperatorKind = 1;  // Kind of an operator token
inline constexpr uint8_t NumberKind = 0;    // Kind of a number token

// One token, 7 bytes: Kind, then for an operator its code (the 5 bytes after it keep what
// they held), for a number its Real48 value in the place of Code and the 5 bytes after it.
struct Token {
  uint8_t Kind;
  uint8_t Data[6];
};
static_assert(sizeof(Token) == 7);

// 100 tokens; position p (1..100) is At[p - 1].
struct TokenList {
  Token At[TokenListSize];
};
static_assert(sizeof(TokenList) == 700);

extern const Real48 PiValue;  // the number stored for PI

// Writes tkBlank operator tokens into positions 1..100; the other bytes are not touched.
void InitTokenList(TokenList& list);
// The tokens before the first tkBlank operator (0..99).
int CountTokens(const TokenList& list);
// Builds list from the first InputLength characters of line, then validates it.
// Sets ParseError (0 = accepted); the caller sets it to 0 first.
void TokenizeEquation(std::string_view line, TokenList& list);
// Reduces list in place to one number at x, left in position 1; sets EvalError when the
// expression is undefined there (never clears it).
void EvaluateEquation(TokenList& list, double x);
