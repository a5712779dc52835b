// Real48: the 6-byte real of every stored value (tokens, slots, files).
// Byte 0 is the exponent biased by 129 (0 means the value 0); bytes 1..5 hold a 40-bit
// little-endian field whose top bit is the sign and whose other 39 bits are the fraction.
#pragma once

#include <cmath>
#include <cstdint>
#include <cstring>

struct Real48 {
  uint8_t Bytes[6];
};
static_assert(sizeof(Real48) == 6);

// The exact value of a Real48.
double Real48ToDouble(const Real48& value);
// Rounds value to the nearest Real48. Too large (or not finite) gives false and leaves out
// untouched; too small becomes 0.
bool DoubleToReal48(double value, Real48& out);
// v rounded to the nearest Real48, as the window's values are held; v itself when no Real48
// can hold it.
double RoundToReal48(double v);
// The Real48 nearest to the exact a + b, a - b, a * b or a / b (ties to even), as one step of
// the 6-byte arithmetic gives it, where rounding the double result would round twice; the
// double result itself when no Real48 can hold it. The operands are Real48 values (any
// doubles give the double's result, rounded once more).
// (Inline, after the codec below: the conversions of every column run through them.)
inline double Real48Sum(double a, double b);
inline double Real48Difference(double a, double b);
inline double Real48Product(double a, double b);
inline double Real48Quotient(double a, double b);

// How many steps of a Real48's last place a value read from a file may lie from the one this
// program stores for the same text or computation and still be taken for it. Other writers
// truncate, or convert decimals and divide without correct rounding, which costs a step or
// two; 4 allows for that twice over, and stays far below the distance between any two texts
// a field or an equation holds (at least 1e-10 relative, 55 steps or more), so a value still
// stands for exactly one text.
inline constexpr int ForeignRoundingUnits = 4;

// Whether a and b lie at most units steps of the last place apart: the same bytes, or both
// non-zero with one sign and fields that differ by at most units (counted across a power of
// two as one step). A zero, whatever its other bytes, is near only to itself.
bool Real48Near(const Real48& a, const Real48& b, int units);
// The same for two doubles that are Real48 values exactly (as Real48ToDouble gives them);
// equal values are always near.
bool Real48ValuesNear(double a, double b, int units);

// The codec itself, on the 40-bit field and the exponent byte, inline because the evaluator
// converts on every step; the functions above and the token accessors use these.
namespace real48 {

// std::bit_cast, which the WebAssembly toolchain's library lacks; the compiler builtin is in both.
template <class To, class From>
constexpr To BitCast(const From& value) {
  return __builtin_bit_cast(To, value);
}

inline constexpr int Bias = 129;                    // exponent byte of 2^0
inline constexpr int FractionBits = 39;             // fraction bits of a Real48
inline constexpr int DroppedBits = 52 - FractionBits;  // double fraction bits a Real48 lacks
inline constexpr uint64_t DroppedMask = (uint64_t{1} << DroppedBits) - 1;
inline constexpr uint64_t DroppedHalf = uint64_t{1} << (DroppedBits - 1);  // a midpoint's dropped bits
inline constexpr uint64_t FractionMask = (uint64_t{1} << FractionBits) - 1;
inline constexpr uint64_t SignBit = uint64_t{1} << FractionBits;  // top bit of the field

// The 40-bit field of a Real48 (bytes 1..5, little-endian).
inline uint64_t FieldOf(const Real48& value) {
  const uint8_t* b = value.Bytes;
  return uint64_t{b[1]} | uint64_t{b[2]} << 8 | uint64_t{b[3]} << 16 | uint64_t{b[4]} << 24 | uint64_t{b[5]} << 32;
}

// A Real48 from its exponent byte and field.
inline Real48 Pack(uint8_t e, uint64_t field) {
  Real48 value{};
  value.Bytes[0] = e;
  for (int i = 1; i <= 5; ++i) value.Bytes[i] = static_cast<uint8_t>(field >> (8 * (i - 1)));
  return value;
}

// The value of exponent byte e with field; every Real48 exponent (2^-128 .. 2^126) is a
// normal double exponent.
inline double Decode(uint8_t e, uint64_t field) {
  if (e == 0) return 0.0;
  uint64_t bits = (field & SignBit) << (63 - FractionBits) | uint64_t(e - Bias + 1023) << 52 |
                  (field & FractionMask) << DroppedBits;
  return BitCast<double>(bits);
}

// Rounds value to nearest, ties to even, into e and field. The range is tested on the value
// before rounding: above the largest Real48 gives false, below the smallest non-zero one 0.
inline bool Encode(double value, uint8_t& e, uint64_t& field) {
  uint64_t bits = BitCast<uint64_t>(value);
  int doubleExponent = static_cast<int>((bits >> 52) & 0x7FF);
  int exponent = doubleExponent - 1023 + Bias;
  uint64_t fraction = (bits >> DroppedBits) & FractionMask;
  uint64_t dropped = bits & DroppedMask;
  if (exponent > 255 || (exponent == 255 && fraction == FractionMask && dropped != 0)) return false;  // NaN too
  if (exponent < 1) {  // zero, or under 2^-128
    e = 0;
    field = 0;
    return true;
  }
  if (dropped > DroppedHalf || (dropped == DroppedHalf && (fraction & 1) != 0)) {
    ++fraction;
    if (fraction > FractionMask) {  // carried into the next power of two
      fraction = 0;
      ++exponent;  // stays <= 255: the largest Real48 itself never rounds up
    }
  }
  e = static_cast<uint8_t>(exponent);
  field = fraction | ((bits >> 63) << FractionBits);
  return true;
}

// The exponent byte and field of a double that is a Real48 value exactly (as Decode and Round
// give them): what Encode gives, without its rounding and range tests.
inline void EncodeExact(double value, uint8_t& e, uint64_t& field) {
  uint64_t bits = BitCast<uint64_t>(value);
  if ((bits << 1) == 0) {  // either zero
    e = 0;
    field = 0;
    return;
  }
  e = static_cast<uint8_t>(((bits >> 52) & 0x7FF) - 1023 + Bias);
  field = ((bits >> DroppedBits) & FractionMask) | (bits >> 63) << FractionBits;
}

// Rounds value to the Real48 that Encode gives and hands that back as a double: the same
// number as Decode after Encode, by the same rule, on the double's bits in a few steps
// (the range tested before rounding, ties to even). False, and out untouched, above the
// largest Real48 (and for infinities and NaN); a value below the smallest non-zero one, or
// any zero, gives +0.
inline bool Round(double value, double& out) {
  constexpr uint64_t largest = uint64_t{255 - Bias + 1023} << 52 | FractionMask << DroppedBits;
  constexpr uint64_t smallest = uint64_t{1 - Bias + 1023} << 52;
  uint64_t bits = BitCast<uint64_t>(value);
  uint64_t magnitude = bits & ~(uint64_t{1} << 63);
  if (magnitude > largest) return false;  // every NaN and infinity lies above it too
  if (magnitude < smallest) {
    out = 0.0;
    return true;
  }
  // Adding just under half a unit, plus the unit's own bit, carries exactly when Encode
  // rounds up; a carry out of the fraction moves the exponent, as there.
  bits += DroppedHalf - 1 + ((bits >> DroppedBits) & 1);
  out = BitCast<double>(bits & ~DroppedMask);
  return true;
}

// Whether value lies exactly halfway between two Real48s (its dropped bits 1000...0).
inline bool IsMidpoint(double value) {
  return (BitCast<uint64_t>(value) & DroppedMask) == DroppedHalf;
}

// value, the double result of an operation, made ready for Round, so that Round gives the
// Real48 nearest to the exact result value + error (error may be just its sign): a midpoint
// may stand for an exact value a little to one side, which rounds that way, so it moves one
// double step toward it, without leaving its binade. A zero error leaves the midpoint to
// Round's tie rule; any other double rounds as the exact value does and stays.
inline double TowardError(double value, double error) {
  if (!IsMidpoint(value) || error == 0) return value;
  uint64_t bits = BitCast<uint64_t>(value);
  return BitCast<double>((error > 0) == (value > 0) ? bits + 1 : bits - 1);
}

// The exact errors of a + b = sum (TwoSum), a * b = product and a / b = quotient (the sign
// of the remainder a - quotient * b, taken through b's sign), exact for Real48 operands,
// which lie far from the double's underflow and overflow.
inline double SumError(double a, double b, double sum) {
  double bPart = sum - a;
  return (a - (sum - bPart)) + (b - bPart);
}
inline double ProductError(double a, double b, double product) { return std::fma(a, b, -product); }
inline double QuotientError(double a, double b, double quotient) {
  double remainder = std::fma(-quotient, b, a);
  return BitCast<double>(BitCast<uint64_t>(remainder) ^ (BitCast<uint64_t>(b) & uint64_t{1} << 63));
}

// a + b, a - b, a * b and a / b (b not zero) made ready for Round; the errors are worked out
// only at a midpoint.
inline double Plus(double a, double b) {
  double sum = a + b;
  return IsMidpoint(sum) ? TowardError(sum, SumError(a, b, sum)) : sum;
}
inline double Minus(double a, double b) { return Plus(a, -b); }
inline double Times(double a, double b) {
  double product = a * b;
  return IsMidpoint(product) ? TowardError(product, ProductError(a, b, product)) : product;
}
inline double Over(double a, double b) {
  double quotient = a / b;
  return IsMidpoint(quotient) ? TowardError(quotient, QuotientError(a, b, quotient)) : quotient;
}

// Whether some double within margin (>= 0) of value could round otherwise than value: value
// lies within margin of a midpoint between two Real48s, of the smallest Real48 (below which
// values become 0) or of the largest (above which none is held). Each bound lies within a
// factor of two of value, so the distances to it are exact.
inline bool NearBoundary(double value, double margin) {
  constexpr uint64_t exponentMask = uint64_t{0x7FF} << 52;
  constexpr uint64_t largest = uint64_t{255 - Bias + 1023} << 52 | FractionMask << DroppedBits;
  constexpr double smallest = 0x1p-128;
  double magnitude = BitCast<double>(BitCast<uint64_t>(value) & ~(uint64_t{1} << 63));
  double rounded = 0;
  if (!Round(magnitude, rounded)) return true;
  if (rounded == 0) return !(smallest - magnitude > margin);
  uint64_t bits = BitCast<uint64_t>(rounded);
  double half = BitCast<double>(bits & exponentMask) * 0x1p-40;  // half a step of rounded's binade
  double below = rounded - half;
  if (rounded == smallest) below = smallest;
  else if ((bits & ~exponentMask) == 0) below = rounded - half / 2;  // a power of two: finer steps below
  double above = bits == largest ? rounded : rounded + half;
  return !(magnitude - below > margin && above - magnitude > margin);
}

// NearBoundary for a margin of units (1 .. 2^10) of value's own last place, in a few integer
// steps: in the binades away from both ends of the range the only boundaries within reach
// are the midpoints, and those of value's binade are where its dropped bits are 1000...0 (the
// one below a power of two lies 2^11 units of the binade above away).
inline bool NearBoundaryInUnits(double value, int units) {
  constexpr uint64_t lowest = 2 - Bias + 1023;   // the binade of 2^-127
  constexpr uint64_t highest = 254 - Bias + 1023;  // the binade below the largest Real48's
  uint64_t bits = BitCast<uint64_t>(value);
  uint64_t exponent = (bits >> 52) & 0x7FF;
  if (exponent < lowest || exponent > highest)
    return NearBoundary(value, units * BitCast<double>(exponent << 52) * 0x1p-52);
  int64_t fromMidpoint = static_cast<int64_t>(bits & DroppedMask) - static_cast<int64_t>(DroppedHalf);
  return fromMidpoint <= units && fromMidpoint >= -units;
}

// Round's result, or value itself when no Real48 can hold it (as RoundToReal48).
inline double RoundedOrSelf(double value) {
  Round(value, value);
  return value;
}

}  // namespace real48

inline double Real48Sum(double a, double b) { return real48::RoundedOrSelf(real48::Plus(a, b)); }
inline double Real48Difference(double a, double b) { return real48::RoundedOrSelf(real48::Minus(a, b)); }
inline double Real48Product(double a, double b) { return real48::RoundedOrSelf(real48::Times(a, b)); }
inline double Real48Quotient(double a, double b) { return real48::RoundedOrSelf(real48::Over(a, b)); }
