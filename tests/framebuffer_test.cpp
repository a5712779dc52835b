// Lines, bars and frames drawn straight into the framebuffer.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <random>
#include <vector>

#include "platform/graphics.h"

namespace {

void ResetScreen() {
  ClearDevice();
  SetColor(White);
  SetLineStyle(SolidLn, 0, NormWidth);
}

std::vector<uint8_t> Snapshot() {
  const uint8_t* frame = FrameBuffer();
  return std::vector<uint8_t>(frame, frame + ScreenWidth * ScreenHeight);
}

// Every pixel of the line from (x1, y1) to (x2, y2), stepping along the longer axis and
// rounding the other coordinate to the nearest pixel, kept when on the screen.
std::vector<uint8_t> ReferenceLine(int64_t x1, int64_t y1, int64_t x2, int64_t y2) {
  std::vector<uint8_t> frame(ScreenWidth * ScreenHeight, 0);
  int64_t dx = x2 - x1, dy = y2 - y1;
  int64_t major = std::max(std::llabs(dx), std::llabs(dy));
  for (int64_t i = 0; i <= major && major > 0; ++i) {
    int64_t x, y;
    if (std::llabs(dx) >= std::llabs(dy)) {
      x = x1 + (dx < 0 ? -i : i);
      y = y1 + (dy < 0 ? -1 : 1) * ((2 * i * std::llabs(dy) + major) / (2 * major));
    } else {
      y = y1 + (dy < 0 ? -i : i);
      x = x1 + (dx < 0 ? -1 : 1) * ((2 * i * std::llabs(dx) + major) / (2 * major));
    }
    if (x >= 0 && x < ScreenWidth && y >= 0 && y < ScreenHeight) frame[y * ScreenWidth + x] = White;
  }
  if (major == 0 && x1 >= 0 && x1 < ScreenWidth && y1 >= 0 && y1 < ScreenHeight) frame[y1 * ScreenWidth + x1] = White;
  return frame;
}

// Bar as the fill rule states it, pixel by pixel: the pattern is anchored to the screen, a set
// bit takes the fill colour and a clear one colour 0, and only the screen's pixels are kept.
void ReferenceBar(std::vector<uint8_t>& frame, int x1, int y1, int x2, int y2, const uint8_t rows[8], uint8_t colour) {
  for (int y = std::min(y1, y2); y <= std::max(y1, y2); ++y)
    for (int x = std::min(x1, x2); x <= std::max(x1, x2); ++x)
      if (x >= 0 && x < ScreenWidth && y >= 0 && y < ScreenHeight)
        frame[y * ScreenWidth + x] = ((rows[y & 7] >> (7 - (x & 7))) & 1) ? colour : 0;
}

}  // namespace

TEST(Line, BothEndPointsDrawn) {
  ResetScreen();
  Line(10, 20, 30, 25);
  EXPECT_EQ(GetPixel(10, 20), White);
  EXPECT_EQ(GetPixel(30, 25), White);
  Line(50, 50, 50, 50);
  EXPECT_EQ(GetPixel(50, 50), White);
}

TEST(Line, ClippedLinesMatchTheUnclippedPixels) {
  std::mt19937 random(7);
  // Long lines mostly crossing the edges; lines on and around the screen, ends at its edges;
  // short strokes such as text draws.
  const struct { int lo, hi, length; } ranges[] = {{-3000, 3000, 6000}, {-20, 660, 700}, {-5, 644, 12}};
  for (const auto& range : ranges) {
    std::uniform_int_distribution<int> coord(range.lo, range.hi), delta(-range.length, range.length);
    for (int n = 0; n < 300; ++n) {
      int x1 = coord(random), y1 = coord(random);
      int x2 = x1 + delta(random), y2 = y1 + delta(random);
      ResetScreen();
      Line(x1, y1, x2, y2);
      ASSERT_EQ(Snapshot(), ReferenceLine(x1, y1, x2, y2)) << x1 << "," << y1 << " " << x2 << "," << y2;
    }
  }
}

TEST(Line, FarOffCoordinatesAreClipped) {
  ResetScreen();
  Line(100, 100, 100, 2147483646);
  for (int y = 100; y < ScreenHeight; ++y) EXPECT_EQ(GetPixel(100, y), White);
  EXPECT_EQ(GetPixel(100, 99), Black);
  ResetScreen();
  Line(-2147483646, -2147483646, 2147483646, 2147483646);
  for (int i = 0; i < ScreenHeight; ++i) EXPECT_EQ(GetPixel(i, i), White) << i;
  ResetScreen();
  Line(200, -2147483646, 210, 2147483646);  // nearly vertical, crossing the whole screen
  int lit = 0;
  for (int y = 0; y < ScreenHeight; ++y) lit += GetPixel(200, y) == White || GetPixel(205, y) == White;
  EXPECT_GT(lit, 0);
}

TEST(Line, ThickLinesAreOffsetAcrossTheirMainDirection) {
  ResetScreen();
  SetLineStyle(SolidLn, 0, ThickWidth);
  Line(100, 100, 200, 110);  // mostly horizontal: copies above and below
  for (int d = -1; d <= 1; ++d) EXPECT_EQ(GetPixel(100, 100 + d), White);
  EXPECT_EQ(GetPixel(99, 100), Black);
  ResetScreen();
  SetLineStyle(SolidLn, 0, ThickWidth);
  Line(300, 100, 305, 200);  // mostly vertical: copies left and right
  for (int d = -1; d <= 1; ++d) EXPECT_EQ(GetPixel(300 + d, 100), White);
  EXPECT_EQ(GetPixel(300, 99), Black);
}

TEST(Bar, PatternsAreAnchoredToTheScreen) {
  struct Case { int pattern; uint8_t rows[8]; };
  const Case cases[] = {
      {SolidFill, {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}},
      {LineFill, {0xFF, 0xFF, 0x00, 0x00, 0xFF, 0xFF, 0x00, 0x00}},
      {SlashFill, {0xE0, 0xC1, 0x83, 0x07, 0x0E, 0x1C, 0x38, 0x70}},
      {BkSlashFill, {0xF0, 0x78, 0x3C, 0x1E, 0x0F, 0x87, 0xC3, 0xE1}},
  };
  for (const Case& c : cases) {
    ResetScreen();
    SetFillStyle(SolidFill, Yellow);
    Bar(0, 0, 639, 479);
    SetFillStyle(c.pattern, DarkGray);
    Bar(13, 21, 40, 50);  // corners included
    for (int y = 21; y <= 50; ++y)
      for (int x = 13; x <= 40; ++x)
        ASSERT_EQ(GetPixel(x, y), ((c.rows[y % 8] >> (7 - x % 8)) & 1) ? DarkGray : Black) << x << "," << y;
    EXPECT_EQ(GetPixel(12, 30), Yellow);
    EXPECT_EQ(GetPixel(41, 30), Yellow);
    EXPECT_EQ(GetPixel(20, 51), Yellow);
  }
}

TEST(Bar, CornersInAnyOrderAndOffScreenAreClipped) {
  ResetScreen();
  SetFillStyle(SolidFill, Red);
  Bar(630, 470, 700, 900);
  EXPECT_EQ(GetPixel(639, 479), Red);
  EXPECT_EQ(GetPixel(629, 479), Black);
  Bar(20, 20, 10, 10);
  EXPECT_EQ(GetPixel(10, 10), Red);
  EXPECT_EQ(GetPixel(20, 20), Red);
}

TEST(Bar, FillsMatchThePerPixelReference) {
  // The patterns by number, as SetFillStyle takes them; numbers it does not know fill solid.
  const uint8_t solid[8] = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
  const uint8_t rows[6][8] = {
      {0, 0, 0, 0, 0, 0, 0, 0},
      {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF},
      {0xFF, 0xFF, 0x00, 0x00, 0xFF, 0xFF, 0x00, 0x00},
      {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF},
      {0xE0, 0xC1, 0x83, 0x07, 0x0E, 0x1C, 0x38, 0x70},
      {0xF0, 0x78, 0x3C, 0x1E, 0x0F, 0x87, 0xC3, 0xE1},
  };
  std::mt19937 random(11);
  // Each bar lands on what the ones before left, so a stray or missing pixel shows on any
  // background; the rectangles run from single pixels to past every edge.
  std::uniform_int_distribution<int> pattern(-1, 7), colour(0, 15), x(-40, 680), y(-40, 520), size(0, 30);
  ResetScreen();
  std::vector<uint8_t> reference = Snapshot();
  for (int n = 0; n < 3000; ++n) {
    int p = pattern(random), c = colour(random);
    int x1 = x(random), y1 = y(random);
    bool small = n % 2 == 0;
    int x2 = small ? x1 + size(random) - 15 : x(random), y2 = small ? y1 + size(random) - 15 : y(random);
    SetFillStyle(p, c);
    Bar(x1, y1, x2, y2);
    ReferenceBar(reference, x1, y1, x2, y2, p >= 0 && p <= 5 ? rows[p] : solid, static_cast<uint8_t>(c));
    ASSERT_EQ(Snapshot(), reference) << "pattern " << p << " colour " << c << ": " << x1 << "," << y1 << " " << x2 << "," << y2;
  }
  SetFillStyle(SolidFill, Red);  // far off corners are clipped as well
  Bar(-2147483647, 100, 2147483647, 101);
  ReferenceBar(reference, -1000, 100, 1000, 101, solid, Red);
  EXPECT_EQ(Snapshot(), reference);
}

TEST(Bar3D, FillThenOutlineInTheCurrentColourAndWidth) {
  ResetScreen();
  SetFillStyle(SolidFill, Yellow);
  Bar(0, 0, 639, 479);
  SetColor(White);
  SetFillStyle(SolidFill, Black);
  SetLineStyle(SolidLn, 0, ThickWidth);
  Bar3D(100, 100, 200, 150, 0, true);
  EXPECT_EQ(GetPixel(150, 125), Black);
  for (int d = -1; d <= 1; ++d) {
    EXPECT_EQ(GetPixel(150, 100 + d), White);
    EXPECT_EQ(GetPixel(150, 150 + d), White);
    EXPECT_EQ(GetPixel(100 + d, 125), White);
    EXPECT_EQ(GetPixel(200 + d, 125), White);
  }
  EXPECT_EQ(GetPixel(150, 97), Yellow);
}

TEST(BkColor, ChangesOnlyWhatColourZeroShows) {
  ResetScreen();
  PutPixel(5, 5, Red);
  SetBkColor(LightGray);
  EXPECT_EQ(CurrentBkColor(), LightGray);
  EXPECT_EQ(GetPixel(0, 0), Black);
  EXPECT_EQ(GetPixel(5, 5), Red);
  SetBkColor(Black);
}
