// The batch evaluator: a list compiled once into the steps its reduction performs, then run
// step by step over all the X values of a curve, each step one loop over the columns with a
// validity flag per column. The values are the reduction's own, bit for bit.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "expr/tape.h"
#include "expr/tokens.h"
#include "state/state.h"

namespace {

inline constexpr int MaxTapeSteps = TokenListSize;  // every step removes at least one token
inline constexpr int MaxTapeSlots = 256;            // slot numbers are bytes
// Column buffers: X, and one for every number token that can stand in a list at once, and
// the result of the step being run, which never shares one with its operands.
inline constexpr int BufferCount = 1 + TokenListSize + 1;
inline constexpr int XBuffer = 0;
inline constexpr int MaxBatchOps = 4 * MaxTapeSteps;  // each step, with fills of up to three constants

// One recorded step: code over the values in slots a, b and c (those it uses) into slot
// result, rounded to Real48 and then, when negate is set, negated (a fold that followed it).
struct TapeStep {
  uint8_t code;
  uint8_t function;  // as for StepValue: a function's code, a whole exponent, a fraction's tests
  uint8_t a, b, c;
  uint8_t result;
  bool negate;
};

}  // namespace

struct TapeRecorder {
  int steps;
  TapeStep step[MaxTapeSteps];
  int slots;                          // slots given out so far
  bool constant[MaxTapeSlots];        // the slot's value is known while recording
  double value[MaxTapeSlots];         // that value, an exact Real48 (or a prepared exponent)
  bool overflowed;                    // ran out of steps or slots
};

namespace {

// What a compiled list runs: column buffer operations in order.
enum BatchOpCode : uint8_t { opFill = 0, opStep };
struct BatchOp {
  uint8_t kind;      // opFill: buffer r := constant; opStep: the step
  uint8_t code;      // StepCode
  uint8_t function;  // as TapeStep
  bool negate;
  uint8_t a, b, c, r;  // buffers of the operands it uses and of the result
  uint8_t aSource, bSource;  // where a and b are read from: an OperandSource
  double constant;           // the constant of an opFill, or of an operand read as one
};
// Where a step reads an operand: its buffer; the step's constant (one operand of a +, -, *
// or /); or the X values themselves, rounded as they are read (the one step that reads X,
// when only one does).
enum OperandSource : uint8_t { sourceBuffer = 0, sourceConstant, sourceX };

// A list ready to run over a batch.
struct BatchProgram {
  bool undefined;  // no value at any X
  bool byColumn;   // too large to compile: every column reduced by itself
  bool usesX;      // some token is X, so an X outside the Real48 range has no value
  bool resultIsConstant;
  double resultValue;     // the value at every X, when resultIsConstant
  uint8_t resultBuffer;   // otherwise the buffer holding it
  bool lastMakesResult;   // the last operation makes the result: it writes it out directly
  bool xReadByStep;       // X has no buffer: the one step that reads it rounds and tests it
  bool singleStep;        // one step over X and a constant makes the result: one loop in all
  int ops;
  BatchOp op[MaxBatchOps];
};

alignas(64) double Columns[BufferCount][BatchLimit];  // the column buffers of the batch being run
bool WideSteps = true;  // run the vector steps in the widest form the machine has

// Gives out the next slot; false when none is left.
bool NewSlot(TapeRecorder& recorder, bool constant, uint8_t& slot) {
  if (recorder.slots == MaxTapeSlots) {
    recorder.overflowed = true;
    return false;
  }
  slot = static_cast<uint8_t>(recorder.slots++);
  recorder.constant[slot] = constant;
  return true;
}

// The operands a step code uses: a; a and b; or a, b and c.
int OperandCount(uint8_t code) {
  switch (code) {
    case stepFraction:
    case stepPreparedFraction: return 3;
    case stepFunction:
    case stepNegate:
    case stepWholePower:
    case stepWholeInverse: return 1;
    default: return 2;
  }
}

// When exactly one step reads X, and it is one of + - * / or a whole power, and X is not
// the result itself, that step reads the X values directly: no pass to fill X's buffer.
void ReadXInStep(BatchProgram& program) {
  if (program.resultBuffer == XBuffer && !program.resultIsConstant) return;
  BatchOp* reader = nullptr;
  int reads = 0;
  for (int i = 0; i < program.ops; ++i) {
    BatchOp& op = program.op[i];
    if (op.kind != opStep) continue;
    int k = OperandCount(op.code);
    uint8_t buffers[3] = {op.a, op.b, op.c};
    uint8_t sources[3] = {op.aSource, op.bSource, sourceBuffer};
    for (int j = 0; j < k; ++j) {
      if (buffers[j] != XBuffer || sources[j] != sourceBuffer) continue;
      ++reads;
      reader = &op;
    }
  }
  if (reads != 1) return;
  bool arithmetic = reader->code == stepPlus || reader->code == stepMinus || reader->code == stepTimes ||
                    reader->code == stepDivide;
  if (!arithmetic && reader->code != stepWholePower && reader->code != stepWholeInverse) return;
  if (reader->a == XBuffer && reader->aSource == sourceBuffer) reader->aSource = sourceX;
  else reader->bSource = sourceX;
  program.xReadByStep = true;
}

// Compiles list, whose first used tokens reach its tkBlank (all of it without one), into
// program: records its reduction over slots, then gives every slot a
// column buffer from the moment it is made (or, for a constant, filled when a step uses it)
// until the one step that uses it. Each number token is used by at most one step, so a
// buffer is free again after it; only X's is kept.
void Compile(const TokenList& list, int used, BatchProgram& program) {
  program.undefined = program.byColumn = program.usesX = program.resultIsConstant = false;
  program.resultValue = 0;
  program.resultBuffer = XBuffer;
  program.lastMakesResult = false;
  program.xReadByStep = false;
  program.singleStep = false;
  program.ops = 0;
  static TapeRecorder recorder;
  recorder.steps = 0;
  recorder.slots = 0;
  recorder.overflowed = false;
  uint8_t slot = 0;
  NewSlot(recorder, false, slot);  // XSlot
  // The list the reduction runs over. Past the part a compile writes it stays blank: the
  // reduction writes nothing past its list's tkBlank, and what a longer list before left
  // there is blanked again.
  static TokenList slots = [] {
    TokenList blanks;
    InitTokenList(blanks);
    return blanks;
  }();
  static int slotsUsed = 0;  // positions the last compile wrote
  for (int p = used; p < slotsUsed; ++p) SetOperator(slots.At[p], tkBlank);
  slotsUsed = used;
  for (int p = 0; p < used; ++p) {
    const Token& token = list.At[p];
    if (!IsNumberToken(token)) {
      SetOperator(slots.At[p], token.Data[0]);
      program.usesX = program.usesX || token.Data[0] == tkX;
      continue;
    }
    NewSlot(recorder, true, slot);
    recorder.value[slot] = TokenNumber(token);
    SetNumberBytes(slots.At[p], slot, 0);
  }
  bool callersError = EvalError;
  EvalError = false;
  RecordReduction(slots, recorder);
  program.undefined = EvalError && !recorder.overflowed;
  EvalError = callersError;
  if (recorder.overflowed) {
    program.byColumn = true;
    return;
  }
  if (program.undefined) return;

  int bufferOf[MaxTapeSlots];
  std::fill(bufferOf, bufferOf + recorder.slots, -1);
  bufferOf[XSlot] = XBuffer;
  uint8_t freeBuffers[BufferCount];
  int freeCount = 0;
  for (int b = BufferCount - 1; b > XBuffer; --b) freeBuffers[freeCount++] = static_cast<uint8_t>(b);
  for (int s = 0; s < recorder.steps; ++s) {
    const TapeStep& step = recorder.step[s];
    uint8_t operands[3] = {step.a, step.b, step.c};
    int k = OperandCount(step.code);
    uint8_t buffers[3] = {0, 0, 0};
    // An arithmetic step reads a constant operand as one number rather than from a buffer.
    uint8_t sources[2] = {sourceBuffer, sourceBuffer};
    double constant = 0;
    bool arithmetic = step.code == stepPlus || step.code == stepMinus || step.code == stepTimes || step.code == stepDivide;
    for (int i = 0; i < k && arithmetic; ++i) {
      if (bufferOf[operands[i]] >= 0 || !recorder.constant[operands[i]]) continue;
      sources[i] = sourceConstant;
      constant = recorder.value[operands[i]];
    }
    for (int i = 0; i < k; ++i) {
      uint8_t o = operands[i];
      if (i < 2 && sources[i] == sourceConstant) continue;
      if (bufferOf[o] < 0) {
        if (!recorder.constant[o] || freeCount == 0) {  // a result used twice: never made by a reduction
          program.byColumn = true;
          return;
        }
        bufferOf[o] = freeBuffers[--freeCount];
        program.op[program.ops++] = BatchOp{
            opFill, 0, 0, false, 0, 0, 0, static_cast<uint8_t>(bufferOf[o]), sourceBuffer, sourceBuffer, recorder.value[o]};
      }
      buffers[i] = static_cast<uint8_t>(bufferOf[o]);
    }
    if (freeCount == 0) {
      program.byColumn = true;
      return;
    }
    uint8_t result = freeBuffers[--freeCount];
    program.op[program.ops++] = BatchOp{opStep,     step.code,  step.function, step.negate, buffers[0], buffers[1],
                                        buffers[2], result,     sources[0],    sources[1],  constant};
    for (int i = 0; i < k; ++i) {
      uint8_t o = operands[i];
      if (o == XSlot || bufferOf[o] < 0) continue;
      freeBuffers[freeCount++] = static_cast<uint8_t>(bufferOf[o]);
      bufferOf[o] = -1;
    }
    bufferOf[step.result] = result;
  }
  uint8_t resultSlot = slots.At[0].Data[0];  // the reduction left a number in token 1
  if (recorder.constant[resultSlot]) {
    program.resultIsConstant = true;
    program.resultValue = recorder.value[resultSlot];
  } else if (bufferOf[resultSlot] >= 0) {
    program.resultBuffer = static_cast<uint8_t>(bufferOf[resultSlot]);
    program.lastMakesResult = program.ops > 0 && program.op[program.ops - 1].kind == opStep &&
                              program.op[program.ops - 1].r == program.resultBuffer;
  } else {
    program.byColumn = true;
  }
  if (program.byColumn) return;
  ReadXInStep(program);
  if (program.ops != 1) return;
  // X-2^2, X^2: the whole curve is one step on X as read, whose flags start all defined
  // and go straight to the caller's bools.
  const BatchOp& first = program.op[0];
  bool arithmetic = first.code == stepPlus || first.code == stepMinus || first.code == stepTimes ||
                    first.code == stepDivide;
  bool overX = arithmetic ? (first.aSource == sourceX && first.bSource == sourceConstant) ||
                                (first.aSource == sourceConstant && first.bSource == sourceX)
                          : (first.code == stepWholePower || first.code == stepWholeInverse) && first.aSource == sourceX;
  program.singleStep = program.lastMakesResult && program.xReadByStep && !first.negate && overX;
}

// The vector steps. Written as plain loops over the columns that the compiler vectorises:
// no branch in a loop, a column without a value only clears its flag (its lanes go on with
// whatever they hold), and no expression that a multiply-add could contract.

// A column's flag: all ones while it has a value, 0 from the first step that has none.
inline constexpr uint64_t Defined = ~uint64_t{0};
// The flag of a test: Defined where it holds.
[[gnu::always_inline]] inline uint64_t FlagOf(bool holds) { return 0 - static_cast<uint64_t>(holds); }

// Rounds v to Real48 as real48::Round does, clearing ok where it leaves the range; then, when
// Negate, negates the rounded value exactly (a zero stays +0), as 0.0 - v would. The range
// tests compare magnitudes as doubles: the same order as their bits, NaN above every limit.
template <bool Negate>
[[gnu::always_inline]] inline double FinishLane(double v, uint64_t& ok) {
  constexpr uint64_t signBit = uint64_t{1} << 63;
  constexpr double largest = real48::BitCast<double>(uint64_t{255 - real48::Bias + 1023} << 52 |
                                                   real48::FractionMask << real48::DroppedBits);
  constexpr double smallest = real48::BitCast<double>(uint64_t{1 - real48::Bias + 1023} << 52);
  double magnitude = std::fabs(v);
  ok &= FlagOf(magnitude <= largest);
  uint64_t bits = real48::BitCast<uint64_t>(v);
  uint64_t nonZero = FlagOf(magnitude >= smallest);
  uint64_t rounded = (bits + (real48::DroppedHalf - 1 + ((bits >> real48::DroppedBits) & 1))) & ~real48::DroppedMask & nonZero;
  if constexpr (Negate) rounded ^= nonZero & signBit;
  return real48::BitCast<double>(rounded);
}

// MultipliedPower(square, Count) times power, unrolled: the same products in the same order.
template <int Count>
[[gnu::always_inline]] inline double SquaringPower(double square, double power) {
  if constexpr (Count == 0) {
    return power;
  } else {
    if constexpr ((Count & 1) != 0) power *= square;
    return SquaringPower<(Count >> 1)>(square * square, power);
  }
}

// Where a step's loop takes each column's flag from (the batch's flags, or all defined when
// First) and leaves it (the batch's flags, or the caller's bools when Last). A singleStep
// program's loop is both, and so does what would be passes of their own.
template <bool First, bool Last>
struct FlagLanes {
  uint64_t* __restrict ok;
  uint8_t* __restrict defined;  // 0 and 1 are the bools false and true
  [[gnu::always_inline]] uint64_t Load(int c) const {
    if constexpr (First) return Defined;
    else return ok[c];
  }
  [[gnu::always_inline]] void Store(int c, uint64_t flag) const {
    if constexpr (Last) defined[c] = static_cast<uint8_t>(flag & 1);
    else ok[c] = flag;
  }
};

// The operand sources of the vector loops: each gives the operand of column c, and may
// clear the column's flag (X outside the Real48 range).
struct FromBuffer {
  const double* __restrict values;
  [[gnu::always_inline]] double At(int c, uint64_t&) const { return values[c]; }
};
struct FromConstant {
  double value;
  [[gnu::always_inline]] double At(int, uint64_t&) const { return value; }
};
struct FromX {
  const double* __restrict x;
  [[gnu::always_inline]] double At(int c, uint64_t& ok) const { return FinishLane<false>(x[c], ok); }
};

// a^K and 1/a^K for a whole constant K, with the sign rule of a negative base.
template <int K, bool Inverse, bool Negate, typename Source, typename Flags>
[[gnu::always_inline]] inline void WholePowerLoop(Source a, double* __restrict r, Flags flags, int n) {
  for (int c = 0; c < n; ++c) {
    uint64_t flag = flags.Load(c);
    double v = a.At(c, flag);
    double power = SquaringPower<K>(std::fabs(v), 1.0);
    if constexpr (Inverse) power = 1 / power;
    uint64_t sign = static_cast<uint64_t>(v < 0 && (K & 1) != 0) << 63;
    power = real48::BitCast<double>(real48::BitCast<uint64_t>(power) ^ sign);
    if constexpr (Inverse || K == 0) flag &= FlagOf(v != 0);
    r[c] = FinishLane<Negate>(power, flag);
    flags.Store(c, flag);
  }
}

template <bool Inverse, bool Negate, typename Source, typename Flags>
[[gnu::always_inline]] inline void WholePowerStep(int k, Source a, double* r, Flags flags, int n) {
  switch (k) {
    case 0: WholePowerLoop<0, Inverse, Negate>(a, r, flags, n); return;
    case 1: WholePowerLoop<1, Inverse, Negate>(a, r, flags, n); return;
    case 2: WholePowerLoop<2, Inverse, Negate>(a, r, flags, n); return;
    case 3: WholePowerLoop<3, Inverse, Negate>(a, r, flags, n); return;
    case 4: WholePowerLoop<4, Inverse, Negate>(a, r, flags, n); return;
    case 5: WholePowerLoop<5, Inverse, Negate>(a, r, flags, n); return;
    case 6: WholePowerLoop<6, Inverse, Negate>(a, r, flags, n); return;
    case 7: WholePowerLoop<7, Inverse, Negate>(a, r, flags, n); return;
    default: WholePowerLoop<8, Inverse, Negate>(a, r, flags, n); return;
  }
}
static_assert(WholePowerLimit == 8, "WholePowerStep has a case for each whole exponent");

template <bool Inverse, bool Negate, typename Flags>
[[gnu::always_inline]] inline void WholePowerFrom(const BatchOp& op, const double* x, double* r, Flags flags, int n) {
  if (op.aSource == sourceX) WholePowerStep<Inverse, Negate>(op.function, FromX{x}, r, flags, n);
  else WholePowerStep<Inverse, Negate>(op.function, FromBuffer{Columns[op.a]}, r, flags, n);
}

// One step of the library functions (and the powers they need), column by column through
// StepValue on the columns that still have a value; the rounding then runs as a vector loop.
void ScalarStep(const BatchOp& op, const double* a, const double* b, const double* c, double* r, uint64_t* ok, int n) {
  for (int i = 0; i < n; ++i) {
    double out = 0;
    if (ok[i] != 0) {
      EvalError = false;
      if (!StepValue(op.code, op.function, a[i], b[i], c[i], out)) {
        ok[i] = 0;
        out = 0;
      }
    }
    r[i] = out;
  }
}

// One arithmetic step f(a, b) over n columns.
template <bool Negate, typename SourceA, typename SourceB, typename Flags, typename Arithmetic>
[[gnu::always_inline]] inline void BinaryLoop(SourceA a, SourceB b, double* __restrict r, Flags flags, int n,
                                              Arithmetic f) {
  for (int c = 0; c < n; ++c) {
    uint64_t flag = flags.Load(c);
    double left = a.At(c, flag);
    double right = b.At(c, flag);
    r[c] = FinishLane<Negate>(f(left, right, flag), flag);
    flags.Store(c, flag);
  }
}

template <bool Negate, typename SourceA, typename Flags, typename Arithmetic>
[[gnu::always_inline]] inline void BinaryFromA(const BatchOp& op, SourceA a, const double* x, double* r, Flags flags,
                                               int n, Arithmetic f) {
  switch (op.bSource) {
    case sourceConstant: BinaryLoop<Negate>(a, FromConstant{op.constant}, r, flags, n, f); return;
    case sourceX: BinaryLoop<Negate>(a, FromX{x}, r, flags, n, f); return;
    default: BinaryLoop<Negate>(a, FromBuffer{Columns[op.b]}, r, flags, n, f); return;
  }
}

template <bool Negate, typename Flags, typename Arithmetic>
[[gnu::always_inline]] inline void BinaryStep(const BatchOp& op, const double* x, double* r, Flags flags, int n,
                                              Arithmetic f) {
  switch (op.aSource) {
    case sourceConstant: BinaryFromA<Negate>(op, FromConstant{op.constant}, x, r, flags, n, f); return;
    case sourceX: BinaryFromA<Negate>(op, FromX{x}, x, r, flags, n, f); return;
    default: BinaryFromA<Negate>(op, FromBuffer{Columns[op.a]}, x, r, flags, n, f); return;
  }
}

// Runs one step over n columns into r, its fold of minus (if any) fixed as Negate.
template <bool Negate>
[[gnu::always_inline]] inline void RunStep(const BatchOp& op, const double* x, double* __restrict r,
                                           uint64_t* __restrict ok, int n) {
  const double* __restrict a = Columns[op.a];
  const double* __restrict b = Columns[op.b];
  FlagLanes<false, false> flags{ok, nullptr};
  switch (op.code) {
    case stepPlus:
      BinaryStep<Negate>(op, x, r, flags, n, [](double u, double v, uint64_t&) { return u + v; });
      break;
    case stepMinus:
      BinaryStep<Negate>(op, x, r, flags, n, [](double u, double v, uint64_t&) { return u - v; });
      break;
    case stepTimes:
      BinaryStep<Negate>(op, x, r, flags, n, [](double u, double v, uint64_t&) { return u * v; });
      break;
    case stepDivide:
      BinaryStep<Negate>(op, x, r, flags, n, [](double u, double v, uint64_t& flag) {
        flag &= FlagOf(v != 0);
        return u / v;
      });
      break;
    case stepNegate:
      for (int c = 0; c < n; ++c) r[c] = FinishLane<Negate>(0.0 - a[c], ok[c]);
      break;
    case stepWholePower: WholePowerFrom<false, Negate>(op, x, r, flags, n); break;
    case stepWholeInverse: WholePowerFrom<true, Negate>(op, x, r, flags, n); break;
    default:
      ScalarStep(op, a, b, Columns[op.c], r, ok, n);
      for (int c = 0; c < n; ++c) r[c] = FinishLane<Negate>(r[c], ok[c]);
      break;
  }
}

// One arithmetic step f(X, k) or f(k, X) over n columns, as a singleStep program runs.
template <typename Flags, typename Arithmetic>
[[gnu::always_inline]] inline void BinaryOverX(const BatchOp& op, const double* x, double* r, Flags flags, int n,
                                               Arithmetic f) {
  if (op.aSource == sourceX) BinaryLoop<false>(FromX{x}, FromConstant{op.constant}, r, flags, n, f);
  else BinaryLoop<false>(FromConstant{op.constant}, FromX{x}, r, flags, n, f);
}

// A singleStep program over n columns: X read, the step, the value into out and the flag
// into defined, in one loop.
[[gnu::always_inline]] inline void RunSingleStep(const BatchOp& op, const double* x, double* __restrict out,
                                                 uint8_t* __restrict defined, int n) {
  FlagLanes<true, true> flags{nullptr, defined};
  switch (op.code) {
    case stepPlus: BinaryOverX(op, x, out, flags, n, [](double u, double v, uint64_t&) { return u + v; }); break;
    case stepMinus: BinaryOverX(op, x, out, flags, n, [](double u, double v, uint64_t&) { return u - v; }); break;
    case stepTimes: BinaryOverX(op, x, out, flags, n, [](double u, double v, uint64_t&) { return u * v; }); break;
    case stepDivide:
      BinaryOverX(op, x, out, flags, n, [](double u, double v, uint64_t& flag) {
        flag &= FlagOf(v != 0);
        return u / v;
      });
      break;
    case stepWholePower: WholePowerStep<false, false>(op.function, FromX{x}, out, flags, n); break;
    default: WholePowerStep<true, false>(op.function, FromX{x}, out, flags, n); break;  // stepWholeInverse
  }
}

// Runs the operations of program over n columns whose buffers X and flags ok are set; the
// last one writes into out when it makes the result.
[[gnu::always_inline]] inline void RunSteps(const BatchProgram& program, const double* x, uint64_t* __restrict ok,
                                            int n, double* __restrict out) {
  for (int i = 0; i < program.ops; ++i) {
    const BatchOp& op = program.op[i];
    double* __restrict r = i == program.ops - 1 && program.lastMakesResult ? out : Columns[op.r];
    if (op.kind == opFill) {
      double k = op.constant;
      for (int c = 0; c < n; ++c) r[c] = k;
    } else if (op.negate) {
      RunStep<true>(op, x, r, ok, n);
    } else {
      RunStep<false>(op, x, r, ok, n);
    }
  }
}

// X rounded to Real48 into its buffer; ok set where X is in range.
[[gnu::always_inline]] inline void LoadX(const double* __restrict x, uint64_t* __restrict ok, int n) {
  double* __restrict column = Columns[XBuffer];
  for (int c = 0; c < n; ++c) {
    uint64_t inRange = Defined;
    column[c] = FinishLane<false>(x[c], inRange);
    ok[c] = inRange;
  }
}

// The value of each column into value (unless the last step wrote it there) and its flag
// into defined.
[[gnu::always_inline]] inline void WriteResults(const BatchProgram& program, const uint64_t* __restrict ok, int n,
                                                double* __restrict value, uint8_t* __restrict defined) {
  if (program.resultIsConstant) {
    double constant = program.resultValue;
    for (int c = 0; c < n; ++c) value[c] = constant;
  } else if (!program.lastMakesResult) {
    std::copy(Columns[program.resultBuffer], Columns[program.resultBuffer] + n, value);
  }
  for (int c = 0; c < n; ++c) defined[c] = static_cast<uint8_t>(ok[c] & 1);
}

// The whole batch: X, the steps, the results.
[[gnu::always_inline]] inline void RunBatch(const BatchProgram& program, const double* x, int n, double* value,
                                            bool* defined) {
  auto* flags = reinterpret_cast<uint8_t*>(defined);  // 0 and 1 are the bools false and true
  if (program.singleStep) {
    RunSingleStep(program.op[0], x, value, flags, n);
    return;
  }
  uint64_t ok[BatchLimit];
  if (program.usesX && !program.xReadByStep) {
    LoadX(x, ok, n);
  } else {
    std::fill(ok, ok + n, Defined);
  }
  RunSteps(program, x, ok, n, value);
  WriteResults(program, ok, n, value, flags);
}

void RunGeneric(const BatchProgram& program, const double* x, int n, double* value, bool* defined) {
  RunBatch(program, x, n, value, defined);
}

// The same loops for wider vectors where the machine has them; the same operations in the
// same order, without contraction, so the same bits.
#if defined(__x86_64__) && defined(__GNUC__) && !defined(__clang__)
[[gnu::target("avx2")]] void RunWide(const BatchProgram& program, const double* x, int n, double* value, bool* defined) {
  RunBatch(program, x, n, value, defined);
}
bool MachineHasWideSteps() { return __builtin_cpu_supports("avx2"); }
#else
void RunWide(const BatchProgram& program, const double* x, int n, double* value, bool* defined) {
  RunGeneric(program, x, n, value, defined);
}
bool MachineHasWideSteps() { return false; }
#endif

}  // namespace

bool RecordStep(TapeRecorder& recorder, uint8_t code, uint8_t function, Token& dest, const Token* a, const Token* b,
                const Token* c) {
  uint8_t sa = a->Data[0];
  uint8_t sb = b != nullptr ? b->Data[0] : sa;
  uint8_t sc = c != nullptr ? c->Data[0] : sa;
  uint8_t slot = 0;
  double* value = recorder.value;
  const bool* constant = recorder.constant;
  if (constant[sa] && constant[sb] && constant[sc]) {
    double r = 0;
    if (!StepValue(code, function, value[sa], value[sb], value[sc], r) || !real48::Round(r, r) ||
        !NewSlot(recorder, true, slot))
      return false;
    value[slot] = r;
  } else if (code == stepNegate && recorder.steps > 0 && recorder.step[recorder.steps - 1].result == sa &&
             !recorder.step[recorder.steps - 1].negate) {
    // A fold right after the step that made its operand, whose slot no other token holds.
    recorder.step[recorder.steps - 1].negate = true;
    slot = sa;
  } else {
    if (recorder.steps == MaxTapeSteps || !NewSlot(recorder, false, slot)) {
      recorder.overflowed = true;
      return false;
    }
    double exponent = constant[sb] ? value[sb] : 0.5;  // 0.5: not known to be whole
    if (code == stepPower && exponent == std::trunc(exponent) && std::fabs(exponent) <= WholePowerLimit) {
      function = static_cast<uint8_t>(std::fabs(exponent));
      code = exponent < 0 ? stepWholeInverse : stepWholePower;
    } else if (code == stepFraction && constant[sb] && constant[sc]) {
      FractionExponent f = PrepareFraction(value[sb], value[sc]);
      if (!NewSlot(recorder, true, sb) || !NewSlot(recorder, true, sc)) return false;
      value[sb] = f.quotient;
      value[sc] = f.signOfMinusOne;
      function = static_cast<uint8_t>((f.oddDenominator ? OddDenominatorBit : 0) | (f.zeroDenominator ? ZeroDenominatorBit : 0));
      code = stepPreparedFraction;
    }
    recorder.step[recorder.steps++] = TapeStep{code, function, sa, sb, sc, slot, false};
  }
  SetNumberBytes(dest, slot, 0);
  return true;
}

bool SelectWideSteps(bool wide) {
  WideSteps = wide;
  return wide && MachineHasWideSteps();
}

void EvaluateBatch(const TokenList& list, const double* x, int count, double* value, bool* defined) {
  count = std::clamp(count, 0, BatchLimit);
  static BatchProgram program;
  // The plotters evaluate one list curve after curve; the program depends on nothing but
  // the list's tokens up to its tkBlank, so the last one compiled is kept with them.
  static Token compiledTokens[TokenListSize];
  static int compiledUsed = 0;  // tokens in compiledTokens; 0 before the first compile
  int tokens = CountTokens(list);
  int used = tokens < TokenListSize ? tokens + 1 : TokenListSize;
  if (used != compiledUsed || std::memcmp(compiledTokens, list.At, used * sizeof(Token)) != 0) {
    Compile(list, used, program);
    std::memcpy(compiledTokens, list.At, used * sizeof(Token));
    compiledUsed = used;
  }
  if (program.undefined) {
    std::fill(defined, defined + count, false);
    return;
  }
  bool callersError = EvalError;
  if (program.byColumn) {
    for (int c = 0; c < count; ++c) {
      TokenList work = list;
      EvalError = false;
      EvaluateEquation(work, x[c]);
      defined[c] = !EvalError;
      value[c] = EvalError ? 0.0 : TokenNumber(work.At[0]);
    }
    EvalError = callersError;
    return;
  }
  if (WideSteps && MachineHasWideSteps()) RunWide(program, x, count, value, defined);
  else RunGeneric(program, x, count, value, defined);
  EvalError = callersError;
}
