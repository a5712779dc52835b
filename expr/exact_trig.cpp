// Double-double sine, cosine and arc tangent (see expr/exact_trig.h). Only + - * / of IEEE
// doubles and exact splits (Dekker, Knuth), never a fused multiply-add (vexacore is built with
// -ffp-contract=off), and integer arithmetic for the reduction: every build gives the same bits.
#include "expr/exact_trig.h"

#include <cmath>
#include <cstdint>
#include <iterator>

#include "expr/real48.h"

namespace {

// The tables below are printed by tools/trig_tables.py (mpmath at 2000 bits), each value the
// nearest pair of doubles.
// The first 1344 fraction bits of 2/pi, 64 a word, the most significant first: enough for the
// reduction of any finite double (its exponent at most 971 past its 53-bit integer mantissa,
// plus the 256-bit window the reduction multiplies by).
constexpr uint64_t TwoOverPiBits[21] = {
    0xA2F9836E4E441529, 0xFC2757D1F534DDC0, 0xDB6295993C439041,
    0xFE5163ABDEBBC561, 0xB7246E3A424DD2E0, 0x06492EEA09D1921C,
    0xFE1DEB1CB129A73E, 0xE88235F52EBB4484, 0xE99C7026B45F7E41,
    0x3991D639835339F4, 0x9C845F8BBDF9283B, 0x1FF897FFDE05980F,
    0xEF2F118B5A0A6D1F, 0x6D367ECF27CB09B7, 0x4F463F669E5FEA2D,
    0x7527BAC7EBE5F17B, 0x3D0739F78A5292EA, 0x6BFB5FB11F8D5D08,
    0x56033046FC7B6BAB, 0xF0CFBC209AF4361D, 0xA9E391615EE61B08,
};
constexpr DoubleDouble HalfPiPair = {0x1.921fb54442d18p+0, 0x1.1a62633145c07p-54};
// atan(k/8) for k = 0..8, the points the arc tangent's argument is reduced around.
constexpr DoubleDouble ArcTangentOfEighths[9] = {
    {0x0.0p+0, 0x0.0p+0},
    {0x1.fd5ba9aac2f6ep-4, -0x1.cd37686760c17p-59},
    {0x1.f5b75f92c80ddp-3, 0x1.8ab6e3cf7afbdp-57},
    {0x1.6f61941e4def1p-2, -0x1.c63aae6f6e918p-56},
    {0x1.dac670561bb4fp-2, 0x1.a2b7f222f65e2p-56},
    {0x1.1e00babdefeb4p-1, -0x1.928df287a668fp-58},
    {0x1.4978fa3269ee1p-1, 0x1.2419a87f2a458p-56},
    {0x1.700a7c5784634p-1, -0x1.8c34d25aadef6p-56},
    {0x1.921fb54442d18p-1, 0x1.1a62633145c07p-55},
};
// (-1)^n / (2n + 1)!: sin y = y (sum of SineSeries[n] y^2n)
constexpr DoubleDouble SineSeries[16] = {
    {0x1.0000000000000p+0, 0x0.0p+0},
    {-0x1.5555555555555p-3, -0x1.5555555555555p-57},
    {0x1.1111111111111p-7, 0x1.1111111111111p-63},
    {-0x1.a01a01a01a01ap-13, -0x1.a01a01a01a01ap-73},
    {0x1.71de3a556c734p-19, -0x1.c154f8ddc6c00p-73},
    {-0x1.ae64567f544e4p-26, 0x1.c062e06d1f209p-80},
    {0x1.6124613a86d09p-33, 0x1.f28e0cc748ebep-87},
    {-0x1.ae7f3e733b81fp-41, -0x1.1d8656b0ee8cbp-97},
    {0x1.952c77030ad4ap-49, 0x1.ac981465ddc6cp-103},
    {-0x1.2f49b46814157p-57, -0x1.2650f61dbdcb4p-112},
    {0x1.71b8ef6dcf572p-66, -0x1.d043ae40c4647p-120},
    {-0x1.761b41316381ap-75, 0x1.3423c7d91404fp-130},
    {0x1.3f3ccdd165fa9p-84, -0x1.58ddadf344487p-139},
    {-0x1.d1ab1c2dccea3p-94, -0x1.054d0c78aea14p-149},
    {0x1.259f98b4358adp-103, 0x1.eaf8c39dd9bc5p-157},
    {-0x1.434d2e783f5bcp-113, -0x1.0b87b91be9affp-167},
};
// (-1)^n / (2n)!: cos y = sum of CosineSeries[n] y^2n
constexpr DoubleDouble CosineSeries[16] = {
    {0x1.0000000000000p+0, 0x0.0p+0},
    {-0x1.0000000000000p-1, 0x0.0p+0},
    {0x1.5555555555555p-5, 0x1.5555555555555p-59},
    {-0x1.6c16c16c16c17p-10, 0x1.f49f49f49f49fp-65},
    {0x1.a01a01a01a01ap-16, 0x1.a01a01a01a01ap-76},
    {-0x1.27e4fb7789f5cp-22, -0x1.cbbc05b4fa99ap-76},
    {0x1.1eed8eff8d898p-29, -0x1.2aec959e14c06p-83},
    {-0x1.93974a8c07c9dp-37, -0x1.05d6f8a2efd1fp-92},
    {0x1.ae7f3e733b81fp-45, 0x1.1d8656b0ee8cbp-101},
    {-0x1.6827863b97d97p-53, -0x1.eec01221a8b0bp-107},
    {0x1.e542ba4020225p-62, 0x1.ea72b4afe3c2fp-120},
    {-0x1.0ce396db7f853p-70, 0x1.aebcdbd20331cp-124},
    {0x1.f2cf01972f578p-80, -0x1.9ada5fcc1ab14p-135},
    {-0x1.88e85fc6a4e5ap-89, 0x1.71c37ebd16540p-143},
    {0x1.0a18a2635085dp-98, 0x1.b9e2e28e1aa54p-153},
    {-0x1.3932c5047d60ep-108, -0x1.832b7b530a627p-162},
};
// (-1)^n / (2n + 1): atan w = w (sum of ArcTangentSeries[n] w^2n)
constexpr DoubleDouble ArcTangentSeries[15] = {
    {0x1.0000000000000p+0, 0x0.0p+0},
    {-0x1.5555555555555p-2, -0x1.5555555555555p-56},
    {0x1.999999999999ap-3, -0x1.999999999999ap-57},
    {-0x1.2492492492492p-3, -0x1.2492492492492p-57},
    {0x1.c71c71c71c71cp-4, 0x1.c71c71c71c71cp-58},
    {-0x1.745d1745d1746p-4, 0x1.745d1745d1746p-59},
    {0x1.3b13b13b13b14p-4, -0x1.3b13b13b13b14p-58},
    {-0x1.1111111111111p-4, -0x1.1111111111111p-60},
    {0x1.e1e1e1e1e1e1ep-5, 0x1.e1e1e1e1e1e1ep-61},
    {-0x1.af286bca1af28p-5, -0x1.af286bca1af28p-59},
    {0x1.8618618618618p-5, 0x1.8618618618618p-59},
    {-0x1.642c8590b2164p-5, -0x1.642c8590b2164p-60},
    {0x1.47ae147ae147bp-5, -0x1.eb851eb851eb8p-61},
    {-0x1.2f684bda12f68p-5, -0x1.2f684bda12f68p-59},
    {0x1.1a7b9611a7b96p-5, 0x1.1a7b9611a7b96p-61},
};

// The series' terms: the first left out is below 2^-110 of the sum over the reduced range
// (|y| <= pi/4 for sine and cosine, |w| <= 1/16 for the arc tangent).
constexpr int WindowWords = 8;  // 32-bit words of 2/pi multiplied by the mantissa: 256 bits

constexpr DoubleDouble One = {1, 0};

// a + b exactly, as the sum and its error (Knuth).
DoubleDouble TwoSum(double a, double b) {
  double s = a + b;
  double bb = s - a;
  return {s, (a - (s - bb)) + (b - bb)};
}

// a + b exactly, for |a| >= |b| or a = 0 (Dekker).
DoubleDouble QuickTwoSum(double a, double b) {
  double s = a + b;
  return {s, b - (s - a)};
}

// a as two halves of 26 bits each, whose products are exact (Dekker; |a| below 2^996).
void Split(double a, double& hi, double& lo) {
  double t = 134217729.0 * a;  // 2^27 + 1
  hi = t - (t - a);
  lo = a - hi;
}

// a * b exactly, as the product and its error (Dekker).
DoubleDouble TwoProduct(double a, double b) {
  double p = a * b;
  double ah = 0, al = 0, bh = 0, bl = 0;
  Split(a, ah, al);
  Split(b, bh, bl);
  return {p, ((ah * bh - p) + ah * bl + al * bh) + al * bl};
}

DoubleDouble Add(DoubleDouble a, DoubleDouble b) {
  DoubleDouble s = TwoSum(a.hi, b.hi);
  DoubleDouble t = TwoSum(a.lo, b.lo);
  s = QuickTwoSum(s.hi, s.lo + t.hi);
  return QuickTwoSum(s.hi, s.lo + t.lo);
}

DoubleDouble Negate(DoubleDouble a) { return {-a.hi, -a.lo}; }

DoubleDouble Multiply(DoubleDouble a, DoubleDouble b) {
  DoubleDouble p = TwoProduct(a.hi, b.hi);
  return QuickTwoSum(p.hi, p.lo + (a.hi * b.lo + a.lo * b.hi));
}

DoubleDouble MultiplyByDouble(DoubleDouble a, double b) {
  DoubleDouble p = TwoProduct(a.hi, b);
  return QuickTwoSum(p.hi, p.lo + a.lo * b);
}

// a / b for a double b other than 0.
DoubleDouble DivideByDouble(DoubleDouble a, double b) {
  double q1 = a.hi / b;
  DoubleDouble p = TwoProduct(q1, b);
  DoubleDouble s = TwoSum(a.hi, -p.hi);
  double q2 = (s.hi + ((s.lo - p.lo) + a.lo)) / b;
  return QuickTwoSum(q1, q2);
}

// 32 bits of 2/pi from fraction bit first on (bit 1 is the first after the point).
uint32_t TwoOverPiWord(int first) {
  int start = first - 1;
  int word = start / 64;
  int offset = start % 64;
  uint64_t bits = TwoOverPiBits[word] << offset;
  if (offset != 0) bits |= TwoOverPiBits[word + 1] >> (64 - offset);
  return static_cast<uint32_t>(bits >> 32);
}

// A 320-bit number as ten 32-bit words, the least significant first.
constexpr int ProductWords = WindowWords + 2;
struct Wide {
  uint32_t word[ProductWords];
};

int BitOf(const Wide& n, int i) { return i < 0 ? 0 : static_cast<int>((n.word[i / 32] >> (i % 32)) & 1); }

// The count (at most 53) bits of n from bit top down, as an integer; bits below 0 read as 0.
uint64_t BitsDown(const Wide& n, int top, int count) {
  uint64_t bits = 0;
  for (int i = 0; i < count; ++i) bits = bits << 1 | static_cast<uint64_t>(BitOf(n, top - i));
  return bits;
}

// Reduces x >= pi/4 (finite) to y = x - k pi/2 with |y| <= pi/4, to about 2^-104 relative
// however near x lies to a multiple of pi/2; gives k mod 4.
//
// x = m 2^e with m a 53-bit integer, and x 2/pi = m 2^e sum(bit_b 2^-b). The bits b <= e - 2
// add multiples of 4, which change neither the quadrant nor y; the 256 bits from
// b0 = max(1, e - 1) on give x 2/pi mod 4 as m W 2^-u, u = b0 + 255 - e, with an error below
// 2^-200, and the fraction below bit u is at least 2^-70 for every double.
int ReduceQuadrant(double x, DoubleDouble& y) {
  int exponent = 0;
  double mantissa = std::frexp(x, &exponent);                     // x = mantissa 2^exponent
  auto m = static_cast<uint64_t>(std::ldexp(mantissa, 53));  // exact: 53 bits
  int e = exponent - 53;
  int b0 = e - 1 > 1 ? e - 1 : 1;
  int u = b0 + 255 - e;  // 254 .. 309 for x >= pi/4
  Wide w{};               // the window, then the product
  uint32_t window[WindowWords];
  for (int j = 0; j < WindowWords; ++j) window[WindowWords - 1 - j] = TwoOverPiWord(b0 + 32 * j);
  const uint32_t half[2] = {static_cast<uint32_t>(m), static_cast<uint32_t>(m >> 32)};
  for (int k = 0; k < 2; ++k) {
    uint64_t carry = 0;
    for (int i = 0; i < WindowWords; ++i) {
      uint64_t t = uint64_t{half[k]} * window[i] + w.word[i + k] + carry;
      w.word[i + k] = static_cast<uint32_t>(t);
      carry = t >> 32;
    }
    w.word[WindowWords + k] = static_cast<uint32_t>(carry);
  }
  int quadrant = BitOf(w, u) | BitOf(w, u + 1) << 1;
  // The fraction: the bits below u, as a fraction f of pi/2 in [0, 1); above 1/2, f - 1.
  for (int i = 0; i < ProductWords; ++i) {
    int low = 32 * i;
    if (low >= u) w.word[i] = 0;
    else if (low + 32 > u) w.word[i] &= (uint32_t{1} << (u - low)) - 1;
  }
  bool negative = BitOf(w, u - 1) != 0;
  if (negative) {  // 2^u - f: the two's complement, cut to u bits again
    uint64_t carry = 1;
    for (int i = 0; i < ProductWords; ++i) {
      uint64_t t = uint64_t{~w.word[i]} + carry;
      w.word[i] = static_cast<uint32_t>(t);
      carry = t >> 32;
    }
    for (int i = 0; i < ProductWords; ++i) {
      int low = 32 * i;
      if (low >= u) w.word[i] = 0;
      else if (low + 32 > u) w.word[i] &= (uint32_t{1} << (u - low)) - 1;
    }
    quadrant = (quadrant + 1) & 3;
  }
  int top = u - 1;
  while (top >= 0 && BitOf(w, top) == 0) --top;
  if (top < 0) {  // x a multiple of pi/2 to 256 bits: no double is
    y = {0, 0};
    return quadrant;
  }
  double hi = std::ldexp(static_cast<double>(BitsDown(w, top, 53)), top - 52 - u);
  double lo = std::ldexp(static_cast<double>(BitsDown(w, top - 53, 53)), top - 105 - u);
  y = Multiply(QuickTwoSum(hi, lo), HalfPiPair);
  if (negative) y = Negate(y);
  return quadrant;
}

}  // namespace

DoubleDouble PairSubtract(DoubleDouble a, DoubleDouble b) { return Add(a, Negate(b)); }

DoubleDouble PairDivide(DoubleDouble a, DoubleDouble b) {
  double q1 = a.hi / b.hi;
  DoubleDouble r = PairSubtract(a, MultiplyByDouble(b, q1));
  double q2 = r.hi / b.hi;
  r = PairSubtract(r, MultiplyByDouble(b, q2));
  double q3 = r.hi / b.hi;
  return Add(QuickTwoSum(q1, q2), DoubleDouble{q3, 0});
}

void ExactSineCosine(double x, DoubleDouble& sine, DoubleDouble& cosine) {
  double magnitude = std::fabs(x);
  DoubleDouble y = {magnitude, 0};
  int quadrant = 0;
  if (magnitude > 0x1.9p-1) quadrant = ReduceQuadrant(magnitude, y);  // 0.78125, below pi/4
  DoubleDouble square = Multiply(y, y);
  DoubleDouble s = SineSeries[std::size(SineSeries) - 1];
  DoubleDouble c = CosineSeries[std::size(CosineSeries) - 1];
  for (int n = static_cast<int>(std::size(SineSeries)) - 2; n >= 0; --n) {
    s = Add(SineSeries[n], Multiply(square, s));
    c = Add(CosineSeries[n], Multiply(square, c));
  }
  s = Multiply(y, s);
  switch (quadrant) {
    case 0: sine = s; cosine = c; break;
    case 1: sine = c; cosine = Negate(s); break;
    case 2: sine = Negate(s); cosine = Negate(c); break;
    default: sine = Negate(c); cosine = s; break;
  }
  if (x < 0) sine = Negate(sine);
}

DoubleDouble ExactArcTangent(double x) {
  double magnitude = std::fabs(x);
  // Beyond 2^900 the split of 1/x would overflow; there atan x is pi/2 to far more than the
  // pair's bits. No Real48 argument comes near it, but the function should hold for any x.
  if (!(magnitude <= 0x1p900)) return x < 0 ? Negate(HalfPiPair) : HalfPiPair;
  bool inverted = magnitude > 1;  // atan x = pi/2 - atan(1/x)
  DoubleDouble z = inverted ? DivideByDouble(One, magnitude) : DoubleDouble{magnitude, 0};
  // atan z = atan c + atan w, w = (z - c) / (1 + z c), with c the nearest eighth: |w| <= 1/16.
  int k = static_cast<int>(z.hi * 8 + 0.5);
  double c = k / 8.0;
  DoubleDouble w = PairDivide(Add(z, DoubleDouble{-c, 0}), Add(One, MultiplyByDouble(z, c)));
  DoubleDouble square = Multiply(w, w);
  DoubleDouble sum = ArcTangentSeries[std::size(ArcTangentSeries) - 1];
  for (int n = static_cast<int>(std::size(ArcTangentSeries)) - 2; n >= 0; --n)
    sum = Add(ArcTangentSeries[n], Multiply(square, sum));
  DoubleDouble angle = Add(ArcTangentOfEighths[k], Multiply(w, sum));
  if (inverted) angle = PairSubtract(HalfPiPair, angle);
  return x < 0 ? Negate(angle) : angle;
}

double PairToReal48(DoubleDouble v) {
  DoubleDouble n = QuickTwoSum(v.hi, v.lo);  // n.hi is hi + lo rounded to double
  // On a midpoint of two Real48s the rest decides.
  double rounded = 0;
  return real48::Round(real48::TowardError(n.hi, n.lo), rounded) ? rounded : n.hi;
}
