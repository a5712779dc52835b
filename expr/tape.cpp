// The memo of the evaluator: tapes of the steps of the last few lists evaluated, replayed
// when the same list comes again at another X. A plotter hands over the same list at every
// column, so all but the first column of a curve replay a few arithmetic steps instead of
// scanning and moving tokens; the values are the reduction's own, bit for bit.
#include <cmath>
#include <cstring>

#include "expr/tape.h"
#include "expr/tokens.h"
#include "state/state.h"

namespace {

inline constexpr int TapeCount = 8;  // lists remembered: the seven buffer slots and a typed line
inline constexpr int MaxTapeSteps = TokenListSize;  // every step removes at least one token
inline constexpr int MaxTapeSlots = 1 + TokenListSize + MaxTapeSteps;  // X, the numbers, the results
inline constexpr int ListBytes = sizeof(TokenList);
static_assert(MaxTapeSlots <= 256, "slot numbers are bytes");

// One step: code over the values in slots a, b and c (those it uses) into slot result,
// rounded to Real48 and then, when negate is set, negated (a fold that followed the step).
struct TapeStep {
  uint8_t code;
  uint8_t function;  // as for StepValue: a function's code, a whole exponent, a fraction's tests
  uint8_t a, b, c;
  uint8_t result;
  bool negate;
};

// What one list reduces to. The slots hold exact Real48 values: the list's numbers and the
// constant steps' results are written when the tape is recorded, X and the other steps'
// results by every replay.
struct Tape {
  int count;       // tokens of the list recorded; 0: the tape is unused
  size_t compared; // bytes of source compared: the tokens and the tkBlank after them (if any)
  uint8_t source[ListBytes];  // the list's bytes
  uint8_t mask[ListBytes];    // 0xFF on the bytes that count: a number's seven, an operator's two
  bool usesX;                 // some token is X, so an X outside the Real48 range has no value
  bool undefined;             // the list has no value at any X
  uint8_t result;             // slot of the value, unless undefined
  int steps;
  TapeStep step[MaxTapeSteps];
  double value[MaxTapeSlots];
};

Tape Tapes[TapeCount];    // the remembered lists
Tape* LastFound = Tapes;  // the tape found or recorded last, looked at first
int NextReplaced = 0;     // the tape a new list replaces: each in turn, the oldest first
Tape* Recording;          // the tape being recorded, while TapeRecording
int RecordedSlots;        // slots given out so far in the tape being recorded
bool SlotIsConstant[MaxTapeSlots];  // of the tape being recorded: the slot's value is known
bool RecordingOverflowed; // the tape being recorded ran out of steps or slots
TokenList RecordingList;  // the list reduced while recording: numbers replaced by slots

// The bytes at offset of list and source differ where mask is set, over one Piece.
template <typename Piece>
Piece Differences(const uint8_t* list, const uint8_t* source, const uint8_t* mask, size_t offset) {
  Piece a, b, m;
  std::memcpy(&a, list + offset, sizeof a);
  std::memcpy(&b, source + offset, sizeof b);
  std::memcpy(&m, mask + offset, sizeof m);
  return (a ^ b) & m;
}
using WidePiece = uint64_t __attribute__((vector_size(ListPiece)));  // read in one move

// The used part of list holds, on every byte that counts, the bytes tape was recorded from.
// Read in the pieces CopyForEvaluation writes, but for the pieces of 2 and 1 byte: they are
// the last three bytes, which are bytes the tkBlank after the tokens does not use (a list of
// 100 tokens, without one, needs no such pieces).
bool SameList(const Tape& tape, const TokenList& list) {
  const auto* bytes = reinterpret_cast<const uint8_t*>(list.At);
  size_t size = tape.compared;
  size_t offset = 0;
  WidePiece wide = {0, 0};
  for (; offset + ListPiece <= size; offset += ListPiece) wide |= Differences<WidePiece>(bytes, tape.source, tape.mask, offset);
  uint64_t differences = wide[0] | wide[1];
  if ((size & 8) != 0) {
    differences |= Differences<uint64_t>(bytes, tape.source, tape.mask, offset);
    offset += 8;
  }
  if ((size & 4) != 0) differences |= Differences<uint32_t>(bytes, tape.source, tape.mask, offset);
  return differences == 0;
}

// The tape recorded from list other than the one found last, or null.
Tape* FindOtherTape(const TokenList& list) {
  for (Tape& tape : Tapes) {
    if (&tape == LastFound || tape.count == 0 || !SameList(tape, list)) continue;
    LastFound = &tape;
    return &tape;
  }
  return nullptr;
}

// Gives out the next slot of the recording tape; false when none is left.
bool NewSlot(bool constant, uint8_t& slot) {
  if (RecordedSlots == MaxTapeSlots) {
    RecordingOverflowed = true;
    return false;
  }
  slot = static_cast<uint8_t>(RecordedSlots++);
  SlotIsConstant[slot] = constant;
  return true;
}

// Records list (its count tokens) over the tape next in turn. A list whose tapes could
// differ from its reduction is not recorded: one holding a zero with other bytes than all
// zero (no step makes one, a damaged file might), whose bytes a replay would not keep.
void RecordTape(const TokenList& list, int count) {
  Tape& tape = Tapes[NextReplaced];
  tape.count = 0;
  int used = count < TokenListSize ? count + 1 : TokenListSize;
  tape.compared = sizeof(Token) * static_cast<size_t>(used);
  std::memcpy(tape.source, list.At, tape.compared);
  std::memset(tape.mask, 0, sizeof tape.mask);
  tape.usesX = false;
  tape.steps = 0;
  RecordedSlots = 0;
  RecordingOverflowed = false;
  uint8_t slot = 0;
  NewSlot(false, slot);  // XSlot
  InitTokenList(RecordingList);
  for (int p = 0; p < used; ++p) {
    const Token& token = list.At[p];
    uint8_t* mask = &tape.mask[p * static_cast<int>(sizeof(Token))];
    if (!IsNumberToken(token)) {
      mask[0] = mask[1] = 0xFF;
      SetOperator(RecordingList.At[p], token.Data[0]);
      tape.usesX = tape.usesX || token.Data[0] == tkX;
      continue;
    }
    std::memset(mask, 0xFF, sizeof(Token));
    if (token.Data[0] == 0 && NumberField(token) != 0) return;
    NewSlot(true, slot);
    tape.value[slot] = TokenNumber(token);
    SetNumberBytes(RecordingList.At[p], slot, 0);
  }
  bool callersError = EvalError;
  EvalError = false;
  Recording = &tape;
  TapeRecording = true;
  ReduceInPlace(RecordingList, 0);
  TapeRecording = false;
  tape.undefined = EvalError;
  tape.result = RecordingList.At[0].Data[0];
  EvalError = callersError;
  if (RecordingOverflowed) return;
  tape.count = count;
  LastFound = &tape;
  NextReplaced = (NextReplaced + 1) % TapeCount;
}

// Replays tape at x; false where the list has no value there.
bool ReplayTape(Tape& tape, double x, double& out) {
  double* value = tape.value;
  if (tape.undefined || (tape.usesX && !real48::Round(x, value[XSlot]))) return false;
  int steps = tape.steps;
  if (steps == 0) {
    out = value[tape.result];  // X or a constant
    return true;
  }
  double r = 0;
  int previous = -1;  // the slot of r: a step on the one before it takes r from the register
  for (const TapeStep* s = tape.step; s != tape.step + steps; ++s) {
    double a = s->a == previous ? r : value[s->a];
    double b = s->b == previous ? r : value[s->b];
    double c = s->c == previous ? r : value[s->c];
    if (!StepValue(s->code, s->function, a, b, c, r) || !real48::Round(r, r)) return false;
    if (s->negate) r = 0.0 - r;
    value[s->result] = r;
    previous = s->result;
  }
  out = r;  // every step leads to the value, so the last one makes it
  return true;
}

}  // namespace

bool TapeRecording = false;

bool RecordStep(uint8_t code, uint8_t function, Token& dest, const Token* a, const Token* b, const Token* c) {
  Tape& tape = *Recording;
  uint8_t sa = a->Data[0];
  uint8_t sb = b != nullptr ? b->Data[0] : sa;
  uint8_t sc = c != nullptr ? c->Data[0] : sa;
  uint8_t slot = 0;
  if (SlotIsConstant[sa] && SlotIsConstant[sb] && SlotIsConstant[sc]) {
    double r = 0;
    if (!StepValue(code, function, tape.value[sa], tape.value[sb], tape.value[sc], r) || !real48::Round(r, r) ||
        !NewSlot(true, slot))
      return false;
    tape.value[slot] = r;
  } else if (code == stepNegate && tape.steps > 0 && tape.step[tape.steps - 1].result == sa &&
             !tape.step[tape.steps - 1].negate) {
    // A fold right after the step that made its operand, whose slot no other token holds.
    tape.step[tape.steps - 1].negate = true;
    slot = sa;
  } else {
    if (tape.steps == MaxTapeSteps || !NewSlot(false, slot)) {
      RecordingOverflowed = true;
      return false;
    }
    double exponent = SlotIsConstant[sb] ? tape.value[sb] : 0.5;  // 0.5: not known to be whole
    if (code == stepPower && exponent == std::trunc(exponent) && std::fabs(exponent) <= WholePowerLimit) {
      function = static_cast<uint8_t>(std::fabs(exponent));
      code = exponent < 0 ? stepWholeInverse : stepWholePower;
    } else if (code == stepFraction && SlotIsConstant[sb] && SlotIsConstant[sc]) {
      FractionExponent f = PrepareFraction(tape.value[sb], tape.value[sc]);
      if (!NewSlot(true, sb) || !NewSlot(true, sc)) return false;
      tape.value[sb] = f.quotient;
      tape.value[sc] = f.signOfMinusOne;
      function = static_cast<uint8_t>((f.oddDenominator ? OddDenominatorBit : 0) | (f.zeroDenominator ? ZeroDenominatorBit : 0));
      code = stepPreparedFraction;
    }
    tape.step[tape.steps++] = TapeStep{code, function, sa, sb, sc, slot, false};
  }
  SetNumberBytes(dest, slot, 0);
  return true;
}

void EvaluateEquation(TokenList& list, double x) {
  Tape* tape = LastFound;
  if (tape->count == 0 || !SameList(*tape, list)) {
    tape = FindOtherTape(list);
    if (tape == nullptr) {
      // Not seen lately: recorded for the next columns, reduced step by step for this one.
      int count = CountTokens(list);
      if (count > 0) RecordTape(list, count);
      ReduceInPlace(list, x);
      return;
    }
  }
  double value = 0;
  if (!ReplayTape(*tape, x, value)) {
    EvalError = true;
    return;
  }
  int count = tape->count;
  uint8_t e = 0;
  uint64_t field = 0;
  real48::EncodeExact(value, e, field);
  SetNumberBytes(list.At[0], e, field);
  for (int p = 1; p < count; ++p) SetOperator(list.At[p], tkBlank);
}
