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
