// Sine, cosine and arc tangent to about 100 bits, in double-double arithmetic of our own, for
// the few values where the library's last bit decides a Real48 rounding: the library differs
// from build to build, this code does not. Used by expr/number_functions.cpp (and its tests).
#pragma once

// The value hi + lo, |lo| at most half a unit in the last place of hi.
struct DoubleDouble {
  double hi;
  double lo;
};

// sin x and cos x of a finite x, to about 2^-100 relative.
void ExactSineCosine(double x, DoubleDouble& sine, DoubleDouble& cosine);
// atan x, to about 2^-100 relative.
DoubleDouble ExactArcTangent(double x);

// a - b and a / b (b not 0) in double-double.
DoubleDouble PairSubtract(DoubleDouble a, DoubleDouble b);
DoubleDouble PairDivide(DoubleDouble a, DoubleDouble b);

// hi + lo rounded to the nearest Real48, as a double: the Real48 that real48::Round gives
// for every double near enough to hi + lo. Where no Real48 holds it (too large), hi itself,
// which the evaluator's rounding then refuses as it would have.
double PairToReal48(DoubleDouble v);
