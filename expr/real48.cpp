// The Real48 codec on the six bytes: exponent byte first, then the 40-bit field little-endian.
#include "expr/real48.h"

double Real48ToDouble(const Real48& value) { return real48::Decode(value.Bytes[0], real48::FieldOf(value)); }

bool DoubleToReal48(double value, Real48& out) {
  uint8_t e = 0;
  uint64_t field = 0;
  if (!real48::Encode(value, e, field)) return false;
  out = real48::Pack(e, field);
  return true;
}

double RoundToReal48(double v) {
  Real48 stored;
  if (!DoubleToReal48(v, stored)) return v;
  return Real48ToDouble(stored);
}
