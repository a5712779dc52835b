// Tokens and token lists: the number accessors, initialising, counting, the error texts.
#include "expr/tokens.h"

// Numbers move between Real48 and a token as an exponent byte, Data[0], and a 40-bit sign and
// fraction field. A list ends at its first tkBlank, which initialising writes everywhere and
// counting looks for.
const Real48 PiValue = {{0x82, 0x1F, 0xA2, 0xDA, 0x0F, 0x49}};  // 3.14159265358

void SetNumber(Token& token, const Real48& value) { SetNumberBytes(token, value.Bytes[0], real48::FieldOf(value)); }

Real48 TokenReal(const Token& token) { return real48::Pack(token.Data[0], NumberField(token)); }

void InitTokenList(TokenList& list) {
  for (Token& token : list.At) SetOperator(token, tkBlank);
}

// The bound is tested before the token is read, so a full list gives 100 without touching At[100].
int CountTokens(const TokenList& list) {
  int count = 0;
  while (count < TokenListSize && !IsOperatorToken(list.At[count], tkBlank)) ++count;
  return count;
}

std::string_view ParseErrorMessage(uint8_t code) {
  static constexpr std::string_view kMessages[] = {
      "Error #1: Illegal Input Error",
      "Error #2: Missing Constant or Variable Error",
      "Error #3: Matching Parentheses Error",
      "Error #4: Dangling Operator Error",
      "Error #5: Fractional Power Error",
  };
  // Rejects 0, the verdict of an accepted list, before code - 1 can index below the array; 5 reads
  // kMessages[4], the last.
  if (code < 1 || code > std::size(kMessages)) return {};
  return kMessages[code - 1];
}
