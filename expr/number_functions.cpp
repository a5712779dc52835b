// The number functions: powers, fraction powers and the functions of the opening tokens.
#include <cmath>
#include <cstdint>

#include "expr/tape.h"
#include "expr/tokens.h"
#include "state/state.h"

namespace {

// The Real48 constants of the functions, exactly as the format holds them.
const double HalfPiTyped = Real48ToDouble({{0x81, 0x92, 0xA2, 0xDA, 0x0F, 0x49}});  // 1.570796327
const double HalfPi = Real48ToDouble({{0x81, 0x21, 0xA2, 0xDA, 0x0F, 0x49}});       // pi/2, nearest
const double PiTyped = Real48ToDouble({{0x82, 0x92, 0xA2, 0xDA, 0x0F, 0x49}});      // 3.141592654
const double Ten = Real48ToDouble({{0x84, 0x00, 0x00, 0x00, 0x00, 0x20}});          // 10

// Sets EvalError and gives the value a failed function returns.
double Undefined() {
  EvalError = true;
  return 0;
}

// The whole part of v (toward zero) is odd. A whole number too large to hold a units digit
// is a multiple of two in binary, so it counts as even by itself.
bool WholePartIsOdd(double v) {
  double whole = std::trunc(v);
  if (std::fabs(whole) >= 0x1p53) return false;  // every double this large is even
  return (static_cast<int64_t>(whole) & 1) != 0;
}

// e^(b ln a) for a > 0. A small whole exponent is multiplied out instead: the same number,
// with less rounding error than through ln and e^, and without their cost on the curves'
// squares and cubes. Within the limit a^b and 1/a^|b| stay in double range for every Real48 a.
double PositivePower(double a, double b) {
  if (b == std::trunc(b) && std::fabs(b) <= WholePowerLimit) {
    double power = MultipliedPower(a, static_cast<int>(std::fabs(b)));
    return b < 0 ? 1 / power : power;
  }
  return std::exp(b * std::log(a));
}

}  // namespace

double RealPower(double a, double b) {
  if (a > 0) return PositivePower(a, b);
  if (a == 0) return b > 0 ? 0.0 : Undefined();
  double magnitude = PositivePower(-a, b);
  return WholePartIsOdd(b) ? -magnitude : magnitude;
}

FractionExponent PrepareFraction(double n, double m) {
  // RealPower(-1, n) is 1 or -1 and never fails, so working it out early changes nothing.
  return FractionExponent{n / m, RealPower(-1, n), WholePartIsOdd(m), m == 0};
}

double PreparedFractionPower(double base, const FractionExponent& f) {
  if (f.oddDenominator) {
    if (base < 0) {
      double magnitude = RealPower(-base, f.quotient);
      return magnitude * f.signOfMinusOne;
    }
    return RealPower(base, f.quotient);
  }
  if (base < 0 || f.zeroDenominator) return Undefined();
  return RealPower(base, f.quotient);
}

double FractionPower(double base, double n, double m) { return PreparedFractionPower(base, PrepareFraction(n, m)); }

double SquareRoot(double v) { return v < 0 ? Undefined() : std::sqrt(v); }
double CommonLog(double v) { return v <= 0 ? Undefined() : std::log(v) / std::log(Ten); }
double NaturalLog(double v) { return v <= 0 ? Undefined() : std::log(v); }
double Exponential(double v) { return std::exp(v); }
double Sine(double v) { return std::sin(v); }
double Cosine(double v) { return std::cos(v); }
double AbsoluteValue(double v) { return std::fabs(v); }
double ArcTangent(double v) { return std::atan(v); }
double Grouping(double v) { return v; }

double Tangent(double v) {
  double c = std::cos(v);
  return c == 0 ? Undefined() : std::sin(v) / c;
}

double Cotangent(double v) {
  double s = std::sin(v);
  return s == 0 ? Undefined() : std::cos(v) / s;
}

double Secant(double v) {
  double c = std::cos(v);
  return c == 0 ? Undefined() : 1 / c;
}

double Cosecant(double v) {
  double s = std::sin(v);
  return s == 0 ? Undefined() : 1 / s;
}

double ArcSine(double v) {
  if (v < -1 || v > 1) return Undefined();
  if (v == -1 || v == 1) return v * HalfPiTyped;
  return std::atan(v / std::sqrt(1 - v * v));
}

double ArcCosine(double v) {
  if (v < -1 || v > 1) return Undefined();
  if (v == 1) return 0;
  if (v == -1) return PiTyped;
  return HalfPi - std::atan(v / std::sqrt(1 - v * v));
}

double ApplyFunction(uint8_t code, double v) {
  // Only an opening token has a function; any other code comes only from a damaged list.
  if (code >= TokenCodeCount || TokenTable[code].function == nullptr) return Undefined();
  return TokenTable[code].function(v);
}
