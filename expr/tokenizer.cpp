// The tokenizer: one left-to-right pass from a typed line to a token list, then validation.
#include <cstdint>
#include <string_view>

#include "expr/tokens.h"
#include "state/state.h"

namespace {

inline constexpr int NumberTextLimit = 10;  // characters of a number's text that are kept
// Leaves a tkBlank after the last token even if a caller breaks the 46-character limit.
inline constexpr int TokenizerCapacity = TokenListSize - 1;

constexpr std::string_view FactorStart = "(ACELPSTX";
constexpr std::string_view NumberChars = ".0123456789";
constexpr std::string_view OperatorChars = "(*+-/^";

// The state of one pass: the line, the last character consumed and the tokens written.
struct Tokenizer {
  std::string_view line;  // positions 1..length
  int length;
  int p;                  // position of the last character consumed
  int n;                  // tokens written
  TokenList* list;
  bool failed;            // illegal input met: ParseError 1
};

// The character at position, or 0 outside 1..length (0 is in no class and no letter).
// A length beyond the text itself reads as positions without a character.
char CharAt(const Tokenizer& t, int position) {
  if (position < 1 || position > t.length || static_cast<size_t>(position) > t.line.size()) return '\0';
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

}  // namespace

void TokenizeEquation(std::string_view line, TokenList& list) {
  InitTokenList(list);
  ParseError = 0;
  Tokenizer t{line, InputLength < 0 ? 0 : InputLength, 0, 0, &list, false};
  if (t.length == 0) t.failed = true;  // an empty line has no first character
  while (!t.failed && t.p != t.length) ReadNext(t);
  if (t.failed) {
    ParseError = 1;
    return;
  }
  ValidateEquation(list);
}
