// Helpers for the engine's tests: typing a line into the tokenizer, describing a token list,
// evaluating a typed line at one X, the batch against the step-by-step reduction.
#pragma once

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <cstdio>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "expr/tape.h"
#include "expr/tokens.h"
#include "state/state.h"

// The tokens of line as the equation line hands it over, whatever the verdict.
inline TokenList TypeLine(std::string_view line) {
  TokenList list;
  TokenizeEquation(line, list);
  return list;
}

// The tokenizer's verdict on line: 0 when accepted, else the parse error.
inline uint8_t Verdict(std::string_view line) {
  TokenList list;
  return TokenizeEquation(line, list);
}

// Lines of up to 46 characters that tokenize and validate, joined at random (from seed) from
// pieces that meet every rule of the tokenizer: signs in all places, numbers of every length,
// PI, names, implied products. Gives count lines, or fewer when tries run out.
inline std::vector<std::string> RandomTypedLines(unsigned seed, size_t count, int tries) {
  static constexpr const char* kPieces[] = {
      "X", "X", "-", "-", "+", "*", "/", "^", "(", "(", ")", ")", "2", "0", ".", "5.", "12", "1234567890", "3.25",
      ".125", "PI", "SIN(", "SQRT(", "ARCTAN(", "LN(", "ABS(", "^(1/3)", "-PI", "-7^", "-.5^"};
  std::mt19937 random(seed);
  std::vector<std::string> lines;
  for (int round = 0; round < tries && lines.size() < count; ++round) {
    std::string typed;
    size_t target = 1 + random() % 46;
    while (typed.size() < target) typed += kPieces[random() % std::size(kPieces)];
    typed.resize(std::min<size_t>(typed.size(), 46));
    if (Verdict(typed) == 0) lines.push_back(typed);
  }
  return lines;
}

// A token as the test tables write it: numbers as %.12g (pi for PiValue), tkNegate as
// "neg", tkBlank as "blank", every other operator as its typed text.
inline std::string DescribeToken(const Token& token) {
  if (IsNumberToken(token)) {
    Real48 value = TokenReal(token);
    Real48 negatedPi = PiValue;
    negatedPi.Bytes[5] ^= 0x80;
    if (std::equal(value.Bytes, value.Bytes + 6, PiValue.Bytes)) return "pi";
    if (std::equal(value.Bytes, value.Bytes + 6, negatedPi.Bytes)) return "-pi";
    char text[32];
    std::snprintf(text, sizeof text, "%.12g", TokenNumber(token));
    return text;
  }
  uint8_t code = token.Data[0];
  if (code == tkNegate) return "neg";
  if (code == tkBlank) return "blank";
  return code < TokenCodeCount ? std::string(TokenTable[code].typedName) : "?";
}

// The tokens before the first tkBlank, separated by spaces.
inline std::string DescribeList(const TokenList& list) {
  std::string text;
  for (int i = 0; i < CountTokens(list); ++i) text += (i > 0 ? " " : "") + DescribeToken(list.At[i]);
  return text;
}

// The value of a typed, valid line at x, or nothing where it is undefined.
inline std::optional<double> ValueAt(std::string_view line, double x) {
  TokenList list;
  if (TokenizeEquation(line, list) != 0) return std::nullopt;
  EvalError = false;
  EvaluateEquation(list, x);
  if (EvalError) return std::nullopt;
  return TokenNumber(list.At[0]);
}

// A Real48 from its six bytes, exponent byte first.
inline Real48 Bytes48(uint8_t b0, uint8_t b1, uint8_t b2, uint8_t b3, uint8_t b4, uint8_t b5) {
  return Real48{{b0, b1, b2, b3, b4, b5}};
}

// Evaluates list at xs[0..count-1] in one batch, with the wide vector steps and with the
// generic ones, and at each X by the step-by-step reduction of a copy. True when all agree:
// the same defined flags as EvalError gives and, where defined, the same bits of the value
// as token 1 holds; the list itself and EvalError unchanged. Otherwise detail says how.
inline bool BatchAgreesWithReduction(const TokenList& list, const double* xs, int count, std::string& detail) {
  double values[2][BatchLimit];
  bool defined[2][BatchLimit];
  TokenList before = list;
  for (int wide = 0; wide < 2; ++wide) {
    SelectWideSteps(wide == 1);
    bool error = wide == 1;  // the batch leaves either state alone
    EvalError = error;
    EvaluateBatch(list, xs, count, values[wide], defined[wide]);
    if (EvalError != error || std::memcmp(&before, &list, sizeof list) != 0) {
      detail = DescribeList(list) + ": the batch changed EvalError or the list";
      SelectWideSteps(true);
      return false;
    }
  }
  SelectWideSteps(true);
  for (int i = 0; i < count; ++i) {
    TokenList reduced = list;
    EvalError = false;
    EvaluateEquation(reduced, xs[i]);
    double expected = EvalError ? 0.0 : TokenNumber(reduced.At[0]);
    for (int wide = 0; wide < 2; ++wide) {
      if (defined[wide][i] == !EvalError &&
          (EvalError || std::bit_cast<uint64_t>(values[wide][i]) == std::bit_cast<uint64_t>(expected)))
        continue;
      char text[160];
      std::snprintf(text, sizeof text, " at %.17g: %s batch %s %.17g, reduction %s %.17g", xs[i], wide ? "wide" : "generic",
                    defined[wide][i] ? "defined" : "undefined", values[wide][i], EvalError ? "undefined" : "defined", expected);
      detail = DescribeList(list) + text;
      return false;
    }
  }
  return true;
}
