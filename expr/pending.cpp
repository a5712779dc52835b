// Placeholders until the expression engine lands.
#include "expr/tokens.h"
#include "state/state.h"

const Real48 PiValue = {{0x82, 0x1F, 0xA2, 0xDA, 0x0F, 0x49}};
void InitTokenList(TokenList& list) {
  for (Token& t : list.At) { t.Kind = OperatorKind; t.Data[0] = tkBlank; }
}
int CountTokens(const TokenList&) { return 0; }
// The list is blanked as well as the error set, so a caller that reads it despite ParseError finds
// tkBlank operators, not leftover tokens.
void TokenizeEquation(std::string_view, TokenList& list) { InitTokenList(list); ParseError = 1; }
void EvaluateEquation(TokenList&, double) { EvalError = true; }
double Real48ToDouble(const Real48&) { return 0; }
// Zeroing every byte makes the exponent byte 0, which the format reads as the value 0.
bool DoubleToReal48(double, Real48& out) { out = Real48{}; return true; }
