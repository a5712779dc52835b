// The tokenizer: one left-to-right pass from a typed line to a token list, then validation.
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "expr/tokens.h"

namespace {

// Leaves a tkBlank after the last token even if a caller breaks the 46-character limit.
inline constexpr int TokenizerCapacity = TokenListSize - 1;

constexpr std::string_view FactorStart = "(ACELPSTX";
constexpr std::string_view NumberChars = ".0123456789";
constexpr std::string_view OperatorChars = "(*+-/^";

// The state of one pass: the line, the last character consumed and the tokens written.
struct Tokenizer {
  std::string_view line;  // positions 1..length
  int length;             // line.size()
  int p;                  // position of the last character consumed
  int n;                  // tokens written
  TokenList* list;
  bool failed;            // illegal input met: verdict 1
};

// The character at position, or 0 outside 1..length (0 is in no class and no letter).
char CharAt(const Tokenizer& t, int position) {
  if (position < 1 || position > t.length) return '\0';
  return t.line[static_cast<size_t>(position) - 1];
}

bool IsIn(std::string_view set, char c) { return c != '\0' && set.find(c) != std::string_view::npos; }

Token& Last(Tokenizer& t) { return t.list->At[t.n - 1]; }  // assumes n > 0

// Room for one more token; running out is illegal input.
bool MakeRoom(Tokenizer& t) {
  if (t.n < TokenizerCapacity) return true;
  t.failed = true;
  return false;
}

void AppendOperator(Tokenizer& t, TokenCode code) {
  if (!MakeRoom(t)) return;
  SetOperator(t.list->At[t.n], code);
  ++t.n;
}

void AppendNumber(Tokenizer& t, const Real48& value) {
  if (!MakeRoom(t)) return;
  SetNumber(t.list->At[t.n], value);
  ++t.n;
}

// Token n is a number, X or ")".
bool PreviousIsOperand(const Tokenizer& t) {
  if (t.n == 0) return false;
  const Token& last = t.list->At[t.n - 1];
  return IsNumberToken(last) || IsOperatorToken(last, tkX) || IsOperatorToken(last, tkRightParen);
}

// An operand followed directly by the start of another gets an explicit product.
void AfterOperand(Tokenizer& t) {
  if (IsIn(FactorStart, CharAt(t, t.p + 1))) AppendOperator(t, tkTimes);
}

// The exact Real48 nearest to a decimal text: an optional minus, digits and at most one
// point, at most NumberTextLimit characters. A text without digits is 0. Gives false for
// two or more points.
bool ConvertNumberText(std::string_view text, Real48& out) {
  bool negative = !text.empty() && text[0] == '-';
  uint64_t digits = 0;  // at most 10 digits: below 2^34
  uint64_t divisor = 1; // 10 to the number of digits after the point: at most 10^9
  bool point = false;
  for (size_t i = negative ? 1 : 0; i < text.size(); ++i) {
    if (text[i] == '.') {
      if (point) return false;
      point = true;
    } else {
      digits = digits * 10 + static_cast<uint64_t>(text[i] - '0');
      if (point) divisor *= 10;
    }
  }
  out = Real48{};
  if (digits == 0) return true;
  // Long division digits / divisor into binary, until 40 significant bits (the hidden one
  // and 39 fraction bits) stand in quotient, then round to nearest, ties to even.
  uint64_t quotient = digits / divisor;  // below 2^34, so only ever shifted left
  uint64_t remainder = digits % divisor;
  int scale = 0;  // the value is quotient * 2^-scale, plus the remainder's share
  while (quotient < (uint64_t{1} << 39)) {
    remainder *= 2;
    quotient = quotient * 2 + (remainder >= divisor ? 1 : 0);
    if (remainder >= divisor) remainder -= divisor;
    ++scale;
  }
  uint64_t twice = remainder * 2;
  if (twice > divisor || (twice == divisor && (quotient & 1) != 0)) {
    ++quotient;
    if (quotient == (uint64_t{1} << 40)) {
      quotient >>= 1;
      --scale;
    }
  }
  // quotient * 2^-scale = (1 + f / 2^39) * 2^(39 - scale): the exponent byte is 129 + 39 - scale.
  uint64_t field = (quotient & real48::FractionMask) | (negative ? real48::SignBit : 0);
  out = real48::Pack(static_cast<uint8_t>(real48::Bias + real48::FractionBits - scale), field);
  return true;
}

// Reads the run of number characters that starts at p (a minus first for a signed number)
// and appends its number; p ends on the run's last character.
void ReadNumber(Tokenizer& t) {
  char text[NumberTextLimit];
  int kept = 0;
  do {
    if (kept < NumberTextLimit) text[kept++] = CharAt(t, t.p);
    ++t.p;
  } while (t.p != t.length + 1 && IsIn(NumberChars, CharAt(t, t.p)));
  --t.p;
  Real48 value;
  if (!ConvertNumberText(std::string_view(text, static_cast<size_t>(kept)), value)) {
    t.failed = true;
    return;
  }
  AppendNumber(t, value);
  AfterOperand(t);
}

// A minus: binary, a unary tkNegate, or the sign of a number.
void ReadMinus(Tokenizer& t) {
  bool unary = t.p == 1 || IsIn(OperatorChars, CharAt(t, t.p - 1));
  char next = CharAt(t, t.p + 1);
  if (unary && IsIn(FactorStart, next)) {
    AppendOperator(t, tkNegate);
  } else if (unary && IsIn(NumberChars, next) && CharAt(t, t.p + 2) == '^') {
    AppendOperator(t, tkNegate);
  } else if (unary && IsIn(NumberChars, next)) {
    ReadNumber(t);
  } else {
    AppendOperator(t, tkMinus);
  }
}

// PI: the number PiValue, or -PiValue in place of a tkNegate just before it.
void ReadPi(Tokenizer& t) {
  if (PreviousIsOperand(t)) AppendOperator(t, tkTimes);
  if (t.n > 0 && IsOperatorToken(Last(t), tkNegate)) {
    SetNumberBytes(Last(t), PiValue.Bytes[0], real48::FieldOf(PiValue) ^ real48::SignBit);
  } else {
    AppendNumber(t, PiValue);
  }
  ++t.p;
  AfterOperand(t);
}

// A function name with its parenthesis at p; false when none lies wholly within the line.
bool ReadFunctionName(Tokenizer& t) {
  std::string_view rest = t.line.substr(static_cast<size_t>(t.p - 1), static_cast<size_t>(t.length - t.p + 1));
  for (const TokenInfo& info : TokenTable) {
    // The functions' names; "(" itself, like every single character, is read by ReadNext.
    if (info.function == nullptr || info.typedName.size() < 2) continue;
    if (rest.substr(0, info.typedName.size()) != info.typedName) continue;
    AppendOperator(t, info.code);
    t.p += static_cast<int>(info.typedName.size()) - 1;
    return true;
  }
  return false;
}

// Consumes the character after p; sets failed on illegal input.
void ReadNext(Tokenizer& t) {
  ++t.p;
  char ch = CharAt(t, t.p);
  switch (ch) {
    case '-': ReadMinus(t); return;
    case '^': AppendOperator(t, tkPower); return;
    case '+': AppendOperator(t, tkPlus); return;
    case '*': AppendOperator(t, tkTimes); return;
    case '/': AppendOperator(t, tkDivide); return;
    case '(': AppendOperator(t, tkLeftParen); return;
    case ')':
      AppendOperator(t, tkRightParen);
      AfterOperand(t);
      return;
    case 'X':
      if (PreviousIsOperand(t)) AppendOperator(t, tkTimes);
      AppendOperator(t, tkX);
      AfterOperand(t);
      return;
    default:
      break;
  }
  if (IsIn(NumberChars, ch)) {
    if (PreviousIsOperand(t)) AppendOperator(t, tkTimes);
    ReadNumber(t);
  } else if (ch == 'P' && CharAt(t, t.p + 1) == 'I') {
    ReadPi(t);
  } else if (ch == '\0' || !ReadFunctionName(t)) {
    t.failed = true;
  }
}




// The shortest text the tokenizer reads as this number, to within units steps of the last
// place: PI, -PI, or a decimal of at most NumberTextLimit characters. Before a power a minus
// and one character would be read as a unary minus instead, so such a text gets a final point
// ("-5." is still -5). False when no text of the limit gives these bytes.
bool ShortestNumberText(const Token& token, bool beforePower, int units, std::string& text) {
  Real48 value = TokenReal(token);
  Real48 absolute = value;
  absolute.Bytes[5] &= 0x7F;  // the sign bit
  if (Real48Near(absolute, PiValue, units)) {
    text = absolute.Bytes[5] == value.Bytes[5] ? "PI" : "-PI";
    return true;
  }
  double magnitude = std::fabs(TokenNumber(token));
  bool negative = std::signbit(TokenNumber(token));
  uint64_t scale = 1;  // 10 to the number of decimals tried
  for (int decimals = 0; decimals < NumberTextLimit; ++decimals, scale *= 10) {
    double scaled = magnitude * static_cast<double>(scale);
    if (scaled >= 1e10) break;  // more digits than a number's text can hold
    auto digits = static_cast<uint64_t>(std::llround(scaled));
    std::string whole = digits / scale > 0 || decimals == 0 ? std::to_string(digits / scale) : "";
    std::string fraction = decimals > 0 ? std::to_string(digits % scale) : "";
    if (decimals > 0) fraction = std::string(".").append(static_cast<size_t>(decimals) - fraction.size(), '0') + fraction;
    std::string candidate = (negative ? "-" : "") + whole + fraction;
    if (negative && beforePower && candidate.size() == 2) candidate += ".";
    if (candidate.size() > NumberTextLimit) continue;
    Real48 read;
    if (ConvertNumberText(candidate, read) && Real48Near(read, value, units)) {
      text = candidate;
      return true;
    }
  }
  return false;
}

// Whether a typed tkTimes between tokens whose texts are before and after may be left out:
// the tokenizer inserts one after a number, X or ")" when the next text begins an operand,
// except that digits right after a number's digits would run into it.
bool ProductIsImplied(const Token& left, std::string_view before, std::string_view after) {
  bool operand = IsNumberToken(left) || IsOperatorToken(left, tkX) || IsOperatorToken(left, tkRightParen);
  if (!operand || before.empty() || after.empty()) return false;
  if (IsIn(FactorStart, after.front())) return true;
  return IsIn(NumberChars, after.front()) && !IsIn(NumberChars, before.back());
}

// The typed text of token i of a list of count tokens, assuming every code is 0..22; a number
// to within units steps of the last place.
bool TypedTokenText(const TokenList& list, int i, int count, int units, std::string& text) {
  const Token& token = list.At[i];
  if (!IsNumberToken(token)) {
    text = TokenTable[token.Data[0]].typedName;  // a unary minus is typed as any other minus
    return true;
  }
  bool beforePower = i + 1 < count && IsOperatorToken(list.At[i + 1], tkPower);
  return ShortestNumberText(token, beforePower, units, text);
}

// Whether two lists hold the same tokens: kinds, operator codes, and numbers within units
// steps of the last place.
bool SameTokens(const TokenList& a, const TokenList& b, int count, int units) {
  for (int i = 0; i <= count && i < TokenListSize; ++i) {
    const Token& x = a.At[i];
    const Token& y = b.At[i];
    if (x.Kind != y.Kind) return false;
    if (IsNumberToken(x) ? !Real48Near(TokenReal(x), TokenReal(y), units) : x.Data[0] != y.Data[0]) return false;
  }
  return true;
}

}  // namespace

uint8_t TokenizeEquation(std::string_view line, TokenList& list) {
  InitTokenList(list);
  Tokenizer t{line, static_cast<int>(line.size()), 0, 0, &list, false};
  if (t.length == 0) t.failed = true;  // an empty line has no first character
  while (!t.failed && t.p != t.length) ReadNext(t);
  if (t.failed) return 1;
  return ValidateEquation(list);
}

Real48 TypedNumber(const Real48& value, int units) {
  Token token;
  SetNumber(token, value);
  std::string text;
  Real48 typed;
  if (!ShortestNumberText(token, false, units, text)) return value;
  if (text == "PI" || text == "-PI") {
    typed = PiValue;
    typed.Bytes[5] |= value.Bytes[5] & 0x80;  // the sign bit
    return typed;
  }
  return ConvertNumberText(text, typed) ? typed : value;
}

bool ShortestTypedLine(const TokenList& list, std::string& line, int units) {
  line.clear();
  int count = CountTokens(list);
  if (count == 0 || count > MaxTypedTokens) return false;
  for (int i = 0; i < count; ++i) {
    const Token& token = list.At[i];
    if (token.Kind != NumberKind && (token.Kind != OperatorKind || token.Data[0] >= tkBlank)) return false;
  }
  std::string previous, text, next;
  for (int i = 0; i < count; ++i) {
    if (!TypedTokenText(list, i, count, units, text)) return false;
    if (IsOperatorToken(list.At[i], tkTimes) && i > 0 && i + 1 < count) {
      if (!TypedTokenText(list, i + 1, count, units, next)) return false;
      if (ProductIsImplied(list.At[i - 1], previous, next)) text.clear();
    }
    line += text;
    if (!text.empty()) previous = text;
  }
  // The line must give the list back: anything the tokenizer would read otherwise (two
  // operands side by side, a unary minus where it writes a signed number) is no typed list.
  TokenList again;
  return TokenizeEquation(line, again) == 0 && CountTokens(again) == count && SameTokens(list, again, count, units);
}
