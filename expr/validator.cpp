// The syntax validator: four rules in a fixed order, the first failure gives the verdict.
#include "expr/tokens.h"

namespace {

// Token at position 1..100; every other position reads as tkBlank.
const Token& TokenAt(const TokenList& list, int position) {
  static const Token blank = {OperatorKind, {tkBlank, 0, 0, 0, 0, 0}};
  return (position >= 1 && position <= TokenListSize) ? list.At[position - 1] : blank;
}

bool HoldsOperand(const TokenList& list, int n) {
  for (int i = 1; i <= n; ++i)
    if (IsOperandToken(TokenAt(list, i))) return true;
  return false;
}

// Pairs every ")" with the nearest unmatched opening token before it, innermost first; no
// binary operator may stand just inside a pair.
bool ParenthesesMatch(const TokenList& list, int n) {
  bool marked[TokenListSize + 1] = {};  // by position; a mark for every position is room enough
  for (;;) {
    int opening = 0;
    for (int i = 1; i <= n; ++i) {
      if (marked[i] || !IsOpeningToken(TokenAt(list, i))) continue;
      if (IsBinaryOperator(TokenAt(list, i + 1))) return false;
      opening = i;
    }
    if (opening == 0) break;
    marked[opening] = true;
    int closing = 0;
    for (int i = opening + 1; i <= n; ++i) {
      if (!marked[i] && IsOperatorToken(TokenAt(list, i), tkRightParen)) {
        closing = i;
        break;
      }
    }
    if (closing == 0 || IsBinaryOperator(TokenAt(list, closing - 1))) return false;
    marked[closing] = true;
  }
  for (int i = 1; i <= n; ++i)
    if (!marked[i] && IsOperatorToken(TokenAt(list, i), tkRightParen)) return false;
  return true;
}

// No binary operator at either end or after an opening token, a power or another one.
bool NoDanglingOperator(const TokenList& list, int n) {
  if (IsBinaryOperator(TokenAt(list, 1)) || IsBinaryOperator(TokenAt(list, n))) return false;
  for (int i = 1; i <= n; ++i) {
    const Token& token = TokenAt(list, i);
    bool leadsOperand = IsOpeningToken(token) || IsOperatorToken(token, tkPower) || IsBinaryOperator(token);
    if (leadsOperand && IsBinaryOperator(TokenAt(list, i + 1))) return false;
  }
  return true;
}

// ^(n/m with typed numbers n and m must close right after m.
bool FractionsClosed(const TokenList& list, int n) {
  for (int i = 1; i <= n; ++i) {
    if (IsOperatorToken(TokenAt(list, i), tkPower) && IsOperatorToken(TokenAt(list, i + 1), tkLeftParen) &&
        IsNumberToken(TokenAt(list, i + 2)) && IsOperatorToken(TokenAt(list, i + 3), tkDivide) &&
        IsNumberToken(TokenAt(list, i + 4)) && !IsOperatorToken(TokenAt(list, i + 5), tkRightParen))
      return false;
  }
  return true;
}

}  // namespace

uint8_t ValidateEquation(const TokenList& list) {
  int n = CountTokens(list);
  if (!HoldsOperand(list, n)) return 2;
  if (!ParenthesesMatch(list, n)) return 3;
  if (!NoDanglingOperator(list, n)) return 4;
  if (!FractionsClosed(list, n)) return 5;
  return 0;
}
