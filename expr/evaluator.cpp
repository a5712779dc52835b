// The evaluator: reduces a validated token list in place to its value at one X.
#include <cmath>
#include <cstring>

#include "expr/tokens.h"
#include "state/state.h"

namespace {

// The working list, its count, and how many operators of each pass are left in it, so that
// a pass with nothing to do is not scanned for. Every position after the count holds
// tkBlank; removing tokens keeps it so.
struct Work {
  TokenList& list;
  int n;
  int openings;  // opening tokens
  int powers;    // tkPower
  int products;  // tkTimes and tkDivide
  int sums;      // tkPlus and tkMinus
};

Token& At(Work& w, int position) { return w.list.At[position - 1]; }  // assumes 1..100

// Position p holds the operator code; positions outside 1..n hold none.
bool IsOperatorAt(Work& w, int p, uint8_t code) { return p >= 1 && p <= w.n && IsOperatorToken(At(w, p), code); }
bool IsNumberAt(Work& w, int p) { return p >= 1 && p <= w.n && IsNumberToken(At(w, p)); }

// Sets EvalError; every step that fails gives false through it.
bool Fail() {
  EvalError = true;
  return false;
}

inline constexpr uint32_t PowerCodes = CodeSet({tkPower});
inline constexpr uint32_t ProductCodes = CodeSet({tkTimes, tkDivide});
inline constexpr uint32_t SumCodes = CodeSet({tkPlus, tkMinus});

inline constexpr int ShortTail = 8;  // tokens moved one by one; a longer tail in one block

// Removes k tokens at position i: the rest, up to the count, moves down k places and the k
// positions freed at the end become tkBlank.
void Remove(Work& w, int i, int k) {
  int moved = w.n - (i + k) + 1;
  if (moved > ShortTail) {
    std::memmove(&At(w, i), &At(w, i + k), sizeof(Token) * static_cast<size_t>(moved));
  } else {
    for (int p = i; p + k <= w.n; ++p) CopyToken(At(w, p), At(w, p + k));
  }
  for (int p = w.n - k + 1; p <= w.n; ++p) SetOperator(At(w, p), tkBlank);
  w.n -= k;
}

// Writes value over position p, by the Real48 range rule.
bool Store(Work& w, int p, double value) { return SetNumber(At(w, p), value) || Fail(); }

// Writes minus the number e, field (a Real48) as a number token: only the sign bit changes,
// and a zero stays all zero.
void SetNegated(Token& token, uint8_t e, uint64_t field) {
  SetNumberBytes(token, e, e != 0 ? field ^ real48::SignBit : field);
}

// Token k is tkNegate and token k + 1 a number: k becomes minus that number, k + 1 goes.
void FoldNegate(Work& w, int k) {
  const Token& number = At(w, k + 1);
  SetNegated(At(w, k), number.Data[0], NumberField(number));
  Remove(w, k + 1, 1);
}

// Counts the list and the operators of each pass, makes every X the number x and folds a
// minus before an X that no power follows, all in one pass that closes the gaps of the folds
// as it goes (the same list as folding and moving down one at a time).
bool SubstituteX(Work& w, double x) {
  uint8_t xExponent = 0;
  uint64_t xField = 0;
  bool xInRange = real48::Encode(x, xExponent, xField);
  Token* tokens = w.list.At;
  int written = 0;
  int read = 0;
  for (; read < TokenListSize && !IsOperatorToken(tokens[read], tkBlank); ++read) {
    const Token& token = tokens[read];
    if (IsOperatorToken(token, tkX)) {
      if (!xInRange) {
        w.n = read;  // nothing is read past the tokens already passed
        return Fail();
      }
      bool nextIsPower = read + 1 < TokenListSize && IsOperatorToken(tokens[read + 1], tkPower);
      if (written > 0 && IsOperatorToken(tokens[written - 1], tkNegate) && !nextIsPower) {
        SetNegated(tokens[written - 1], xExponent, xField);
        continue;
      }
      SetNumberBytes(tokens[written++], xExponent, xField);
      continue;
    }
    if (token.Kind == OperatorKind && token.Data[0] < 32) {
      uint32_t bit = 1u << token.Data[0];
      w.openings += (bit & OpeningTokens) != 0;
      w.powers += (bit & PowerCodes) != 0;
      w.products += (bit & ProductCodes) != 0;
      w.sums += (bit & SumCodes) != 0;
    }
    if (written != read) CopyToken(tokens[written], token);
    ++written;
  }
  for (int p = written; p < read; ++p) SetOperator(tokens[p], tkBlank);
  w.n = written;
  return true;
}

// Applies the powers from first on, left to right, up to ")" or the end of the list. A power
// whose exponent starts with a minus waits for the power after that minus, so 2^-X^2 is
// 2^(-(X^2)).
bool PowerPass(Work& w, int first) {
  while (w.powers > 0) {
    int i = first;
    bool waiting = false;  // a power with a negated exponent was passed over
    for (; i <= w.n; ++i) {
      const Token& token = At(w, i);
      if (token.Kind != OperatorKind) continue;
      if (token.Data[0] == tkRightParen) break;
      if (token.Data[0] != tkPower) continue;
      if (!IsOperatorAt(w, i + 1, tkNegate)) break;
      waiting = true;
    }
    if (i > w.n || !IsOperatorAt(w, i, tkPower)) return !waiting || Fail();
    if (!IsNumberAt(w, i - 1) || !IsNumberAt(w, i + 1)) return Fail();
    double a = TokenNumber(At(w, i - 1));
    double b = TokenNumber(At(w, i + 1));
    if (a < 0 && b != std::trunc(b)) return Fail();
    double power = RealPower(a, b);
    if (EvalError || !Store(w, i - 1, power)) return false;
    Remove(w, i, 2);
    --w.powers;
    if (IsOperatorAt(w, i - 2, tkNegate)) FoldNegate(w, i - 2);
  }
  return true;
}

// Applies the operators op1 and op2 (products or sums, counted by left) from first on, left
// to right, up to ")" or the end of the list, each result over its left operand. One sweep
// closes the gaps as it goes and moves the rest of the list down once at the end: the same
// list as removing each operator with its right operand at once and scanning again from
// first, without moving the tail for every operator of a long line.
bool BinaryPass(Work& w, int first, uint8_t op1, uint8_t op2, int& left) {
  if (left == 0) return true;
  Token* tokens = w.list.At;  // position p is tokens[p - 1]
  int read = first - 1;
  int written = read;
  for (; read < w.n && left > 0; ++read) {
    const Token& token = tokens[read];
    bool isOperator = token.Kind == OperatorKind;
    if (isOperator && token.Data[0] == tkRightParen) break;
    if (!isOperator || (token.Data[0] != op1 && token.Data[0] != op2)) {
      if (written != read) CopyToken(tokens[written], token);
      ++written;
      continue;
    }
    if (written < first || read + 1 >= w.n || !IsNumberToken(tokens[written - 1]) ||
        !IsNumberToken(tokens[read + 1]))
      return Fail();
    double a = TokenNumber(tokens[written - 1]);
    double b = TokenNumber(tokens[read + 1]);
    double result = 0;
    switch (token.Data[0]) {
      case tkTimes: result = a * b; break;
      case tkDivide:
        if (b == 0) return Fail();
        result = a / b;
        break;
      case tkPlus: result = a + b; break;
      default: result = a - b; break;  // tkMinus
    }
    if (!SetNumber(tokens[written - 1], result)) return Fail();
    ++read;  // the right operand goes too
    --left;
  }
  if (written != read) Remove(w, written + 1, read - written);
  return true;
}

// Powers, then products and quotients, then sums and differences, from first on.
bool ReduceRange(Work& w, int first) {
  return PowerPass(w, first) && BinaryPass(w, first, tkTimes, tkDivide, w.products) &&
         BinaryPass(w, first, tkPlus, tkMinus, w.sums);
}

// The opening token at i begins ^(n/m) of numbers: the fraction exponent shape.
bool IsFractionExponent(Work& w, int i) {
  return IsOperatorAt(w, i - 1, tkPower) && IsNumberAt(w, i + 1) && IsOperatorAt(w, i + 2, tkDivide) &&
         IsNumberAt(w, i + 3) && IsOperatorAt(w, i + 4, tkRightParen);
}

// Reduces the parenthesis opening at pos, which holds no other, to one number in its place.
// An empty pair has no value.
bool ReduceGroup(Work& w, int pos) {
  if (!ReduceRange(w, pos + 1)) return false;
  if (!IsNumberAt(w, pos + 1) || !IsOperatorAt(w, pos + 2, tkRightParen)) return Fail();
  uint8_t code = At(w, pos).Data[0];
  if (code != tkLeftParen) {
    double value = ApplyFunction(code, TokenNumber(At(w, pos + 1)));
    if (EvalError || !Store(w, pos, value)) return false;
  } else {
    CopyToken(At(w, pos), At(w, pos + 1));
  }
  Remove(w, pos + 1, 2);
  --w.openings;
  if (IsOperatorAt(w, pos - 1, tkNegate) && !IsOperatorAt(w, pos + 1, tkPower)) FoldNegate(w, pos - 1);
  return true;
}

// Reduces base^(n/m) whose opening token is at pos to one number at the base's place.
bool ReduceFraction(Work& w, int pos) {
  if (!IsNumberAt(w, pos - 2)) return Fail();
  double value = FractionPower(TokenNumber(At(w, pos - 2)), TokenNumber(At(w, pos + 1)), TokenNumber(At(w, pos + 3)));
  if (EvalError || !Store(w, pos - 2, value)) return false;
  Remove(w, pos - 1, 6);
  --w.openings;
  --w.powers;
  --w.products;
  if (IsOperatorAt(w, pos - 3, tkNegate)) FoldNegate(w, pos - 3);
  return true;
}

// Reduces parentheses until none is left: the last opening token first while any ordinary
// group exists; then the fraction exponents, from left to right, so that X^(1/3)^(1/3) is
// (X^(1/3))^(1/3).
bool ReduceParentheses(Work& w) {
  while (w.openings > 0) {
    bool anyGroup = false;
    int last = 0;
    int firstFraction = 0;
    for (int i = 1; i <= w.n; ++i) {
      if (!IsOpeningToken(At(w, i))) continue;
      last = i;
      if (IsFractionExponent(w, i)) {
        if (firstFraction == 0) firstFraction = i;
        i += 3;
      } else {
        anyGroup = true;
      }
    }
    if (anyGroup) {
      if (!ReduceGroup(w, last)) return false;
    } else if (firstFraction != 0) {
      if (!ReduceFraction(w, firstFraction)) return false;
    } else {
      return true;
    }
  }
  return true;
}

}  // namespace

void EvaluateEquation(TokenList& list, double x) {
  Work w{list, 0, 0, 0, 0, 0};
  if (!SubstituteX(w, x) || !ReduceParentheses(w) || !ReduceRange(w, 1)) return;
  if (!IsNumberAt(w, 1)) Fail();  // nothing left to be the value (only in damaged lists)
}
