// Fuzzes the engine with lines the equation editor could produce: up to 46 characters from
// the keys it accepts, through the tokenizer, the validator and the evaluator at several X;
// and, for an input that starts with RawListMark, with raw token lists (each byte a token,
// lists no typing could produce among them) that pass the validator. Any crash, sanitizer
// report, read or write outside the list, stuck evaluation, or a batch answer that differs
// from the step-by-step reduction is a find.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "expr/tokens.h"
#include "state/state.h"

namespace {

inline constexpr size_t LineLimit = 46;  // characters of the equation line

// The keys the equation line accepts: the equation characters and the command letters.
constexpr char LineKeys[] = "()*+-./0123456789ABCEGILNOPQRSTX^DFHVWZ";

// X values: ordinary, zero, both signs, a window's edges, near the range limits.
constexpr double XValues[] = {0, 1, -1, 0.5, -8, 3.14159265358, -10, 10, 1e-30, -1e30, 1.7e38, 2.9e-39, 1e39, -2e38};

inline constexpr uint8_t RawListMark = 0xFF;  // first byte of an input read as a raw token list
inline constexpr int RawNumberBase = 200;     // bytes from here on are numbers, below it operator codes
inline constexpr int RawCodes = 28;           // operator codes of raw bytes: every code and a few beyond

// The numbers of raw lists: ordinary, zero, both signs, near the range limits, a zero with
// stray bytes (written specially below).
constexpr double RawNumbers[] = {0, 1, -1, 2, -2, 0.5, 3, -8, 1.0 / 3, 10, 1e-30, 1e30, 1.7e38, -1.7e38, 2.9e-39, 100};

// Fails loudly where the engine broke one of its promises.
void Check(bool holds) {
  if (!holds) std::abort();
}

// The batch over every X gives what the step-by-step reduction of a copy gives at each.
void CheckBatch(const TokenList& list) {
  constexpr int count = static_cast<int>(std::size(XValues));
  double values[count];
  bool defined[count];
  TokenList before = list;
  EvalError = false;
  EvaluateBatch(list, XValues, count, values, defined);
  Check(!EvalError && std::memcmp(&before, &list, sizeof list) == 0);
  for (int i = 0; i < count; ++i) {
    TokenList reduced = list;
    EvalError = false;
    EvaluateEquation(reduced, XValues[i]);
    Check(defined[i] == !EvalError);
    if (!defined[i]) continue;
    double value = TokenNumber(reduced.At[0]);
    Check(std::memcmp(&value, &values[i], sizeof value) == 0);
    Check(std::isfinite(value) && std::fabs(value) < 1.8e38);
  }
}

// A raw token list from the bytes after the mark, checked if the validator passes it.
void CheckRawList(const uint8_t* data, size_t size) {
  TokenList list;
  InitTokenList(list);
  for (size_t i = 0; i < size && i < TokenListSize; ++i) {
    if (data[i] < RawNumberBase) {
      SetOperator(list.At[i], static_cast<uint8_t>(data[i] % RawCodes));
    } else if (data[i] - RawNumberBase < static_cast<int>(std::size(RawNumbers))) {
      SetNumber(list.At[i], RawNumbers[data[i] - RawNumberBase]);
    } else {
      SetNumberBytes(list.At[i], 0, 0x8000001234);  // a zero with stray bytes
    }
  }
  if (ValidateEquation(list) == 0) CheckBatch(list);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 0 && data[0] == RawListMark) {
    CheckRawList(data + 1, size - 1);
    return 0;
  }
  // Bytes map onto the accepted keys, so every input is a line the editor could hold; a
  // readable seed (plain equation text) maps onto itself.
  std::string line;
  for (size_t i = 0; i < size && line.size() < LineLimit; ++i) {
    const char* key = std::strchr(LineKeys, static_cast<char>(data[i]));
    line += (key != nullptr && data[i] != 0) ? static_cast<char>(data[i]) : LineKeys[data[i] % (sizeof LineKeys - 1)];
  }
  TokenList list;
  uint8_t error = TokenizeEquation(line, list);
  int count = CountTokens(list);
  Check(error <= 5);
  if (error != 0) return 0;
  Check(count <= MaxTypedTokens);
  for (int i = count; i < TokenListSize; ++i) Check(IsOperatorToken(list.At[i], tkBlank));

  CheckBatch(list);
  for (double x : XValues) {
    // The reduction works in place: one number, then tkBlank to the end.
    TokenList work = list;
    EvalError = false;
    EvaluateEquation(work, x);
    if (!EvalError) Check(IsNumberToken(work.At[0]) && CountTokens(work) == 1);
    for (int i = count; i < TokenListSize; ++i) Check(IsOperatorToken(work.At[i], tkBlank));
  }
  return 0;
}
