// Real48: the 6-byte real of every stored value (tokens, slots, files).
// Byte 0 is the exponent biased by 129 (0 means the value 0); bytes 1..5 hold a 40-bit
// little-endian field whose top bit is the sign and whose other 39 bits are the fraction.
#pragma once

#include <bit>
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

// The codec itself, on the 40-bit field and the exponent byte, inline because the evaluator
// converts on every step; the functions above and the token accessors use these.
namespace real48 {

inline constexpr int Bias = 129;                    // exponent byte of 2^0
inline constexpr int FractionBits = 39;             // fraction bits of a Real48
inline constexpr int DroppedBits = 52 - FractionBits;  // double fraction bits a Real48 lacks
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
  return std::bit_cast<double>(bits);
}

// Rounds value to nearest, ties to even, into e and field. The range is tested on the value
// before rounding: above the largest Real48 gives false, below the smallest non-zero one 0.
inline bool Encode(double value, uint8_t& e, uint64_t& field) {
  constexpr uint64_t droppedMask = (uint64_t{1} << DroppedBits) - 1;
  constexpr uint64_t droppedHalf = uint64_t{1} << (DroppedBits - 1);
  uint64_t bits = std::bit_cast<uint64_t>(value);
  int doubleExponent = static_cast<int>((bits >> 52) & 0x7FF);
  int exponent = doubleExponent - 1023 + Bias;
  uint64_t fraction = (bits >> DroppedBits) & FractionMask;
  uint64_t dropped = bits & droppedMask;
  if (exponent > 255 || (exponent == 255 && fraction == FractionMask && dropped != 0)) return false;  // NaN too
  if (exponent < 1) {  // zero, or under 2^-128
    e = 0;
    field = 0;
    return true;
  }
  if (dropped > droppedHalf || (dropped == droppedHalf && (fraction & 1) != 0)) {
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

}  // namespace real48
