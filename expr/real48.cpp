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

double RoundToReal48(double v) { return real48::RoundedOrSelf(v); }

bool Real48Near(const Real48& a, const Real48& b, int units) {
  if (std::memcmp(a.Bytes, b.Bytes, sizeof a.Bytes) == 0) return true;
  if (a.Bytes[0] == 0 || b.Bytes[0] == 0) return false;
  uint64_t fieldA = real48::FieldOf(a);
  uint64_t fieldB = real48::FieldOf(b);
  if ((fieldA & real48::SignBit) != (fieldB & real48::SignBit)) return false;
  // Exponent and fraction together count the steps of the magnitude in order.
  auto steps = [](const Real48& v, uint64_t field) {
    return static_cast<int64_t>(uint64_t{v.Bytes[0]} << real48::FractionBits | (field & real48::FractionMask));
  };
  int64_t apart = steps(a, fieldA) - steps(b, fieldB);
  return apart >= -units && apart <= units;
}

bool Real48ValuesNear(double a, double b, int units) {
  if (a == b) return true;
  Real48 x, y;
  if (!DoubleToReal48(a, x) || !DoubleToReal48(b, y)) return false;
  return Real48Near(x, y, units);
}
