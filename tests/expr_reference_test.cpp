// The evaluator against a literal reading of its rules: a slow reference that rescans from
// the start after every step and moves the whole tail for every removal, run on generated
// lines at many X. The fast evaluator's sweeps, counts and compaction must change nothing,
// and the memo's replayed tapes must give the same bytes as the step-by-step reduction.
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

// --- The reference: positions 1..100, every rule applied exactly as written. ---

Token& Ref(TokenList& l, int p) { return l.At[p - 1]; }
// A position outside the list answers false here and in RefNum, so the rules can look at i - 1 or
// i + 4 without a bounds check of their own.
bool RefOp(TokenList& l, int p, uint8_t code) { return p >= 1 && p <= TokenListSize && IsOperatorToken(Ref(l, p), code); }
bool RefNum(TokenList& l, int p) { return p >= 1 && p <= TokenListSize && IsNumberToken(Ref(l, p)); }

// Every token from i + k on moves down k places, up to position 100.
void RefRemove(TokenList& l, int i, int k) {
  // The last k positions keep their contents. A typed line fills at most 91 of the 100, so they
  // are blank even for the longest removal, six places, and blanks move in behind the tokens.
  for (int p = i; p + k <= TokenListSize; ++p) Ref(l, p) = Ref(l, p + k);
}

bool RefStore(TokenList& l, int p, double v) {
  if (SetNumber(Ref(l, p), v)) return true;
  EvalError = true;
  return false;
}

// Puts the negated number at k in place of the neg there; k + 1 must already hold a number. The
// store's result can be ignored because the Real48 range is the same on both sides of zero.
void RefFold(TokenList& l, int k) {
  RefStore(l, k, -TokenNumber(Ref(l, k + 1)));
  RefRemove(l, k + 1, 1);
}

// One pass over first..last (fixed), rescanning from first after every operation.
bool RefPass(TokenList& l, int first, int last, int which) {
  // Each round reduces the leftmost match and starts over, so 8/2*4 becomes 4*4, then 16. The end
  // stays at last although the tokens shift left, so the scan could run past the group; the stop
  // at a right parenthesis keeps it inside.
  for (;;) {
    int found = 0;
    bool waiting = false;
    for (int i = first; i <= last; ++i) {
      if (RefOp(l, i, tkRightParen)) break;
      bool match = which == 0 ? RefOp(l, i, tkPower)
                   : which == 1 ? RefOp(l, i, tkTimes) || RefOp(l, i, tkDivide)
                                : RefOp(l, i, tkPlus) || RefOp(l, i, tkMinus);
      if (!match) continue;
      // A power whose exponent begins with neg has no number on its right yet, so it waits for a
      // later one. With 2 ^ neg 2 ^ 2 the second ^ runs first and gives 4, RefFold makes it -4,
      // and the rescan finds 2 ^ -4.
      if (which == 0 && RefOp(l, i + 1, tkNegate)) {
        waiting = true;
        continue;
      }
      found = i;
      break;
    }
    if (found == 0) {
      if (waiting) EvalError = true;
      return !waiting;
    }
    int i = found;
    if (i < first + 1 || !RefNum(l, i - 1) || !RefNum(l, i + 1)) {
      EvalError = true;
      return false;
    }
    double a = TokenNumber(Ref(l, i - 1)), b = TokenNumber(Ref(l, i + 1)), r = 0;
    if (which == 0) {
      // A negative base takes whole exponents only: -8 to a rounded 0.333 is undefined here.
      // FractionPower gets numerator and denominator apart instead.
      if (a < 0 && b != std::trunc(b)) {
        EvalError = true;
        return false;
      }
      r = RealPower(a, b);
      if (EvalError) return false;
    } else if (RefOp(l, i, tkTimes)) {
      r = a * b;
    } else if (RefOp(l, i, tkDivide)) {
      if (b == 0) {
        EvalError = true;
        return false;
      }
      r = a / b;
    } else {
      r = RefOp(l, i, tkPlus) ? a + b : a - b;
    }
    if (!RefStore(l, i - 1, r)) return false;
    RefRemove(l, i, 2);
    // Power binds tighter than a minus before its base, so the sign is applied once the result is
    // in: neg 3 ^ 2 becomes neg 9, then -9.
    if (which == 0 && i > 2 && RefOp(l, i - 2, tkNegate)) RefFold(l, i - 2);
  }
}

bool RefPasses(TokenList& l, int first, int lastOf(TokenList&, int)) {
  // Powers, then products and quotients, then sums: 2+3*4 is 2+12 before the plus is reduced.
  // lastOf is asked again for each pass because the one before may have shortened the range.
  for (int which = 0; which < 3; ++which)
    if (!RefPass(l, first, lastOf(l, first), which)) return false;
  return true;
}

int RefCloseBefore(TokenList& l, int first) {  // the position before the first ")" after first - 1
  int close = first;
  while (close <= TokenListSize && !RefOp(l, close, tkRightParen)) ++close;
  // An empty group gives first - 1, so the passes have nothing to scan.
  return close - 1;
}
int RefCount(TokenList& l, int) { return CountTokens(l); }

bool RefOpening(TokenList& l, int p) { return p >= 1 && p <= TokenListSize && IsOpeningToken(Ref(l, p)); }

// Reduces the list in place and leaves the result at position 1. X is filled in first, then groups
// go from the last opening backwards, then fraction exponents from the left, then what remains at
// top level. EvalError is raised here but not cleared, so the caller must reset it first.
void ReferenceEvaluate(TokenList& l, double x) {
  for (int i = 1; i <= CountTokens(l); ++i) {
    if (!RefOp(l, i, tkX)) continue;
    if (!RefStore(l, i, x)) return;
    // An early fold would turn -X^2 at X = 3 into 9 instead of -9, so a neg before X waits when a
    // power follows.
    if (i > 1 && RefOp(l, i - 1, tkNegate) && !RefOp(l, i + 1, tkPower)) {
      RefFold(l, i - 1);
      --i;  // look at the token that moved into place i again
    }
  }
  for (;;) {
    int last = 0, firstFraction = 0;
    bool anyGroup = false;
    for (int i = 1; i <= CountTokens(l); ++i) {
      if (!RefOpening(l, i)) continue;
      // A fraction exponent counts as last too. In SIN(X)+X^(1/3) it is therefore reduced as an
      // ordinary group while SIN remains, and X = -8 is undefined; X^(1/3)+SIN(X) does SIN first
      // and keeps the fraction whole for FractionPower.
      last = i;
      if (i > 1 && RefOp(l, i - 1, tkPower) && RefNum(l, i + 1) && RefOp(l, i + 2, tkDivide) && RefNum(l, i + 3) &&
          RefOp(l, i + 4, tkRightParen)) {
        if (firstFraction == 0) firstFraction = i;
        i += 3;
      } else {
        anyGroup = true;
      }
    }
    if (anyGroup) {
      // No opening follows the last one, so the first right parenthesis after it is its own and
      // the passes meet no nested group.
      int pos = last;
      if (!RefPasses(l, pos + 1, RefCloseBefore)) return;
      // One number must be left before the right parenthesis. X*SIN() is accepted as typed but
      // ends here as undefined.
      if (!RefNum(l, pos + 1) || !RefOp(l, pos + 2, tkRightParen)) {
        EvalError = true;
        return;
      }
      uint8_t code = Ref(l, pos).Data[0];
      double v = TokenNumber(Ref(l, pos + 1));
      if (code != tkLeftParen) {
        v = ApplyFunction(code, v);
        if (EvalError) return;
      }
      if (!RefStore(l, pos, v)) return;
      RefRemove(l, pos + 1, 2);
      if (pos > 1 && RefOp(l, pos - 1, tkNegate) && !RefOp(l, pos + 1, tkPower)) RefFold(l, pos - 1);
    } else if (firstFraction != 0) {
      // Fractions run from the left, so in X^(1/3)^(1/3) the second finds the first one's result
      // as its base. They also run before the power pass: X^2^(1/3) raises 2, not X^2, to 1/3.
      int pos = firstFraction;
      if (!RefNum(l, pos - 2)) {
        EvalError = true;
        return;
      }
      double v = FractionPower(TokenNumber(Ref(l, pos - 2)), TokenNumber(Ref(l, pos + 1)), TokenNumber(Ref(l, pos + 3)));
      if (EvalError || !RefStore(l, pos - 2, v)) return;
      RefRemove(l, pos - 1, 6);
      if (pos > 3 && RefOp(l, pos - 3, tkNegate)) RefFold(l, pos - 3);
    } else {
      break;
    }
  }
  if (!RefPasses(l, 1, RefCount)) return;
  if (!RefNum(l, 1)) EvalError = true;
}

// --- Generated lines: random equations of the typed language, at most 46 characters. ---

struct LineMaker {
  std::mt19937 random;
  int Pick(int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); }

  std::string Number() {
    static const char* kNumbers[] = {"2", "3", "0", "1", ".5", "10", "0.25", "7.", "1.5", "100"};
    return kNumbers[Pick(10)];
  }
  std::string Factor(int depth) {
    static const char* kFunctions[] = {"SIN(", "COS(", "TAN(", "SQRT(", "LOG(", "LN(", "EXP(", "ABS(",
                                       "ARCTAN(", "ARCSIN(", "ARCCOS(", "COT(", "SEC(", "CSC("};
    // Beyond depth 3 just the choices without a nested expression remain, which ends the recursion
    // through Expression and Term.
    switch (depth > 3 ? Pick(3) : Pick(7)) {
      case 0: return "X";
      case 1: return Number();
      case 2: return Pick(4) == 0 ? "PI" : "X";
      case 3: return "(" + Expression(depth + 1) + ")";
      case 4: return kFunctions[Pick(14)] + Expression(depth + 1) + ")";
      case 5: return Pick(3) == 0 ? "()" : "(" + Number() + "/" + Number() + ")";
      default: return "(" + Number() + "/" + (Pick(2) ? std::string("3") : Number()) + ")";
    }
  }
  std::string Term(int depth) {
    std::string t = (Pick(4) == 0 ? "-" : "") + Factor(depth);
    while (Pick(3) == 0) t += "^" + std::string(Pick(4) == 0 ? "-" : "") + Factor(depth + 1);
    return t;
  }
  std::string Expression(int depth) {
    static const char* kOperators[] = {"+", "-", "*", "/", ""};
    std::string e = Term(depth);
    while (Pick(depth + 2) == 0) e += kOperators[Pick(5)] + Term(depth);
    return e;
  }
};

// A line that is refused counts as the same outcome, so a caller must count the valid lines
// itself. Both evaluators reduce their list in place, hence the two copies, and both report
// through EvalError, which is cleared before each run and read right after it.
bool SameOutcome(const std::string& line, double x, std::string& detail) {
  TokenList stored;
  if (TokenizeEquation(line, stored) != 0) return true;
  TokenList fast = stored, reference = stored;
  EvalError = false;
  EvaluateEquation(fast, x);
  bool fastUndefined = EvalError;
  EvalError = false;
  ReferenceEvaluate(reference, x);
  bool referenceUndefined = EvalError;
  // An undefined run leaves position 1 at whatever the reduction had reached, so the six number
  // bytes are compared when both runs are defined, and then without tolerance.
  if (fastUndefined != referenceUndefined ||
      (!fastUndefined && std::memcmp(fast.At[0].Data, reference.At[0].Data, 6) != 0)) {
    detail = line + " at " + std::to_string(x) + ": " + (fastUndefined ? "undefined" : DescribeToken(fast.At[0])) +
             " vs reference " + (referenceUndefined ? "undefined" : DescribeToken(reference.At[0]));
    return false;
  }
  return true;
}

}  // namespace

TEST(EvaluatorAgainstReference, GeneratedLinesGiveTheSameNumberOrBothUndefined) {
  LineMaker maker{std::mt19937(3)};
  const double xs[] = {0, 1, -1, 2, -2, 0.5, -8, 3.75, -10, 9.9375, 1e-20, -1e20};
  int compared = 0;
  for (int n = 0; n < 20000; ++n) {
    std::string line = maker.Expression(0);
    if (line.size() > 46) continue;
    for (double x : xs) {
      std::string detail;
      ASSERT_TRUE(SameOutcome(line, x, detail)) << detail;
    }
    compared += Verdict(line) == 0;
  }
  EXPECT_GT(compared, 5000);  // the generator mostly makes valid lines
}

TEST(EvaluatorAgainstReference, LongestLines) {
  // At X = 2 the chain of powers squares its value at each step and reaches 2^128 at the seventh
  // ^, beyond the largest Real48, so both evaluators must find it undefined.
  for (const std::string& line : {std::string(46, 'X'), std::string("X^X^X^X^X^X^X^X^X^X^X^X^X^X^X^X^X^X^X^X^X^X^X"),
                                  std::string("1-X+X-X+X-X+X-X+X-X+X-X+X-X+X-X+X-X+X-X+X-X+X"),
                                  std::string("(((((((((((((((((((((X)))))))))))))))))))))"),
                                  std::string("-X^-X^-X^-X^-X^-X^-X^-X^-X^-X^-X^-X^-X^-X^-X^2")}) {
    for (double x : {1.0, -1.0, 1.0625, 0.5, 2.0}) {
      std::string detail;
      EXPECT_TRUE(SameOutcome(line, x, detail)) << detail;
    }
  }
}

// --- The batch against the step-by-step reduction, bit for bit. ---

namespace {

// X values of every kind: ordinary, zero, both signs, where functions and divisions fail,
// near and beyond the ends of the Real48 range (beyond them X itself has no value).
const double kBatchXs[] = {0, 1, -1, 2, -2, 0.5, -0.5, 3, -3, 8, -8, 3.75, -10, 10, 9.9375, 1.5707963267948966,
                           3.14159265358, -3.14159265358, 1e-20, -1e-20, 1e20, -1e20, 1e38, -1.7e38, 1e39, -1e39,
                           2.9e-39, 1e-40, 88.5, -100, 0.3333333333, 1e6, -1e-6, 7, 100, 0.1, NAN, INFINITY};

bool BatchMatchesTheReduction(const TokenList& stored, const std::string& line, std::string& detail) {
  if (BatchAgreesWithReduction(stored, kBatchXs, static_cast<int>(std::size(kBatchXs)), detail)) return true;
  detail = line + ": " + detail;
  return false;
}

}  // namespace

TEST(BatchAgainstReduction, GeneratedLinesBitForBitAtEveryX) {
  LineMaker maker{std::mt19937(11)};
  for (int n = 0; n < 20000; ++n) {
    std::string line = maker.Expression(0);
    if (line.size() > 46) continue;
    TokenList stored;
    if (TokenizeEquation(line, stored) != 0) continue;
    std::string detail;
    ASSERT_TRUE(BatchMatchesTheReduction(stored, line, detail)) << detail;
  }
}

// Lines taken in turn and again: a batch keeps nothing of the list before it.
TEST(BatchAgainstReduction, LinesInTurnAndAgain) {
  LineMaker maker{std::mt19937(12)};
  std::vector<std::string> lines;
  std::vector<TokenList> stored;
  while (lines.size() < 11) {
    std::string line = maker.Expression(0);
    if (line.size() > 46) continue;
    TokenList list;
    if (TokenizeEquation(line, list) != 0) continue;
    lines.push_back(line);
    stored.push_back(list);
  }
  // In the second round each list comes after the ten others, so anything kept from them would
  // show as a difference.
  for (int round = 0; round < 2; ++round) {
    for (size_t i = 0; i < lines.size(); ++i) {
      std::string detail;
      ASSERT_TRUE(BatchMatchesTheReduction(stored[i], lines[i], detail)) << detail;
    }
  }
}

// A batch of all 321 columns of a window, as the plotters hand it over, and batches of
// fewer X.
TEST(BatchAgainstReduction, AWholeCurveAndShorterBatches) {
  double xs[BatchLimit];
  // The steps of 0.0625 are exact in binary, so column 160 is exactly 0, where 1/X and LN(X) have
  // no value.
  for (int c = 0; c < BatchLimit; ++c) xs[c] = -10 + c * (20.0 / 320);
  for (const char* line : {"2X^2-SIN(X)", "X^(1/3)+SIN(X)", "1/X", "LN(X)*X^-3", "TAN(X)-X^(X/2+1)", "5"}) {
    TokenList stored;
    ASSERT_EQ(TokenizeEquation(line, stored), 0) << line;
    for (int count : {BatchLimit, 1, 0, 17}) {
      std::string detail;
      EXPECT_TRUE(BatchAgreesWithReduction(stored, xs, count, detail)) << line << " over " << count << ": " << detail;
    }
  }
}

TEST(BatchAgainstReduction, LongestLinesAndDecidedReadings) {
  for (const std::string& line :
       {std::string(46, 'X'), std::string("X^X^X^X^X^X^X^X^X^X^X^X^X^X^X^X^X^X^X^X^X^X^X"),
        std::string("1-X+X-X+X-X+X-X+X-X+X-X+X-X+X-X+X-X+X-X+X-X+X"), std::string("(((((((((((((((((((((X)))))))))))))))))))))"),
        std::string("-X^-X^-X^-X^-X^-X^-X^-X^-X^-X^-X^-X^-X^-X^-X^2"), std::string("X^(1/3)^(1/3)^(1/3)^(1/3)^(1/3)"),
        std::string("2^-X^2"), std::string("X^-2^2"), std::string("2^-SIN(X)^2"), std::string("X+()"),
        std::string("X*SIN()"), std::string("SIN(X)+X^(1/3)"), std::string("X^(X/2)"), std::string("-X^(1/3)"),
        std::string("X^(-1/3)"), std::string("X^(1/0)"), std::string("0^0+X"), std::string("X/(X-X)"),
        std::string("-(-(-(X)))"), std::string("X^0"), std::string("X^-8"), std::string("X^9"), std::string("(-X)^7"),
        std::string("X^-(1)"), std::string("-PI^2"), std::string("2+3*4"), std::string("EXP(X)^8"),
        std::string("X^2"), std::string("X^8*X^-7"), std::string("-X^3/X^-1"), std::string("1/(X*X*X*X*X*X*X*X)")}) {
    TokenList stored;
    ASSERT_EQ(TokenizeEquation(line, stored), 0) << line;
    std::string detail;
    EXPECT_TRUE(BatchMatchesTheReduction(stored, line, detail)) << detail;
  }
}
