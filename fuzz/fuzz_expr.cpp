// Fuzzes the engine with lines the equation editor could produce: up to 46 characters from
// the keys it accepts, through the tokenizer, the validator and the evaluator at several X.
// Any crash, sanitizer report, read or write outside the list, stuck evaluation, or a memo
// answer that differs from the step-by-step reduction is a find.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "expr/tape.h"
#include "expr/tokens.h"
#include "state/state.h"

namespace {

inline constexpr size_t LineLimit = 46;  // characters of the equation line

// The keys the equation line accepts: the equation characters and the command letters.
constexpr char LineKeys[] = "()*+-./0123456789ABCEGILNOPQRSTX^DFHVWZ";

// X values: ordinary, zero, both signs, a window's edges, near the range limits.
constexpr double XValues[] = {0, 1, -1, 0.5, -8, 3.14159265358, -10, 10, 1e-30, -1e30, 1.7e38, 2.9e-39};

// Fails loudly where the engine broke one of its promises.
void Check(bool holds) {
  if (!holds) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // Bytes map onto the accepted keys, so every input is a line the editor could hold; a
  // readable seed (plain equation text) maps onto itself.
  std::string line;
  for (size_t i = 0; i < size && line.size() < LineLimit; ++i) {
    const char* key = std::strchr(LineKeys, static_cast<char>(data[i]));
    line += (key != nullptr && data[i] != 0) ? static_cast<char>(data[i]) : LineKeys[data[i] % (sizeof LineKeys - 1)];
  }
  TokenList list;
  InputLength = static_cast<int16_t>(line.size());
  ParseError = 0;
  TokenizeEquation(line, list);
  int count = CountTokens(list);
  Check(ParseError <= 5);
  if (ParseError != 0) return 0;
  Check(count <= MaxTypedTokens);
  for (int i = count; i < TokenListSize; ++i) Check(IsOperatorToken(list.At[i], tkBlank));

  TokenList work;
  InitTokenList(work);
  for (double x : XValues) {
    // The first X records the line's tape, the others replay it; the memo keeps the tapes of
    // earlier inputs too, so a stale one would show here.
    CopyForEvaluation(list, count, work);
    EvalError = false;
    EvaluateEquation(work, x);
    bool undefined = EvalError;
    // The step-by-step reduction gives the same: the same EvalError, the same bytes.
    TokenList reduced = list;
    EvalError = false;
    ReduceInPlace(reduced, x);
    Check(EvalError == undefined);
    if (!undefined) {
      Check(IsNumberToken(work.At[0]) && CountTokens(work) == 1);
      Check(std::memcmp(&work.At[0], &reduced.At[0], sizeof(Token)) == 0);
      double value = TokenNumber(work.At[0]);
      Check(std::isfinite(value) && std::fabs(value) < 1.8e38);
      // A whole copy gives the same value: the used-part copy leaves nothing behind.
      TokenList full = list;
      EvalError = false;
      EvaluateEquation(full, x);
      Check(!EvalError && std::memcmp(full.At[0].Data, work.At[0].Data, 6) == 0);
    }
    for (int i = count; i < TokenListSize; ++i) Check(IsOperatorToken(work.At[i], tkBlank));
  }
  return 0;
}
