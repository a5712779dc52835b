// The evaluator: reduces a validated token list in place to its value at one X.
//
// Every step is the design's: substitution with its folds, the innermost group first, the
// fraction exponents, then powers, products and sums, each left to right, each result over
// its left operand with the rest moved down. What is made faster is only how a step finds its
// place: counts of what is left skip passes with nothing to do, and the product and sum
// passes close their gaps in one sweep instead of moving the tail once per operator.
// Hot loops keep the count in a local: token bytes are written through uint8_t, which may
// alias any variable reached through a reference.
// Every arithmetic step goes through StoreStep or StoreNegated, so that the same reduction,
// given a recorder and tokens that hold slot numbers, records its tape (expr/tape.h).
#include <cstring>

#include "expr/tape.h"
#include "expr/tokens.h"
#include "state/state.h"

namespace {

inline constexpr uint32_t PowerCodes = CodeSet({tkPower});
inline constexpr uint32_t ProductCodes = CodeSet({tkTimes, tkDivide});
inline constexpr uint32_t SumCodes = CodeSet({tkPlus, tkMinus});
inline constexpr int ShortTail = 8;  // tokens moved one by one; a longer tail in one block

// The working list: tokens[p - 1] is position p; n tokens before the first tkBlank, every
// later position blank. The counts say how many operators of each pass are left.
struct Work {
  Token* tokens;
  int n;
  int openings;  // opening tokens
  int powers;    // tkPower
  int products;  // tkTimes and tkDivide
  int sums;      // tkPlus and tkMinus
  TapeRecorder* recorder;  // null: compute each step; otherwise record it
};

// Position p (1-based) of a list of n tokens holds the operator code; outside 1..n, none.
bool IsOperatorAt(const Token* tokens, int n, int p, uint8_t code) {
  return p >= 1 && p <= n && IsOperatorToken(tokens[p - 1], code);
}
bool IsNumberAt(const Token* tokens, int n, int p) { return p >= 1 && p <= n && IsNumberToken(tokens[p - 1]); }

// Sets EvalError; every step that fails gives false through it.
bool Fail() {
  EvalError = true;
  return false;
}

// Removes k tokens at position i of a list of n: the rest moves down k places and the k
// positions freed at the end become tkBlank. Gives the new count.
int Remove(Token* tokens, int n, int i, int k) {
  int moved = n - (i + k) + 1;
  if (moved > ShortTail) {
    std::memmove(&tokens[i - 1], &tokens[i - 1 + k], sizeof(Token) * static_cast<size_t>(moved));
  } else {
    for (int p = i; p + k <= n; ++p) CopyToken(tokens[p - 1], tokens[p - 1 + k]);
  }
  for (int p = n - k + 1; p <= n; ++p) SetOperator(tokens[p - 1], tkBlank);
  return n - k;
}

// Writes minus the Real48 (e, field) as a number token: only the sign bit changes, and a zero
// stays all zero.
void SetNegated(Token& token, uint8_t e, uint64_t field) {
  SetNumberBytes(token, e, e != 0 ? field ^ real48::SignBit : field);
}

// Token dest := step code over the numbers of tokens a, b and c (null where the step does not
// use them), rounded to Real48; false where it has no value or leaves the range (EvalError is
// then left to Fail). With a recorder the step goes to its tape instead.
bool StoreStep(const Work& w, uint8_t code, uint8_t function, Token& dest, const Token* a, const Token* b,
               const Token* c) {
  if (w.recorder != nullptr) return RecordStep(*w.recorder, code, function, dest, a, b, c);
  double out = 0;
  return StepValue(code, function, TokenNumber(*a), b != nullptr ? TokenNumber(*b) : 0,
                   c != nullptr ? TokenNumber(*c) : 0, out) &&
         SetNumber(dest, out);
}

// Token dest := minus the number of token source, which never fails.
void StoreNegated(const Work& w, Token& dest, const Token& source) {
  if (w.recorder != nullptr) {
    RecordStep(*w.recorder, stepNegate, 0, dest, &source, nullptr, nullptr);
    return;
  }
  SetNegated(dest, source.Data[0], NumberField(source));
}

// Token k is tkNegate and token k + 1 a number: k becomes minus that number, k + 1 goes.
int FoldNegate(const Work& w, Token* tokens, int n, int k) {
  StoreNegated(w, tokens[k - 1], tokens[k]);
  return Remove(tokens, n, k + 1, 1);
}

// Counts the list and the operators of each pass, makes every X the number x and folds a
// minus before an X that no power follows, in one pass that closes the gaps of the folds as
// it goes (the same list as folding and moving down one at a time).
bool SubstituteX(Work& w, double x) {
  uint8_t xExponent = XSlot;  // while recording, the number token of X holds its slot
  uint64_t xField = 0;
  bool xInRange = w.recorder != nullptr || real48::Encode(x, xExponent, xField);
  Token xToken;
  SetNumberBytes(xToken, xExponent, xField);
  Token* tokens = w.tokens;
  int openings = 0, powers = 0, products = 0, sums = 0;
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
        StoreNegated(w, tokens[written - 1], xToken);
      } else {
        CopyToken(tokens[written++], xToken);
      }
      continue;
    }
    if (token.Kind == OperatorKind && token.Data[0] < 32) {
      uint32_t bit = 1u << token.Data[0];
      openings += (bit & OpeningTokens) != 0;
      powers += (bit & PowerCodes) != 0;
      products += (bit & ProductCodes) != 0;
      sums += (bit & SumCodes) != 0;
    }
    if (written != read) CopyToken(tokens[written], token);
    ++written;
  }
  for (int p = written; p < read; ++p) SetOperator(tokens[p], tkBlank);
  w.n = written;
  w.openings = openings;
  w.powers = powers;
  w.products = products;
  w.sums = sums;
  return true;
}

// Applies the powers from first on, left to right, up to ")" or the end of the list,
// rescanning from first after each. A power whose exponent starts with a minus waits for the
// power after that minus, so 2^-X^2 is 2^(-(X^2)).
bool PowerPass(Work& w, int first) {
  Token* tokens = w.tokens;
  int n = w.n;
  int powers = w.powers;
  bool ok = true;
  while (powers > 0) {
    int i = first;
    bool waiting = false;  // a power with a negated exponent was passed over
    for (; i <= n; ++i) {
      const Token& token = tokens[i - 1];
      if (token.Kind != OperatorKind) continue;
      if (token.Data[0] == tkRightParen) break;
      if (token.Data[0] != tkPower) continue;
      if (!IsOperatorAt(tokens, n, i + 1, tkNegate)) break;
      waiting = true;
    }
    if (i > n || !IsOperatorToken(tokens[i - 1], tkPower)) {
      ok = !waiting || Fail();
      break;
    }
    if (!IsNumberAt(tokens, n, i - 1) || !IsNumberAt(tokens, n, i + 1)) {
      ok = Fail();
      break;
    }
    if (!StoreStep(w, stepPower, 0, tokens[i - 2], &tokens[i - 2], &tokens[i], nullptr)) {
      ok = Fail();
      break;
    }
    n = Remove(tokens, n, i, 2);
    --powers;
    if (IsOperatorAt(tokens, n, i - 2, tkNegate)) n = FoldNegate(w, tokens, n, i - 2);
  }
  w.n = n;
  w.powers = powers;
  return ok;
}

// Applies the operators op1 and op2 (products or sums; left of them in the list) from first
// on, left to right, up to ")" or the end of the list, each result over its left operand.
// One sweep closes the gaps as it goes and moves the rest of the list down once at the end:
// the same list as removing each operator with its right operand at once and scanning again
// from first.
bool BinaryPass(Work& w, int first, uint8_t op1, uint8_t op2, int& left) {
  Token* tokens = w.tokens;
  int n = w.n;
  int remaining = left;
  int read = first - 1;  // indexes from here on: position p is index p - 1
  int written = read;
  bool ok = true;
  for (; read < n && remaining > 0; ++read) {
    const Token& token = tokens[read];
    bool isOperator = token.Kind == OperatorKind;
    if (isOperator && token.Data[0] == tkRightParen) break;
    if (!isOperator || (token.Data[0] != op1 && token.Data[0] != op2)) {
      if (written != read) CopyToken(tokens[written], token);
      ++written;
      continue;
    }
    if (written < first || read + 1 >= n || !IsNumberToken(tokens[written - 1]) || !IsNumberToken(tokens[read + 1])) {
      ok = Fail();
      break;
    }
    if (!StoreStep(w, token.Data[0], 0, tokens[written - 1], &tokens[written - 1], &tokens[read + 1], nullptr)) {
      ok = Fail();
      break;
    }
    ++read;  // the right operand goes too
    --remaining;
  }
  if (ok && written != read) n = Remove(tokens, n, written + 1, read - written);
  w.n = n;
  left = remaining;
  return ok;
}

// Powers, then products and quotients, then sums and differences, from first on.
bool ReduceRange(Work& w, int first) {
  return (w.powers == 0 || PowerPass(w, first)) &&
         (w.products == 0 || BinaryPass(w, first, tkTimes, tkDivide, w.products)) &&
         (w.sums == 0 || BinaryPass(w, first, tkPlus, tkMinus, w.sums));
}

// The opening token at i begins ^(n/m) of numbers: the fraction exponent shape.
bool IsFractionExponent(const Token* tokens, int n, int i) {
  return IsOperatorAt(tokens, n, i - 1, tkPower) && IsNumberAt(tokens, n, i + 1) &&
         IsOperatorAt(tokens, n, i + 2, tkDivide) && IsNumberAt(tokens, n, i + 3) &&
         IsOperatorAt(tokens, n, i + 4, tkRightParen);
}

// Reduces the parenthesis opening at pos, which holds no other, to one number in its place.
// An empty pair has no value.
bool ReduceGroup(Work& w, int pos) {
  if (!ReduceRange(w, pos + 1)) return false;
  Token* tokens = w.tokens;
  int n = w.n;
  if (!IsNumberAt(tokens, n, pos + 1) || !IsOperatorAt(tokens, n, pos + 2, tkRightParen)) return Fail();
  uint8_t code = tokens[pos - 1].Data[0];
  if (code != tkLeftParen) {
    if (!StoreStep(w, stepFunction, code, tokens[pos - 1], &tokens[pos], nullptr, nullptr)) return Fail();
  } else {
    CopyToken(tokens[pos - 1], tokens[pos]);
  }
  n = Remove(tokens, n, pos + 1, 2);
  if (IsOperatorAt(tokens, n, pos - 1, tkNegate) && !IsOperatorAt(tokens, n, pos + 1, tkPower))
    n = FoldNegate(w, tokens, n, pos - 1);
  w.n = n;
  --w.openings;
  return true;
}

// Reduces base^(n/m) whose opening token is at pos to one number at the base's place.
bool ReduceFraction(Work& w, int pos) {
  Token* tokens = w.tokens;
  int n = w.n;
  if (!IsNumberAt(tokens, n, pos - 2)) return Fail();
  if (!StoreStep(w, stepFraction, 0, tokens[pos - 3], &tokens[pos - 3], &tokens[pos], &tokens[pos + 2])) return Fail();
  n = Remove(tokens, n, pos - 1, 6);
  if (IsOperatorAt(tokens, n, pos - 3, tkNegate)) n = FoldNegate(w, tokens, n, pos - 3);
  w.n = n;
  --w.openings;
  --w.powers;
  --w.products;
  return true;
}

// Reduces parentheses until none is left: the last opening token first while any ordinary
// group exists; then the fraction exponents, from left to right, so that X^(1/3)^(1/3) is
// (X^(1/3))^(1/3).
bool ReduceParentheses(Work& w) {
  while (w.openings > 0) {
    const Token* tokens = w.tokens;
    int n = w.n;
    bool anyGroup = false;
    int last = 0;
    int firstFraction = 0;
    for (int i = 1; i <= n; ++i) {
      if (!IsOpeningToken(tokens[i - 1])) continue;
      last = i;
      if (IsFractionExponent(tokens, n, i)) {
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

// The reduction of list at x; with a recorder, over slots (RecordReduction).
void Reduce(TokenList& list, double x, TapeRecorder* recorder) {
  Work w{list.At, 0, 0, 0, 0, 0, recorder};
  if (!SubstituteX(w, x) || !ReduceParentheses(w) || !ReduceRange(w, 1)) return;
  if (!IsNumberAt(w.tokens, w.n, 1)) Fail();  // nothing left to be the value (only in damaged lists)
}

}  // namespace

void EvaluateEquation(TokenList& list, double x) { Reduce(list, x, nullptr); }

void RecordReduction(TokenList& slots, TapeRecorder& recorder) { Reduce(slots, 0, &recorder); }
