// The Real48 codec: exact decoding, and rounding a double to the nearest Real48.
#include "config/real48.h"

#include <bit>
#include <cstdint>

namespace {

inline constexpr int Real48Bias = 129;                   // exponent byte of 2^0
inline constexpr int DoubleBias = 1023;                  // IEEE exponent of 2^0
inline constexpr int FractionBits = 39;                  // fraction bits of a Real48
inline constexpr int DroppedBits = 52 - FractionBits;    // double fraction bits a Real48 lacks
inline constexpr uint64_t FractionMask = (uint64_t{1} << FractionBits) - 1;
inline constexpr uint64_t SignBit = uint64_t{1} << FractionBits;  // top bit of the 40-bit field
inline constexpr uint64_t DroppedMask = (uint64_t{1} << DroppedBits) - 1;
inline constexpr uint64_t DroppedHalf = uint64_t{1} << (DroppedBits - 1);

}  // namespace

double Real48ToDouble(const Real48& value) {
  const uint8_t* b = value.Bytes;
  if (b[0] == 0) return 0.0;
  uint64_t field = uint64_t{b[1]} | uint64_t{b[2]} << 8 | uint64_t{b[3]} << 16 |
                   uint64_t{b[4]} << 24 | uint64_t{b[5]} << 32;
  // Every Real48 exponent (2^-128 .. 2^126) is a normal double exponent.
  uint64_t bits = (field & SignBit) << (63 - FractionBits) |
                  uint64_t(b[0] - Real48Bias + DoubleBias) << 52 | (field & FractionMask) << DroppedBits;
  return std::bit_cast<double>(bits);
}

// Round to nearest, ties to even. The range is tested on the value before rounding: above
// the largest Real48 is refused, below the smallest non-zero one becomes 0.
bool DoubleToReal48(double value, Real48& out) {
  uint64_t bits = std::bit_cast<uint64_t>(value);
  int doubleExponent = static_cast<int>((bits >> 52) & 0x7FF);
  if (doubleExponent == 0x7FF) return false;  // infinity or NaN
  uint64_t mantissa = bits & ((uint64_t{1} << 52) - 1);
  int exponent = doubleExponent - DoubleBias + Real48Bias;
  if (doubleExponent == 0 || exponent < 1) {  // zero, or under 2^-128
    out = Real48{};
    return true;
  }
  uint64_t fraction = mantissa >> DroppedBits;
  uint64_t dropped = mantissa & DroppedMask;
  if (exponent > 255 || (exponent == 255 && fraction == FractionMask && dropped != 0)) return false;
  if (dropped > DroppedHalf || (dropped == DroppedHalf && (fraction & 1) != 0)) {
    ++fraction;
    if (fraction > FractionMask) {  // carried into the next power of two
      fraction = 0;
      ++exponent;  // stays <= 255: the largest Real48 itself never rounds up
    }
  }
  uint64_t field = fraction | ((bits >> 63) != 0 ? SignBit : 0);
  out.Bytes[0] = static_cast<uint8_t>(exponent);
  for (int i = 1; i <= 5; ++i) out.Bytes[i] = static_cast<uint8_t>(field >> (8 * (i - 1)));
  return true;
}
