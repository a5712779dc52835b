// Real48: the 6-byte real of every stored value (tokens, slots, files).
// Byte 0 is the exponent biased by 129 (0 means the value 0); bytes 1..5 hold a 40-bit
// little-endian field whose top bit is the sign and whose other 39 bits are the fraction.
#pragma once

#include <cstdint>

struct Real48 {
  uint8_t Bytes[6];
};
static_assert(sizeof(Real48) == 6);

// The exact value of a Real48.
double Real48ToDouble(const Real48& value);
// Rounds value to the nearest Real48. Too large (or not finite) gives false and leaves out
// untouched; too small becomes 0.
bool DoubleToReal48(double value, Real48& out);
