// Helpers for the engine's tests: typing a line into the tokenizer, describing a token list,
// evaluating a typed line at one X, the memo against the step-by-step reduction.
#pragma once

#include <algorithm>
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

// Tokenizes line as the equation line hands it over; ParseError holds the outcome.
inline TokenList TypeLine(std::string_view line) {
  TokenList list;
  InputLength = static_cast<int16_t>(line.size());
  ParseError = 0;
  TokenizeEquation(line, list);
  return list;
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
    TypeLine(typed);
    if (ParseError == 0) lines.push_back(typed);
  }
  return lines;
}

// A token as the test tables write it: numbers as %.12g (pi for PiValue), tkNegate as
// "neg", every other operator as its typed text.
inline std::string DescribeToken(const Token& token) {
  static constexpr const char* kNames[TokenCodeCount] = {
      "X", "^", "+", "-", "*", "/", "(", ")", "SQRT(", "LOG(", "SIN(", "COS(", "TAN(", "COT(",
      "SEC(", "CSC(", "ARCCOS(", "ARCSIN(", "ARCTAN(", "neg", "EXP(", "ABS(", "LN(", "blank"};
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
  return token.Data[0] < TokenCodeCount ? kNames[token.Data[0]] : "?";
}

// The tokens before the first tkBlank, separated by spaces.
inline std::string DescribeList(const TokenList& list) {
  std::string text;
  for (int i = 0; i < CountTokens(list); ++i) text += (i > 0 ? " " : "") + DescribeToken(list.At[i]);
  return text;
}

// The value of a typed, valid line at x, or nothing where it is undefined.
inline std::optional<double> ValueAt(std::string_view line, double x) {
  TokenList list = TypeLine(line);
  if (ParseError != 0) return std::nullopt;
  EvalError = false;
  EvaluateEquation(list, x);
  if (EvalError) return std::nullopt;
  return TokenNumber(list.At[0]);
}

// A Real48 from its six bytes, exponent byte first.
inline Real48 Bytes48(uint8_t b0, uint8_t b1, uint8_t b2, uint8_t b3, uint8_t b4, uint8_t b5) {
  return Real48{{b0, b1, b2, b3, b4, b5}};
}

// Evaluates list at x through the memo, copied into work as the plotters copy it, and a copy
// of it by the step-by-step reduction. True when both agree: the same EvalError and, on a
// value, the same seven bytes of token 1; otherwise detail says how they differ.
inline bool MemoAgreesWithReduction(const TokenList& list, TokenList& work, double x, std::string& detail) {
  CopyForEvaluation(list, CountTokens(list), work);
  EvalError = false;
  EvaluateEquation(work, x);
  bool memoUndefined = EvalError;
  TokenList reduced = list;
  EvalError = false;
  ReduceInPlace(reduced, x);
  if (memoUndefined == EvalError && (memoUndefined || std::memcmp(&work.At[0], &reduced.At[0], sizeof(Token)) == 0))
    return true;
  detail = DescribeList(list) + " at " + std::to_string(x) + ": memo " + (memoUndefined ? "undefined" : DescribeList(work)) +
           ", reduction " + (EvalError ? "undefined" : DescribeList(reduced));
  return false;
}
