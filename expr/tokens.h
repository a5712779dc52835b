// Token lists: the one form of an equation, in typed order, with implied products explicit.
// Also what the engine offers the rest of the program: tokenizing, validating, evaluating,
// the number functions and the texts of tokens and parse errors.
#pragma once

#include <array>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <string>
#include <string_view>

#include "expr/real48.h"

inline constexpr int TokenListSize = 100;   // positions of a token list
inline constexpr int MaxTypedTokens = 91;   // the most a 46-character line can yield
inline constexpr int NumberTextLimit = 10;  // characters of a number's text: read, or written

enum TokenCode : uint8_t {
  tkX = 0, tkPower, tkPlus, tkMinus, tkTimes, tkDivide, tkLeftParen, tkRightParen,
  tkSqrt, tkLog, tkSin, tkCos, tkTan, tkCot, tkSec, tkCsc, tkArcCos, tkArcSin, tkArcTan,
  tkNegate, tkExp, tkAbs, tkLn, tkBlank
};
inline constexpr int TokenCodeCount = tkBlank + 1;  // codes 0..23

// The functions of the opening tokens (expr/number_functions.cpp). Each sets EvalError where
// it has no value (never clears it) and then gives 0.
double SquareRoot(double v);
double CommonLog(double v);
double Sine(double v);
double Cosine(double v);
double Tangent(double v);
double Cotangent(double v);
double Secant(double v);
double Cosecant(double v);
double ArcCosine(double v);
double ArcSine(double v);
double ArcTangent(double v);
double Exponential(double v);
double AbsoluteValue(double v);
double NaturalLog(double v);
double Grouping(double v);  // a plain parenthesis: v itself

// Code classes, as bit sets over the codes 0..23.
inline constexpr uint8_t OpeningClass = 1;  // "(" and every function token: opens a group
inline constexpr uint8_t BinaryClass = 2;   // an operator between two operands

// What the program knows of each code, in code order: what the tokenizer reads for it (a
// function's name with its opening parenthesis; single characters are read by the tokenizer's
// own rules), what the equations panel writes for it in code page 437 ("\xFB" is the root
// sign), its classes, and for an opening token the function it applies.
struct TokenInfo {
  TokenCode code;
  std::string_view typedName;
  std::string_view displayText;
  uint8_t classes;
  double (*function)(double);
};
inline constexpr TokenInfo TokenTable[TokenCodeCount] = {
    {tkX, "X", "X", 0, nullptr},
    {tkPower, "^", "^", BinaryClass, nullptr},
    {tkPlus, "+", "+", BinaryClass, nullptr},
    {tkMinus, "-", "-", BinaryClass, nullptr},
    {tkTimes, "*", "*", BinaryClass, nullptr},
    {tkDivide, "/", "/", BinaryClass, nullptr},
    {tkLeftParen, "(", "(", OpeningClass, Grouping},
    {tkRightParen, ")", ")", 0, nullptr},
    {tkSqrt, "SQRT(", "\xFB(", OpeningClass, SquareRoot},
    {tkLog, "LOG(", "LOG(", OpeningClass, CommonLog},
    {tkSin, "SIN(", "SIN(", OpeningClass, Sine},
    {tkCos, "COS(", "COS(", OpeningClass, Cosine},
    {tkTan, "TAN(", "TAN(", OpeningClass, Tangent},
    {tkCot, "COT(", "COT(", OpeningClass, Cotangent},
    {tkSec, "SEC(", "SEC(", OpeningClass, Secant},
    {tkCsc, "CSC(", "CSC(", OpeningClass, Cosecant},
    {tkArcCos, "ARCCOS(", "ARCCOS(", OpeningClass, ArcCosine},
    {tkArcSin, "ARCSIN(", "ARCSIN(", OpeningClass, ArcSine},
    {tkArcTan, "ARCTAN(", "ARCTAN(", OpeningClass, ArcTangent},
    {tkNegate, "-", "-", 0, nullptr},
    {tkExp, "EXP(", "EXP(", OpeningClass, Exponential},
    {tkAbs, "ABS(", "ABS(", OpeningClass, AbsoluteValue},
    {tkLn, "LN(", "LN(", OpeningClass, NaturalLog},
    {tkBlank, "", "", 0, nullptr},
};
static_assert([] {
  for (int code = 0; code < TokenCodeCount; ++code)
    if (TokenTable[code].code != code) return false;
  return true;
}(), "TokenTable follows the codes");

// The display text of any code byte; codes past tkBlank (only in damaged lists) show nothing.
inline std::string_view TokenDisplayText(uint8_t code) {
  return code < TokenCodeCount ? TokenTable[code].displayText : std::string_view();
}

inline constexpr uint8_t OperatorKind = 1;  // Kind of an operator token
inline constexpr uint8_t NumberKind = 0;    // Kind of a number token

// One token, 7 bytes: Kind, then for an operator its code (the 5 bytes after it keep what
// they held), for a number its Real48 value in the place of Code and the 5 bytes after it.
struct Token {
  uint8_t Kind;
  uint8_t Data[6];
};
static_assert(sizeof(Token) == 7);

// 100 tokens; position p (1..100) is At[p - 1].
struct TokenList {
  Token At[TokenListSize];
};
static_assert(sizeof(TokenList) == 700);

extern const Real48 PiValue;  // the number stored for PI

// Code sets, as bit sets over the codes 0..23.
constexpr uint32_t CodeSet(std::initializer_list<uint8_t> codes) {
  uint32_t set = 0;
  for (uint8_t code : codes) set |= 1u << code;
  return set;
}
// The codes of a class in TokenTable.
constexpr uint32_t ClassSet(uint8_t tokenClass) {
  uint32_t set = 0;
  for (const TokenInfo& info : TokenTable)
    if ((info.classes & tokenClass) != 0) set |= 1u << info.code;
  return set;
}
inline constexpr uint32_t OpeningTokens = ClassSet(OpeningClass);   // tkLeftParen and every function token
inline constexpr uint32_t BinaryOperators = ClassSet(BinaryClass);  // ^ + - * /

// A token is an operator only by its Kind; a number's bytes never make it one.
inline bool IsOperatorToken(const Token& token, uint8_t code) {
  return token.Kind == OperatorKind && token.Data[0] == code;
}
inline bool IsNumberToken(const Token& token) { return token.Kind == NumberKind; }
inline bool IsOperandToken(const Token& token) { return IsNumberToken(token) || IsOperatorToken(token, tkX); }
inline bool IsInClass(const Token& token, uint32_t codeClass) {
  return token.Kind == OperatorKind && token.Data[0] < 32 && ((codeClass >> token.Data[0]) & 1u) != 0;
}
inline bool IsOpeningToken(const Token& token) { return IsInClass(token, OpeningTokens); }
inline bool IsBinaryOperator(const Token& token) { return IsInClass(token, BinaryOperators); }

// The accessors below write tokens, and read numbers, in the same three pieces: Kind with
// the byte after it, the next four bytes, the last byte. A read then never straddles two
// writes, which keeps the evaluator's write-then-read steps fast.

// Writes an operator token: Kind and Code only, the other 5 bytes stay as they were.
inline void SetOperator(Token& token, uint8_t code) {
  uint16_t head = static_cast<uint16_t>(OperatorKind | code << 8);
  std::memcpy(&token, &head, sizeof head);
}
// Writes a number token holding the Real48 exponent byte e and 40-bit field.
inline void SetNumberBytes(Token& token, uint8_t e, uint64_t field) {
  uint16_t head = static_cast<uint16_t>(NumberKind | e << 8);
  uint32_t low = static_cast<uint32_t>(field);
  std::memcpy(&token, &head, sizeof head);
  std::memcpy(&token.Data[1], &low, sizeof low);
  token.Data[5] = static_cast<uint8_t>(field >> 32);
}
// The 40-bit field of a number token (sign and fraction).
inline uint64_t NumberField(const Token& token) {
  uint32_t low;
  std::memcpy(&low, &token.Data[1], sizeof low);
  return low | uint64_t{token.Data[5]} << 32;
}
// Copies a whole token.
inline void CopyToken(Token& to, const Token& from) {
  uint16_t head;
  uint32_t middle;
  std::memcpy(&head, &from, sizeof head);
  std::memcpy(&middle, &from.Data[1], sizeof middle);
  uint8_t last = from.Data[5];
  std::memcpy(&to, &head, sizeof head);
  std::memcpy(&to.Data[1], &middle, sizeof middle);
  to.Data[5] = last;
}
// Writes a number token holding value.
void SetNumber(Token& token, const Real48& value);
// Rounds value to Real48 and writes it as a number token; gives false and leaves the token
// alone when value is beyond the Real48 range (a too small value is written as 0).
inline bool SetNumber(Token& token, double value) {
  uint8_t e = 0;
  uint64_t field = 0;
  if (!real48::Encode(value, e, field)) return false;
  SetNumberBytes(token, e, field);
  return true;
}
// The Real48 of a number token (assumes IsNumberToken).
Real48 TokenReal(const Token& token);
// The value of a number token (assumes IsNumberToken).
inline double TokenNumber(const Token& token) { return real48::Decode(token.Data[0], NumberField(token)); }

// Writes tkBlank operator tokens into positions 1..100; the other bytes are not touched.
void InitTokenList(TokenList& list);
// The tokens before the first tkBlank operator (0..99; 100 for a list without any).
int CountTokens(const TokenList& list);

// Builds list from the characters of line, then validates it. Gives the verdict: 0 when the
// list is accepted, 1 for illegal input, else the validator's 2..5.
uint8_t TokenizeEquation(std::string_view line, TokenList& list);
// The shortest line that tokenizes and validates to exactly list (kinds, operator codes, number
// bytes), with every product the tokenizer would insert left out; false, with line empty or
// partial, when no line gives list: the list was not built by the tokenizer. With units above
// 0 a number may lie that many steps of its last place from the one the line gives (another
// writer's rounding). The line may be longer than any typed one, which the caller checks.
bool ShortestTypedLine(const TokenList& list, std::string& line, int units = 0);
// The number the tokenizer stores for the shortest text (PI among them) that gives value to
// within units steps of the last place; value itself when no text of NumberTextLimit
// characters comes that near. A number the tokenizer stored is its own.
Real48 TypedNumber(const Real48& value, int units);
// Checks a built list by the four rules in order; gives the code of the first that fails
// (2..5), or 0 when the list passes. Never changes the list.
uint8_t ValidateEquation(const TokenList& list);
// Reduces list in place to one number at x, left in position 1 with tkBlank after it; sets
// EvalError when the expression is undefined there (never clears it), and then leaves the
// list as it likes, its tail still blank. Allocates nothing; list must have passed
// ValidateEquation. The reduction step by step, as designed: the reference of the batch.
void EvaluateEquation(TokenList& list, double x);

inline constexpr int BatchLimit = 321;  // X values of one batch: a curve's columns
// The value of list at each of x[0..count-1] (count at most BatchLimit) into value, and
// whether it has one into defined: for every i, defined[i] is whether EvaluateEquation at
// x[i] leaves EvalError clear, and where it does, value[i] is the number it leaves in position
// 1 (elsewhere value[i] is left as it likes). The list is compiled once and each step runs
// over all the X at once. list must have passed ValidateEquation; it is not changed, and
// neither is EvalError.
// One batch at a time: the last program compiled, with the list it came from, and the
// compiler's tape live in storage of the batch's own, one set for the whole process. A call
// must not start while another runs (from another thread, or from code a batch calls).
void EvaluateBatch(const TokenList& list, const double* x, int count, double* value, bool* defined);

// The number functions. Each sets EvalError where it has no value (never clears it) and then
// gives 0; the caller applies the Real48 range rule when it stores the result in a token.
// a^b: e^(b ln a), with the sign rule of a negative base and 0^b only for b > 0.
double RealPower(double a, double b);
// base^(n/m) for a typed fraction: real odd roots of negative bases.
double FractionPower(double base, double n, double m);
// The function of an opening token at v (tkLeftParen gives v itself); for any other code,
// no value.
double ApplyFunction(uint8_t code, double v);

// The message of a parse error code 1..5; empty for any other code.
std::string_view ParseErrorMessage(uint8_t code);
