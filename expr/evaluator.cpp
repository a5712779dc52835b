// The evaluator: reduces a validated token list in place to its value at one X.
#include <cmath>
#include <cstring>

#include "expr/tokens.h"
#include "state/state.h"

namespace {

// The working list and its count. Every position after the count holds tkBlank; removing
// tokens keeps it so.
struct Work {
  TokenList& list;
  int n;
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

// Removes k tokens at position i: the rest, up to the count, moves down k places and the k
// positions freed at the end become tkBlank.
void Remove(Work& w, int i, int k) {
  int moved = w.n - (i + k) + 1;
  if (moved > 0) std::memmove(&At(w, i), &At(w, i + k), static_cast<size_t>(moved) * sizeof(Token));
  for (int p = w.n - k + 1; p <= w.n; ++p) SetOperator(At(w, p), tkBlank);
  w.n -= k;
}

// Writes value over position p, by the Real48 range rule.
bool Store(Work& w, int p, double value) { return SetNumber(At(w, p), value) || Fail(); }

// Token k is tkNegate and token k + 1 a number: k becomes minus that number, k + 1 goes.
void FoldNegate(Work& w, int k) {
  Token& number = At(w, k + 1);
  if (number.Data[0] != 0) number.Data[5] ^= 0x80;  // the sign bit; a zero stays all zero
  At(w, k) = number;
  Remove(w, k + 1, 1);
}

// Every X becomes the number x; a minus before an X that no power follows is folded at once.
bool SubstituteX(Work& w, const Real48& x, bool xInRange) {
  for (int i = 1; i <= w.n;) {
    if (IsOperatorToken(At(w, i), tkX)) {
      if (!xInRange) return Fail();
      SetNumber(At(w, i), x);
      if (IsOperatorAt(w, i - 1, tkNegate) && !IsOperatorAt(w, i + 1, tkPower)) {
        FoldNegate(w, i - 1);
        continue;  // position i now holds the token that followed the X
      }
    }
    ++i;
  }
  return true;
}

// Applies the powers from first on, left to right, up to ")" or the end of the list. A power
// whose exponent starts with a minus waits for the power after that minus, so 2^-X^2 is
// 2^(-(X^2)).
bool PowerPass(Work& w, int first) {
  for (;;) {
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
    if (IsOperatorAt(w, i - 2, tkNegate)) FoldNegate(w, i - 2);
  }
}

// Applies the operators op1 and op2 (products or sums) from first on, left to right, up to
// ")" or the end of the list.
bool BinaryPass(Work& w, int first, uint8_t op1, uint8_t op2) {
  for (;;) {
    int i = first;
    for (; i <= w.n; ++i) {
      const Token& token = At(w, i);
      if (token.Kind != OperatorKind) continue;
      uint8_t code = token.Data[0];
      if (code == tkRightParen || code == op1 || code == op2) break;
    }
    if (i > w.n || IsOperatorAt(w, i, tkRightParen)) return true;
    if (!IsNumberAt(w, i - 1) || !IsNumberAt(w, i + 1)) return Fail();
    double a = TokenNumber(At(w, i - 1));
    double b = TokenNumber(At(w, i + 1));
    double result = 0;
    switch (At(w, i).Data[0]) {
      case tkTimes: result = a * b; break;
      case tkDivide:
        if (b == 0) return Fail();
        result = a / b;
        break;
      case tkPlus: result = a + b; break;
      default: result = a - b; break;  // tkMinus
    }
    if (!Store(w, i - 1, result)) return false;
    Remove(w, i, 2);
  }
}

// Powers, then products and quotients, then sums and differences, from first on.
bool ReduceRange(Work& w, int first) {
  return PowerPass(w, first) && BinaryPass(w, first, tkTimes, tkDivide) && BinaryPass(w, first, tkPlus, tkMinus);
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
    if (EvalError || !Store(w, pos + 1, value)) return false;
  }
  At(w, pos) = At(w, pos + 1);
  Remove(w, pos + 1, 2);
  if (IsOperatorAt(w, pos - 1, tkNegate) && !IsOperatorAt(w, pos + 1, tkPower)) FoldNegate(w, pos - 1);
  return true;
}

// Reduces base^(n/m) whose opening token is at pos to one number at the base's place.
bool ReduceFraction(Work& w, int pos) {
  if (!IsNumberAt(w, pos - 2)) return Fail();
  double value = FractionPower(TokenNumber(At(w, pos - 2)), TokenNumber(At(w, pos + 1)), TokenNumber(At(w, pos + 3)));
  if (EvalError || !Store(w, pos - 2, value)) return false;
  Remove(w, pos - 1, 6);
  if (IsOperatorAt(w, pos - 3, tkNegate)) FoldNegate(w, pos - 3);
  return true;
}

// Reduces parentheses until none is left: the last opening token first while any ordinary
// group exists; then the fraction exponents, from left to right, so that X^(1/3)^(1/3) is
// (X^(1/3))^(1/3).
bool ReduceParentheses(Work& w) {
  for (;;) {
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
}

}  // namespace

void EvaluateEquation(TokenList& list, double x) {
  Real48 xValue{};
  bool xInRange = DoubleToReal48(x, xValue);
  Work w{list, CountTokens(list)};
  if (!SubstituteX(w, xValue, xInRange) || !ReduceParentheses(w) || !ReduceRange(w, 1)) return;
  if (!IsNumberAt(w, 1)) Fail();  // nothing left to be the value (only in damaged lists)
}
