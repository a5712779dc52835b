// --eval: an equation checked as if typed, then its value at each X given, without a screen.
#include <cfenv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "commands/commands.h"
#include "expr/real48.h"
#include "expr/tokens.h"
#include "screen/screen.h"
#include "shell/options.h"
#include "shell/tools.h"
#include "state/state.h"

namespace {

// A decimal number: optional sign, digits with at most one point (at least one digit), and
// an optional exponent. Gives false for anything else, hexadecimal, infinities and NaN included.
bool IsDecimalNumber(const std::string& text) {
  size_t i = 0;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
  size_t digits = 0;
  bool point = false;
  for (; i < text.size(); ++i) {
    char c = text[i];
    if (c >= '0' && c <= '9') {
      ++digits;
    } else if (c == '.' && !point) {
      point = true;
    } else {
      break;
    }
  }
  if (digits == 0) return false;
  if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
    ++i;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
    size_t exponentDigits = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) ++exponentDigits;
    if (exponentDigits == 0) return false;
  }
  return i == text.size();
}

// The decimal text as a double that rounds to the Real48 nearest the decimal itself. The
// nearest double can be the midpoint of two Real48 values when the decimal lies just beside
// it, and rounding that to even would be a second rounding; the text read again rounded
// down and up tells which side the decimal lies on (neither, when it is the midpoint).
double DecimalForReal48(const std::string& text) {
  double nearest = std::strtod(text.c_str(), nullptr);
  if (!real48::IsMidpoint(nearest)) return nearest;
  std::fesetround(FE_DOWNWARD);
  double below = std::strtod(text.c_str(), nullptr);
  std::fesetround(FE_UPWARD);
  double above = std::strtod(text.c_str(), nullptr);
  std::fesetround(FE_TONEAREST);
  if (below < nearest) return std::nextafter(nearest, -INFINITY);
  if (above > nearest) return std::nextafter(nearest, INFINITY);
  return nearest;
}

// The X of a command line, rounded to Real48; false with a message when it is none.
bool ParseX(const std::string& text, double& x, std::string& error) {
  if (!IsDecimalNumber(text)) {
    error = "--eval: X value '" + text + "' is not a decimal number";
    return false;
  }
  Real48 rounded;  // strtod gives an infinity for an overflow, which no Real48 holds
  if (!DoubleToReal48(DecimalForReal48(text), rounded)) {
    error = "--eval: X value '" + text + "' is beyond the number range (about 1.7e38)";
    return false;
  }
  x = Real48ToDouble(rounded);
  return true;
}

// The line as the equation line would hold it: capitals, only keys that line accepts, at
// most its 46 characters. False for a line that could not have been typed.
bool TypedLine(const std::string& equation, InputLine& line) {
  line = UpperCaseWord(equation);
  if (line.size() > static_cast<size_t>(InputLineLimit)) return false;
  for (char c : line)
    if (!IsEquationChar(c) && !IsCommandLetter(c)) return false;
  return true;
}

}  // namespace

int RunEvalCommand(const std::string& equation, const std::vector<std::string>& xValues) {
  std::vector<double> xs;
  for (const std::string& text : xValues) {
    std::string error;
    double x = 0;
    if (!ParseX(text, x, error)) {
      std::fprintf(stderr, "vexaplot: %s\n%s", error.c_str(), UsageText);
      return 2;
    }
    xs.push_back(x);
  }
  InputLine line;
  TokenList list;
  uint8_t error = TypedLine(equation, line) ? TokenizeEquation(line, list) : uint8_t{1};
  if (error != 0) {
    std::fprintf(stderr, "%s\n", std::string(ParseErrorMessage(error)).c_str());
    return 1;
  }
  for (size_t i = 0; i < xs.size(); ++i) {
    TokenList work = list;
    EvalError = false;
    EvaluateEquation(work, xs[i]);
    if (EvalError) {
      std::printf("%s\tundefined\n", xValues[i].c_str());
    } else {
      std::printf("%s\t%.12g\n", xValues[i].c_str(), TokenNumber(work.At[0]));
    }
  }
  return 0;
}
