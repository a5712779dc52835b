// The Real48 format: its bytes, exact decoding, rounding and the range rule.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstring>
#include <limits>
#include <random>

#include "expr/real48.h"
#include "expr/tokens.h"
#include "tests/expr_helpers.h"

namespace {

std::string Hex(const Real48& r) {
  char text[24];
  std::snprintf(text, sizeof text, "%02X %02X %02X %02X %02X %02X", r.Bytes[0], r.Bytes[1], r.Bytes[2],
                r.Bytes[3], r.Bytes[4], r.Bytes[5]);
  return text;
}

std::string Encoded(double value) {
  Real48 r{};
  if (!DoubleToReal48(value, r)) return "refused";
  return Hex(r);
}

const double MaxReal48 = std::ldexp(2.0 - std::ldexp(1.0, -39), 126);  // just under 2^127
const double MinReal48 = std::ldexp(1.0, -128);

// Exact integers wide enough for a product of two significands or a sum some 2^60 apart.
__extension__ typedef unsigned __int128 Wide;
__extension__ typedef __int128 SignedWide;

int BitLength(Wide v) {
  int n = 0;
  for (; v != 0; v >>= 1) ++n;
  return n;
}

// The Real48 nearest to num / den * 2^scale (num, den > 0), ties to even, in exact integers:
// the quotient scaled to 40 bits and its remainder.
double NearestReal48(bool negative, Wide num, Wide den, int scale) {
  int k = 40 - (BitLength(num) - BitLength(den));  // num * 2^k / den in [2^39, 2^41)
  Wide q = 0, r = 0, d = 0;
  for (int pass = 0; pass < 2; ++pass, --k) {
    Wide n = k >= 0 ? num << k : num;
    d = k >= 0 ? den : den << -k;
    q = n / d;
    r = n % d;
    if (q < Wide{1} << 40) break;
  }
  if (2 * r > d || (2 * r == d && (q & 1) != 0)) ++q;
  double magnitude = std::ldexp(static_cast<double>(q), scale - k);
  return negative ? -magnitude : magnitude;
}

}  // namespace

TEST(Real48, BytesOfTheFormatsExamplesAndConstants) {
  struct Case { double value; const char* bytes; };
  const Case cases[] = {
      {0, "00 00 00 00 00 00"},      {0.5, "80 00 00 00 00 00"},  {1, "81 00 00 00 00 00"},
      {-0.25, "7F 00 00 00 00 80"},  {10, "84 00 00 00 00 20"},   {-10, "84 00 00 00 00 A0"},
      {16, "85 00 00 00 00 00"},     {100, "87 00 00 00 00 48"},
      {3.14159265358, "82 1F A2 DA 0F 49"},   // PiValue
      {-3.14159265358, "82 1F A2 DA 0F C9"},  // the negated PI
      {1.570796327, "81 92 A2 DA 0F 49"},     // HalfPiTyped
      {M_PI / 2, "81 21 A2 DA 0F 49"},        // pi/2 nearest
      {3.141592654, "82 92 A2 DA 0F 49"},     // PiTyped
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Encoded(c.value), c.bytes) << c.value;
    Real48 r{};
    ASSERT_TRUE(DoubleToReal48(c.value, r));
    EXPECT_NEAR(Real48ToDouble(r), c.value, std::fabs(c.value) * 1e-12) << c.value;
  }
  EXPECT_EQ(Hex(PiValue), "82 1F A2 DA 0F 49");
}

TEST(Real48, ExponentZeroIsZeroWhateverTheOtherBytes) {
  EXPECT_EQ(Real48ToDouble(Bytes48(0, 0xFF, 0x12, 0x34, 0x56, 0xFF)), 0.0);
  EXPECT_FALSE(std::signbit(Real48ToDouble(Bytes48(0, 0, 0, 0, 0, 0x80))));
  EXPECT_EQ(Encoded(-0.0), "00 00 00 00 00 00");
}

TEST(Real48, EveryRealRoundTripsExactly) {
  std::mt19937_64 random(48);
  for (int i = 0; i < 200000; ++i) {
    uint64_t bits = random();
    Real48 r{};
    for (int b = 0; b < 6; ++b) r.Bytes[b] = static_cast<uint8_t>(bits >> (8 * b));
    if (r.Bytes[0] == 0) continue;
    Real48 back{};
    ASSERT_TRUE(DoubleToReal48(Real48ToDouble(r), back)) << Hex(r);
    ASSERT_EQ(Hex(back), Hex(r));
  }
  for (double v : {MaxReal48, -MaxReal48, MinReal48, -MinReal48}) {
    Real48 r{};
    ASSERT_TRUE(DoubleToReal48(v, r)) << v;
    EXPECT_EQ(Real48ToDouble(r), v);
  }
}

TEST(Real48, RoundsToNearestWithTiesToEven) {
  const double ulp = std::ldexp(1.0, -39);  // of values in [1, 2)
  struct Case { double value; double expected; };
  const Case cases[] = {
      {1 + ulp * 0.25, 1},             {1 + ulp * 0.75, 1 + ulp},
      {1 + ulp * 0.5, 1},              {1 + ulp * 1.5, 1 + 2 * ulp},  // ties go to the even fraction
      {-(1 + ulp * 0.5), -1},          {-(1 + ulp * 1.5), -(1 + 2 * ulp)},
      {2 - ulp * 0.5, 2},              // rounds up into the next power of two
  };
  for (const Case& c : cases) {
    Real48 r{};
    ASSERT_TRUE(DoubleToReal48(c.value, r));
    EXPECT_EQ(Real48ToDouble(r), c.expected) << c.value;
  }
  EXPECT_EQ(Encoded(0.1), "7D CD CC CC CC 4C");  // 0.6 * 2^39 = ...332.8 rounds up
}

TEST(Real48, RangeRuleRefusesTooLargeAndFlushesTooSmall) {
  const double inf = std::numeric_limits<double>::infinity();
  struct Case { double value; const char* bytes; };
  const Case cases[] = {
      {MaxReal48, "FF FF FF FF FF 7F"},
      {-MaxReal48, "FF FF FF FF FF FF"},
      {std::nextafter(MaxReal48, inf), "refused"},  // beyond the largest, though it would round to it
      {std::ldexp(1.0, 127), "refused"},
      {1e300, "refused"},
      {inf, "refused"},
      {-inf, "refused"},
      {std::nan(""), "refused"},
      {MinReal48, "01 00 00 00 00 00"},
      {-MinReal48, "01 00 00 00 00 80"},
      {std::nextafter(MinReal48, 0.0), "00 00 00 00 00 00"},  // under the smallest: 0, not rounded up
      {-std::nextafter(MinReal48, 0.0), "00 00 00 00 00 00"},
      {1e-300, "00 00 00 00 00 00"},
      {std::numeric_limits<double>::denorm_min(), "00 00 00 00 00 00"},
  };
  for (const Case& c : cases) EXPECT_EQ(Encoded(c.value), c.bytes) << c.value;
  EXPECT_NEAR(MaxReal48, 1.7014118e38, 1e31);
  EXPECT_NEAR(MinReal48, 2.9387359e-39, 1e-45);
}

TEST(Real48, RefusedValueLeavesTheTargetUntouched) {
  Real48 r = Bytes48(1, 2, 3, 4, 5, 6);
  EXPECT_FALSE(DoubleToReal48(1e39, r));
  EXPECT_EQ(Hex(r), "01 02 03 04 05 06");
}

// The evaluator's rounding on doubles must give exactly what Encode and then Decode give.
TEST(Real48, RoundOnTheDoubleAgreesWithEncodeAndDecode) {
  auto expectSame = [](double v) {
    Real48 r{};
    bool encoded = DoubleToReal48(v, r);
    double rounded = 12345;  // untouched when refused
    bool inRange = real48::Round(v, rounded);
    ASSERT_EQ(inRange, encoded) << v;
    if (!encoded) {
      EXPECT_EQ(rounded, 12345) << v;
      return;
    }
    double decoded = Real48ToDouble(r);
    ASSERT_EQ(std::memcmp(&rounded, &decoded, sizeof rounded), 0) << v << ": " << rounded << " vs " << decoded;
    // And what Round gives is written back as the bytes Encode gave.
    uint8_t e = 0xEE;
    uint64_t field = 0xEE;
    real48::EncodeExact(rounded, e, field);
    EXPECT_EQ(Hex(real48::Pack(e, field)), Hex(r)) << v;
  };
  const double inf = std::numeric_limits<double>::infinity();
  for (double v : {0.0, -0.0, 1.0, -1.0, 0.1, MaxReal48, -MaxReal48, MinReal48, -MinReal48,
                   std::nextafter(MaxReal48, inf), std::nextafter(-MaxReal48, -inf), std::nextafter(MinReal48, 0.0),
                   std::ldexp(1.0, 127), std::ldexp(1.0, -129), inf, -inf, std::nan(""), -std::nan(""),
                   std::numeric_limits<double>::denorm_min(), std::numeric_limits<double>::max(),
                   std::numeric_limits<double>::min()})
    expectSame(v);
  std::mt19937_64 random(39);
  for (int i = 0; i < 300000; ++i) {
    uint64_t bits = random();
    // Any double; one whose exponent is in or near the Real48 range; and the exact ties and
    // their neighbours (dropped bits 0x1000, 0x0FFF, 0x1001) of such a value.
    expectSame(std::bit_cast<double>(bits));
    uint64_t exponent = 0x37C + (bits >> 11) % (0x47E - 0x37C + 2);
    uint64_t near = (bits & 0x800FFFFFFFFFFFFFu) | exponent << 52;
    expectSame(std::bit_cast<double>(near));
    for (uint64_t dropped : {0x1000u, 0x0FFFu, 0x1001u, 0x1FFFu, 0u})
      expectSame(std::bit_cast<double>((near & ~uint64_t{0x1FFF}) | dropped));
  }
}

// One operation of the 6-byte arithmetic gives the Real48 nearest its exact result. The
// double result rounded again would differ exactly when the double lands halfway between two
// Real48s while the exact value lies a little to one side: the side decides. When the half
// is exact, the tie goes to even.
TEST(Real48, OperationsRoundTheExactResultOnce) {
  enum Op { Sum, Difference, Product, Quotient };
  struct Case { Op op; double a, b, nearest; };
  const double step = 0x1p-39;  // a Real48 step in 1..2
  const Case cases[] = {
      // The double sum is 1 + step/2; the exact sum lies above it, or below, or on it.
      {Sum, 1, 0x1p-40 + 0x1p-60, 1 + step},
      {Sum, 1 + step, 0x1p-40 - 0x1p-60, 1 + step},
      {Sum, 1, 0x1p-40, 1},
      {Sum, 1 + step, 0x1p-40, 1 + 2 * step},
      {Difference, -1, 0x1p-40 + 0x1p-60, -1 - step},
      {Difference, 1 + step, -0x1p-40 + 0x1p-60, 1 + step},
      // Products and quotients of 40-bit significands whose double result is a midpoint.
      {Product, 0x1.7bff48a654p+0, 0x1.e2f8824b3ep+0, 0x1.6673c3bf6ep+1},   // exact below
      {Product, 0x1.34f628049ap+0, 0x1.b7ab0f991ap+0, 0x1.095048efeap+1},   // exact above
      {Product, -0x1.7bff48a654p+0, 0x1.e2f8824b3ep+0, -0x1.6673c3bf6ep+1},
      {Product, 1 + step, 1.5, 1.5 + 2 * step},                             // exact tie, to even
      {Product, 0x1.fff0d88ffcp+2, 0x1.199999999ap+0, 0x1.199143e8cap+3},  // 7.999075070008985 * 1.1
      {Quotient, 0x1.512a79e7e2p+0, 0x1.aa6a1732p+0, 0x1.94d6a4cf6ep-1},    // exact above
      {Quotient, 0x1.0ebf6391f6p+0, 0x1.f418c5c4d8p+0, 0x1.153120f842p-1},  // exact below
      {Quotient, 0x1.0ebf6391f6p+0, -0x1.f418c5c4d8p+0, -0x1.153120f842p-1},
  };
  for (const Case& c : cases) {
    double a = RoundToReal48(c.a), b = RoundToReal48(c.b), nearest = RoundToReal48(c.nearest);
    double got = c.op == Sum          ? Real48Sum(a, b)
                 : c.op == Difference ? Real48Difference(a, b)
                 : c.op == Product    ? Real48Product(a, b)
                                      : Real48Quotient(a, b);
    EXPECT_EQ(Encoded(got), Encoded(nearest)) << c.op << ": " << c.a << ", " << c.b;
  }
}

// The same against exact integer arithmetic, for operands of any sign and magnitudes some
// 2^40 apart either way.
TEST(Real48, OperationsMatchTheExactResultRoundedOnce) {
  std::mt19937_64 random(48);
  auto operand = [&](uint64_t& significand, int& exponent, bool& negative) {
    uint64_t bits = random();
    significand = (bits & ((uint64_t{1} << 39) - 1)) | uint64_t{1} << 39;
    exponent = -60 + static_cast<int>((bits >> 40) % 41);
    negative = (bits >> 63) != 0;
    double v = std::ldexp(static_cast<double>(significand), exponent);
    return negative ? -v : v;
  };
  for (int i = 0; i < 200000; ++i) {
    uint64_t ma = 0, mb = 0;
    int ea = 0, eb = 0;
    bool na = false, nb = false;
    double a = operand(ma, ea, na), b = operand(mb, eb, nb);
    ASSERT_EQ(RoundToReal48(a), a);
    auto check = [&](double got, double exact, const char* op) {
      if (got != exact) ADD_FAILURE() << a << op << b << ": " << Encoded(got) << ", not " << Encoded(exact);
    };
    check(Real48Product(a, b), NearestReal48(na != nb, Wide{ma} * mb, 1, ea + eb), " * ");
    check(Real48Quotient(a, b), NearestReal48(na != nb, ma, mb, ea - eb), " / ");
    // The sum on the finer of the two exponents.
    int low = std::min(ea, eb);
    SignedWide sum = (na ? -1 : 1) * static_cast<SignedWide>(Wide{ma} << (ea - low)) +
                     (nb ? -1 : 1) * static_cast<SignedWide>(Wide{mb} << (eb - low));
    double exact = sum == 0 ? 0 : NearestReal48(sum < 0, static_cast<Wide>(sum < 0 ? -sum : sum), 1, low);
    check(Real48Sum(a, b), exact, " + ");
    check(Real48Difference(a, -b), exact, " - -");
  }
}
