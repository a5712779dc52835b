// The Real48 codec on the six bytes: exponent byte first, then the 40-bit field little-endian.
#include "config/real48.h"

double Real48ToDouble(const Real48& value) {
  const uint8_t* b = value.Bytes;
  uint64_t field = uint64_t{b[1]} | uint64_t{b[2]} << 8 | uint64_t{b[3]} << 16 | uint64_t{b[4]} << 24 |
                   uint64_t{b[5]} << 32;
  return real48::Decode(b[0], field);
}

bool DoubleToReal48(double value, Real48& out) {
  uint8_t e = 0;
  uint64_t field = 0;
  if (!real48::Encode(value, e, field)) return false;
  out.Bytes[0] = e;
  for (int i = 1; i <= 5; ++i) out.Bytes[i] = static_cast<uint8_t>(field >> (8 * (i - 1)));
  return true;
}
