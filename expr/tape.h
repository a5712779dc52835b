// The evaluator's steps as a tape: the arithmetic one reduction of a list performs, written
// down once so that a batch of X values runs it step by step over all of them instead of
// moving tokens for each. Shared by the step-by-step reduction and the batch; not for the
// rest of the program.
//
// Why a tape can stand for the reduction: which step comes next, and on which tokens, depends
// only on which tokens are operators, numbers or X, never on a value. Values decide only
// whether a step has a value at all, and the first that has none ends the evaluation.
#pragma once

#include <cmath>
#include <cstdint>

#include "expr/tokens.h"
#include "state/state.h"

// What one step computes. A binary step's code is its operator's token code.
enum StepCode : uint8_t {
  stepPower = tkPower,
  stepPlus = tkPlus,
  stepMinus = tkMinus,
  stepTimes = tkTimes,
  stepDivide = tkDivide,
  stepFunction = TokenCodeCount,  // ApplyFunction of the step's function code on the operand
  stepFraction,                   // FractionPower of base, numerator, denominator
  stepNegate,                     // minus the operand, exactly; a zero stays +0
  // Only in tapes: a power whose exponent is a whole constant within WholePowerLimit, the
  // step's function byte holding its magnitude; RealPower's value without its tests.
  stepWholePower,     // exponent 0 or more
  stepWholeInverse,   // exponent below 0
  // Only in tapes: a fraction power of constant n and m, its FractionExponent held in the
  // slots b (quotient) and c (sign), the two tests in the function byte.
  stepPreparedFraction,
};
inline constexpr uint8_t OddDenominatorBit = 1;   // of a stepPreparedFraction's function byte
inline constexpr uint8_t ZeroDenominatorBit = 2;  // of a stepPreparedFraction's function byte

inline constexpr int WholePowerLimit = 8;  // whole exponents up to this are multiplied out

// a^count for 0 <= count <= WholePowerLimit, by squaring: how RealPower multiplies out a
// small whole exponent, and the tape's whole-power steps with it.
inline double MultipliedPower(double a, int count) {
  double power = 1;
  for (double square = a; count > 0; count >>= 1, square *= square)
    if ((count & 1) != 0) power *= square;
  return power;
}

// FractionPower's exponent n/m with what it tests of n and m, worked out once.
struct FractionExponent {
  double quotient;        // n / m
  double signOfMinusOne;  // RealPower(-1, n): -1 when the whole part of n is odd, else 1
  bool oddDenominator;    // the whole part of m is odd
  bool zeroDenominator;   // m = 0
};
FractionExponent PrepareFraction(double n, double m);
// FractionPower(base, n, m) from PrepareFraction(n, m): the same number, the same failures.
double PreparedFractionPower(double base, const FractionExponent& f);

// The value of a step over the operands it uses, before the Real48 rounding; false where the
// step has none (the number functions then set EvalError, the other rules leave it to the
// caller). The step-by-step reduction and the batch both compute through this, so they
// cannot differ in a rule. Operands are Real48 values, so no operand is -0.
inline bool StepValue(uint8_t code, uint8_t function, double a, double b, double c, double& out) {
  switch (code) {
    case stepPower:
      if (a < 0 && b != std::trunc(b)) return false;  // a negative base needs a whole exponent
      out = RealPower(a, b);
      return !EvalError;
    case stepTimes: out = a * b; return true;
    case stepDivide:
      if (b == 0) return false;
      out = a / b;
      return true;
    case stepPlus: out = a + b; return true;
    case stepMinus: out = a - b; return true;
    case stepFunction:
      out = ApplyFunction(function, a);
      return !EvalError;
    case stepFraction:
      out = FractionPower(a, b, c);
      return !EvalError;
    case stepWholePower:
      if (a == 0) {
        out = 0;
        return function > 0;  // 0^0 has no value
      }
      out = MultipliedPower(std::fabs(a), function);
      if (a < 0 && (function & 1) != 0) out = -out;
      return true;
    case stepWholeInverse:
      if (a == 0) return false;
      out = 1 / MultipliedPower(std::fabs(a), function);
      if (a < 0 && (function & 1) != 0) out = -out;
      return true;
    case stepPreparedFraction:
      out = PreparedFractionPower(a, FractionExponent{b, c, (function & OddDenominatorBit) != 0,
                                                      (function & ZeroDenominatorBit) != 0});
      return !EvalError;
    default: out = 0.0 - a; return true;  // stepNegate
  }
}

inline constexpr uint8_t XSlot = 0;  // the slot of X in every tape

// What the compile step keeps while the reduction runs over a list whose number tokens hold
// slot numbers (the slot in the first data byte, X's slot for every X): the steps in order
// and the values of the slots known at that point. Defined in expr/batch.cpp.
struct TapeRecorder;

// Records step code over the slots of tokens a, b and c (null where the step does not use
// them) and writes a number token of the result's slot into dest. A step over constants only
// is computed at once; false when it has no value there, which ends the recording as a
// failed step ends an evaluation.
bool RecordStep(TapeRecorder& recorder, uint8_t code, uint8_t function, Token& dest, const Token* a, const Token* b,
                const Token* c);

// The reduction run over slots: every arithmetic step goes to recorder instead of being
// computed, X stands for its slot. Sets EvalError where the list has no value at any X (a
// step on constants without one, a shape the reduction cannot finish).
void RecordReduction(TokenList& slots, TapeRecorder& recorder);

// Chooses the code that runs the batch's vector steps: the widest vectors the machine has
// (wide, the default) or the generic ones; gives whether wide vectors are now in use. The
// two give the same bits; the tests run both.
bool SelectWideSteps(bool wide);
