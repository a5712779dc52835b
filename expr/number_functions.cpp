// The number functions: powers, fraction powers and the functions of the opening tokens.
#include <cmath>
#include <cstdint>

#include "expr/exact_trig.h"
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

// The library's sin, cos and atan (two builds, two libraries) are each within one unit in the
// last place of the true value, 2^-52 of it; the bounds e below take twice that. A function
// built on them gives the library's result r unless r lies within 2e of a Real48 boundary: the
// true value t is then more than e from every boundary, so any result within e of t rounds as
// r does, and so does the exact path's, whose error is far below e. Nearer, the result is t
// worked out by the exact path, rounded to Real48; either way every build gets the same Real48.
// A relative bound of 2^-k |r| is below 2^(53-k) units of r's last place, so 2e is given so.
constexpr double LibraryError = 0x1p-51;  // relative: sin, cos, atan
constexpr int LibraryMargin = 8;          // 2e, units of r: sin, cos, atan
constexpr int ReciprocalMargin = 16;      // 2e for 1/f, e = 2^-50 |r|: a library error and a rounding
constexpr int QuotientMargin = 32;        // 2e for f/g, e = 2^-49 |r|: two library errors and a rounding
constexpr int ArcCosineMargin = 20;       // 2e for pi/2 - atan q from r = 1/2 on (see ArcCosine)

// r is settled: within e of the true value and more than 2e (margin units) from every boundary.
bool Settled(double r, int margin) { return !real48::NearBoundaryInUnits(r, margin); }

// The six functions of sin and cos, worked out exactly.
enum TrigForm { formSine, formCosine, formTangent, formCotangent, formSecant, formCosecant };

// form of v to about 100 bits, rounded to Real48. Out of line, as the other exact paths, so
// that the library's path stays short.
[[gnu::cold]] double ExactTrig(TrigForm form, double v) {
  DoubleDouble s{}, c{};
  ExactSineCosine(v, s, c);
  switch (form) {
    case formSine: return PairToReal48(s);
    case formCosine: return PairToReal48(c);
    case formTangent: return PairToReal48(PairDivide(s, c));
    case formCotangent: return PairToReal48(PairDivide(c, s));
    case formSecant: return PairToReal48(PairDivide({1, 0}, c));
    default: return PairToReal48(PairDivide({1, 0}, s));  // formCosecant
  }
}

[[gnu::cold]] double ExactArcTangentReal48(double q) { return PairToReal48(ExactArcTangent(q)); }

// HalfPi - atan q to about 100 bits, rounded to Real48.
[[gnu::cold]] double ExactArcCosineReal48(double q) { return PairToReal48(PairSubtract({HalfPi, 0}, ExactArcTangent(q))); }

// atan q, the arc sine's too, the same in every build.
double SettledArcTangent(double q) {
  double r = std::atan(q);
  return Settled(r, LibraryMargin) ? r : ExactArcTangentReal48(q);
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
double AbsoluteValue(double v) { return std::fabs(v); }
double Grouping(double v) { return v; }

double Sine(double v) {
  double r = std::sin(v);
  return Settled(r, LibraryMargin) ? r : ExactTrig(formSine, v);
}

double Cosine(double v) {
  double r = std::cos(v);
  return Settled(r, LibraryMargin) ? r : ExactTrig(formCosine, v);
}

double ArcTangent(double v) { return SettledArcTangent(v); }

// The tests for 0 read the library's values, which are 0 in no build: sin is 0 only at 0 (and
// returns any tiny argument itself), and no double lies within 2^-70 of an odd multiple of pi/2.
double Tangent(double v) {
  double c = std::cos(v);
  if (c == 0) return Undefined();
  double r = std::sin(v) / c;
  return Settled(r, QuotientMargin) ? r : ExactTrig(formTangent, v);
}

double Cotangent(double v) {
  double s = std::sin(v);
  if (s == 0) return Undefined();
  double r = std::cos(v) / s;
  return Settled(r, QuotientMargin) ? r : ExactTrig(formCotangent, v);
}

double Secant(double v) {
  double c = std::cos(v);
  if (c == 0) return Undefined();
  double r = 1 / c;
  return Settled(r, ReciprocalMargin) ? r : ExactTrig(formSecant, v);
}

double Cosecant(double v) {
  double s = std::sin(v);
  if (s == 0) return Undefined();
  double r = 1 / s;
  return Settled(r, ReciprocalMargin) ? r : ExactTrig(formCosecant, v);
}

// The quotient q is the same double in every build (+ - * / and the square root are exact
// roundings); only its arc tangent could differ.
double ArcSine(double v) {
  if (v < -1 || v > 1) return Undefined();
  if (v == -1 || v == 1) return v * HalfPiTyped;
  return SettledArcTangent(v / std::sqrt(1 - v * v));
}

// pi/2 - atan q: the library's error is absolute here, a unit of atan q, and the subtraction's
// rounding relative: e = 2^-51 |atan q| + 2^-53 |r|. From r = 1/2 on (atan q below 1.08) 2e is
// below 20 units of r; below it, where r loses bits to the subtraction, it is taken as it is.
double ArcCosine(double v) {
  if (v < -1 || v > 1) return Undefined();
  if (v == 1) return 0;
  if (v == -1) return PiTyped;
  double q = v / std::sqrt(1 - v * v);
  double a = std::atan(q);
  double r = HalfPi - a;
  bool near = r >= 0.5 ? real48::NearBoundaryInUnits(r, ArcCosineMargin)
                       : real48::NearBoundary(r, 2 * (LibraryError * std::fabs(a) + 0x1p-53 * std::fabs(r)));
  return near ? ExactArcCosineReal48(q) : r;
}

double ApplyFunction(uint8_t code, double v) {
  // Only an opening token has a function; any other code comes only from a damaged list.
  if (code >= TokenCodeCount || TokenTable[code].function == nullptr) return Undefined();
  return TokenTable[code].function(v);
}
