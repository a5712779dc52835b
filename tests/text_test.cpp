// Text drawn into the framebuffer: the 8 x 8 font, the stroked fonts, their sizes in the places
// the screen gives them, justification, and text at the edges of what can be passed.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <climits>
#include <cmath>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "commands/commands.h"
#include "platform/graphics.h"
#include "screen/screen.h"
#include "tests/harness.h"

namespace {

void ResetText() {
  ClearDevice();
  SetColor(White);
  SetLineStyle(SolidLn, 0, NormWidth);
  SetTextJustify(LeftText, TopText);
  SetTextStyle(DefaultFont, HorizDir, 1);
}

// The smallest rectangle holding every pixel of the given colour (any non-zero one for -1).
struct Box {
  int x1 = INT_MAX, y1 = INT_MAX, x2 = INT_MIN, y2 = INT_MIN;
  bool Empty() const { return x1 > x2; }
  bool Inside(int left, int top, int right, int bottom) const {
    return !Empty() && x1 >= left && y1 >= top && x2 <= right && y2 <= bottom;
  }
};
std::ostream& operator<<(std::ostream& out, const Box& b) {
  return out << "(" << b.x1 << "," << b.y1 << ")-(" << b.x2 << "," << b.y2 << ")";
}

Box InkBox(int colour = -1) {
  Box box;
  for (int y = 0; y < ScreenHeight; ++y)
    for (int x = 0; x < ScreenWidth; ++x) {
      int c = GetPixel(x, y);
      if (colour < 0 ? c == 0 : c != colour) continue;
      box.x1 = std::min(box.x1, x), box.y1 = std::min(box.y1, y);
      box.x2 = std::max(box.x2, x), box.y2 = std::max(box.y2, y);
    }
  return box;
}

int CountColour(int colour) {
  int n = 0;
  for (int y = 0; y < ScreenHeight; ++y)
    for (int x = 0; x < ScreenWidth; ++x) n += GetPixel(x, y) == colour;
  return n;
}

// Draws text alone on a cleared screen and returns where its ink went.
Box DrawAlone(int font, int size, int width, int x, int y, std::string_view text) {
  ResetText();
  SetLineStyle(SolidLn, 0, width);
  SetTextStyle(font, HorizDir, size);
  OutTextXY(x, y, text);
  return InkBox();
}

// Whether (x, y) lies inside the slanted box whose top edge runs from (topLeft, top) to
// (topRight, top) and bottom edge from (bottomLeft, bottom) to (bottomRight, bottom), clear of
// its thick lines by one pixel.
bool InSlantedBox(int x, int y, int topLeft, int topRight, int top, int bottomLeft, int bottomRight, int bottom) {
  double t = double(y - top) / (bottom - top);
  double left = topLeft + t * (bottomLeft - topLeft), right = topRight + t * (bottomRight - topRight);
  return y > top + 1 && y < bottom - 1 && x > left + 1.5 && x < right - 1.5;
}

const int kWidths[] = {NormWidth, ThickWidth};

}  // namespace

TEST(TextPlaces, StrokedTextsStayInsideTheRectanglesTheScreenGivesThem) {
  struct Case {
    int font, size, x, y;
    const char* text;
    int left, top, right, bottom;  // inside the frames' thick lines
  };
  const Case cases[] = {
      {SansSerifFont, 1, 8, 385, "f(x)=", 5, 384, 55, 408},                 // prompt label
      {SansSerifFont, 2, 410, 23, "COMMANDS...", 402, 22, 623, 46},         // title box (400,20)-(625,48)
      {SansSerifFont, 2, 360, 223, "CURRENT EQUATIONS...", 352, 222, 623, 246},  // (350,220)-(625,248)
      {SansSerifFont, 5, 115, 0, "VEXAPLOT", 104, 0, 309, 46},              // right of the logo, above the frame
      {SansSerifFont, 5, 310, 0, "v2.0", 310, 0, 398, 46},                  // left of the COMMANDS box
  };
  for (const Case& c : cases)
    for (int width : kWidths) {
      Box box = DrawAlone(c.font, c.size, width, c.x, c.y, c.text);
      EXPECT_TRUE(box.Inside(c.left, c.top, c.right, c.bottom)) << c.text << " width " << width << ": " << box;
    }
}

TEST(TextPlaces, BannerWordsStandSideBySideWithAGap) {
  for (int width : kWidths) {
    Box name = DrawAlone(SansSerifFont, 5, width, 115, 0, "VEXAPLOT");
    Box version = DrawAlone(SansSerifFont, 5, width, 310, 0, "v2.0");
    EXPECT_LT(name.x2 + 4, version.x1) << name << " " << version;
    EXPECT_LT(version.y2, 47);  // the graph frame's thick top line
  }
}

TEST(TextPlaces, EachEquationLineCharacterFitsItsTwelvePixelCell) {
  // Backspace clears Bar(x, 385, x + 11, 408): everything typed must lie inside it.
  for (int code = 1; code < 256; ++code) {
    char c = static_cast<char>(code);
    if (!IsEquationChar(c) && !IsCommandLetter(c)) continue;
    for (int width : kWidths) {
      Box box = DrawAlone(SansSerifFont, 1, width, 103, 385, std::string_view(&c, 1));
      EXPECT_TRUE(box.Inside(103, 385, 114, 408)) << "'" << c << "' width " << width << ": " << box;
    }
  }
}

TEST(TextPlaces, TheCursorSitsUnderTheCharactersAndItsErasingSparesThem) {
  for (int width : kWidths) {
    Box cursor = DrawAlone(SansSerifFont, 1, width, 103, 388, "_");
    EXPECT_TRUE(cursor.Inside(103, 385, 114, 408)) << "width " << width << ": " << cursor;
    EXPECT_GE(cursor.x2 - cursor.x1, 6) << "a cursor as wide as most characters";
    for (int code = 1; code < 256; ++code) {
      char c = static_cast<char>(code);
      if (!IsEquationChar(c) && !IsCommandLetter(c)) continue;
      // Typing draws the character, then erases the cursor in Black at the same column.
      Box glyph = DrawAlone(SansSerifFont, 1, width, 103, 385, std::string_view(&c, 1));
      int before = CountColour(White);
      SetColor(Black);
      OutTextXY(103, 388, "_");
      EXPECT_EQ(CountColour(White), before) << "'" << c << "' width " << width;
      EXPECT_LT(glyph.y2, cursor.y1) << "'" << c << "' width " << width;
    }
  }
}

TEST(TextPlaces, InequalityLabelIsNarrowWithItsBarUnderTheSign) {
  for (const char* label : {"y>f(x)=", "y<f(x)="}) {
    ResetText();
    SetTextStyle(SansSerifFont, HorizDir, 1);
    SetUserCharSize(5, 13, 1, 2);
    OutTextXY(8, 385, label);
    Box whole = InkBox();
    EXPECT_TRUE(whole.Inside(5, 384, 54, 403)) << label << ": " << whole;
    // The sign alone, where the label puts it.
    int signX = 8 + TextWidth("y");
    ResetText();
    SetTextStyle(SansSerifFont, HorizDir, 1);
    SetUserCharSize(5, 13, 1, 2);
    OutTextXY(signX, 385, std::string_view(label + 1, 1));
    Box sign = InkBox();
    // The bar Line(14, 404, 20, 404) lies under the sign: below it, and across most of it.
    EXPECT_LT(sign.y2, 404) << label << ": " << sign;
    EXPECT_GE(sign.y2, 394) << "the sign reaches down towards its bar: " << sign;
    int overlap = std::min(sign.x2, 20) - std::max(sign.x1, 14) + 1;
    EXPECT_GE(overlap, (sign.x2 - sign.x1 + 1) * 2 / 3) << label << ": " << sign;
  }
}

TEST(TextPlaces, LogoLettersStayInsideTheSlantedBox) {
  // DrawLogo(x, y): lines (x+12,y+3)-(x+103,y+3), (x+3,y+42)-(x+90,y+42); copies at x+18..x+28, the last at x+31.
  for (int width : kWidths)
    for (int d : {18, 20, 22, 24, 26, 28, 31}) {
      DrawAlone(TriplexFont, 4, width, d, 5, "XAQ");
      for (int y = 0; y < 60; ++y)
        for (int x = 0; x < 120; ++x)
          if (GetPixel(x, y) != 0) {
            ASSERT_TRUE(InSlantedBox(x, y, 12, 103, 3, 3, 90, 42)) << d << ": " << x << "," << y;
          }
    }
}

TEST(TextPlaces, TitleMarkCopiesAreErasedByTheirBandAndTheLastOnesFitTheBox) {
  // Scene 1: copies at x = 40, 55, ..., 265 growing from size 1 to 6, each erased by
  // Bar(0, 10, 350, 65) before the next; then size 6 at x = 265..276 inside the box
  // (260,2..5)-(390,2..5) to (245,72..75)-(375,72..75).
  int size = 1;
  for (int x = 40; x < 265; x += 15) {
    if (x == 70 || x == 115 || x == 145 || x == 190 || x == 220) ++size;
    Box box = DrawAlone(TriplexFont, size, NormWidth, x, 10, "XAQ");
    EXPECT_TRUE(box.Inside(0, 10, 350, 65)) << "size " << size << " at " << x << ": " << box;
  }
  EXPECT_EQ(size, 6);  // the copy at 265 stays; the box is drawn around it
  for (int x = 265; x <= 276; ++x) {
    DrawAlone(TriplexFont, 6, NormWidth, x, 10, "XAQ");
    for (int y = 0; y < 90; ++y)
      for (int px = 230; px < 400; ++px)
        if (GetPixel(px, y) != 0) {
          ASSERT_TRUE(InSlantedBox(px, y, 260, 390, 6, 245, 375, 71)) << x << ": " << px << "," << y;
        }
  }
}

TEST(TextPlaces, TitleNameAndVersionCentredOnTheScreenWithoutOverlap) {
  ResetText();
  SetTextJustify(CenterText, TopText);
  SetTextStyle(TriplexFont, HorizDir, 1);
  OutTextXY(320, 120, "presents");
  Box presents = InkBox();
  for (int width : kWidths) {
    ResetText();
    SetLineStyle(SolidLn, 0, width);
    SetTextJustify(CenterText, TopText);
    SetTextStyle(SansSerifFont, HorizDir, 12);
    OutTextXY(320, 150, "VEXAPLOT");
    Box name = InkBox();
    ResetText();
    SetLineStyle(SolidLn, 0, width);
    SetTextJustify(CenterText, TopText);
    SetTextStyle(SansSerifFont, HorizDir, 12);
    OutTextXY(320, 265, "v2.0");
    Box version = InkBox();
    EXPECT_TRUE(name.Inside(0, presents.y2 + 4, 639, version.y1 - 4)) << name;
    EXPECT_GT(name.x2 - name.x1, 300) << "the title's big name";
    EXPECT_LE(std::abs((name.x1 + name.x2) - 640), 4) << name;
    // Scene 4 erases its V with thick black lines from (0, 243) and (640, 243) to (320, 467);
    // the version stays clear of them, and of the credit line at 425.
    for (int y = version.y1; y <= version.y2; ++y) {
      double half = 320 - (y - 243) * 320.0 / 224;
      EXPECT_GT(version.x1, 320 - half + 2) << y;
      EXPECT_LT(version.x2, 320 + half - 2) << y;
    }
    EXPECT_LT(version.y2, 420);
  }
}

TEST(BitmapText, GlyphsComeFromTheVgaFontAndOnlySetBitsAreDrawn) {
  const uint8_t kA[8] = {0x38, 0x6C, 0xC6, 0xFE, 0xC6, 0xC6, 0xC6, 0x00};
  ResetText();
  SetFillStyle(SolidFill, Blue);
  Bar(90, 90, 120, 120);
  SetColor(Red);
  OutTextXY(100, 100, "A");
  for (int r = 0; r < 8; ++r)
    for (int c = 0; c < 8; ++c)
      EXPECT_EQ(GetPixel(100 + c, 100 + r), ((kA[r] >> (7 - c)) & 1) ? Red : Blue) << c << "," << r;
  EXPECT_EQ(GetPixel(108, 100), Blue);  // the next cell is untouched
  // Size 2 doubles every bit.
  ResetText();
  SetTextStyle(DefaultFont, HorizDir, 2);
  OutTextXY(200, 200, "A");
  for (int r = 0; r < 16; ++r)
    for (int c = 0; c < 16; ++c)
      EXPECT_EQ(GetPixel(200 + c, 200 + r), ((kA[r / 2] >> (7 - c / 2)) & 1) ? White : Black) << c << "," << r;
}

TEST(BitmapText, CellsWhollyOnTheScreenAndCellsCutByItsEdgesDrawTheSameBits) {
  const uint8_t kA[8] = {0x38, 0x6C, 0xC6, 0xFE, 0xC6, 0xC6, 0xC6, 0x00};
  const struct { int size, x, y; } cases[] = {
      {1, 100, 100}, {3, 200, 150}, {10, 300, 300},  // on the screen
      {1, -3, 10}, {2, 630, 20}, {1, 50, -5}, {3, 20, 470}, {4, -10, -10}, {10, 600, 440},  // cut
  };
  for (const auto& c : cases) {
    ResetText();
    SetTextStyle(DefaultFont, HorizDir, c.size);
    OutTextXY(c.x, c.y, "AA");
    const int cell = 8 * c.size;
    for (int py = 0; py < ScreenHeight; ++py) {
      for (int px = 0; px < ScreenWidth; ++px) {
        int u = px - c.x, v = py - c.y;
        bool lit = u >= 0 && u < 2 * cell && v >= 0 && v < cell && ((kA[v / c.size] >> (7 - (u % cell) / c.size)) & 1);
        ASSERT_EQ(GetPixel(px, py), lit ? White : Black) << "size " << c.size << " at " << c.x << "," << c.y << ": " << px << "," << py;
      }
    }
  }
}

TEST(BitmapText, VerticalTextIsTurnedAnticlockwiseAndReadsUpwards) {
  const uint8_t kA[8] = {0x38, 0x6C, 0xC6, 0xFE, 0xC6, 0xC6, 0xC6, 0x00};
  ResetText();
  SetTextStyle(DefaultFont, VertDir, 1);
  SetTextJustify(LeftText, BottomText);
  OutTextXY(300, 200, "AA");
  // Glyph column c, row r lands at (x + r, y - c): the glyph's top faces left, its left side down.
  for (int i = 0; i < 2; ++i)
    for (int r = 0; r < 8; ++r)
      for (int c = 0; c < 8; ++c)
        EXPECT_EQ(GetPixel(300 + r, 200 - 8 * i - c), ((kA[r] >> (7 - c)) & 1) ? White : Black) << i << ":" << c << "," << r;
  EXPECT_TRUE(InkBox().Inside(300, 185, 307, 200)) << InkBox();
}

TEST(BitmapText, CodePageCharactersOfTheSystemAreDrawn) {
  // Box drawing 179 is a bar through the whole cell, so rows of them join up.
  ResetText();
  OutTextXY(100, 100, "\xB3");
  OutTextXY(100, 108, "\xB3");
  for (int y = 100; y < 116; ++y) {
    int lit = 0;
    for (int x = 100; x < 108; ++x) lit += GetPixel(x, y) == White;
    EXPECT_GT(lit, 0) << "row " << y;
  }
  // Every code the system uses outside ASCII has a glyph of its own.
  const unsigned char codes[] = {26, 127, 179, 227, 242, 243, 251};
  std::vector<std::vector<uint8_t>> seen;
  for (unsigned char code : codes) {
    ResetText();
    char c = static_cast<char>(code);
    OutTextXY(0, 0, std::string_view(&c, 1));
    std::vector<uint8_t> cell;
    for (int y = 0; y < 8; ++y)
      for (int x = 0; x < 8; ++x) cell.push_back(GetPixel(x, y));
    EXPECT_GT(CountColour(White), 4) << "code " << int(code);
    for (const auto& other : seen) EXPECT_NE(cell, other) << "code " << int(code);
    seen.push_back(cell);
  }
  // The square root: a long bar along the top right and a tick lower down on the left.
  ResetText();
  OutTextXY(0, 0, "\xFB");
  int top = 0;
  for (int x = 4; x < 8; ++x) top += GetPixel(x, 0) == White;
  EXPECT_EQ(top, 4);
  int lowLeft = 0;
  for (int y = 3; y < 7; ++y)
    for (int x = 0; x < 3; ++x) lowLeft += GetPixel(x, y) == White;
  EXPECT_GT(lowLeft, 0);
}

// The cell of one code as drawn at (0, 0): eight rows, bit 7 the left column.
using Cell = std::array<uint8_t, 8>;
Cell DrawnCell(int code) {
  ResetText();
  char c = static_cast<char>(code);
  OutTextXY(0, 0, std::string_view(&c, 1));
  Cell cell{};
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x)
      if (GetPixel(x, y) == White) cell[y] |= static_cast<uint8_t>(0x80 >> x);
  return cell;
}

// The cell turned so that its columns become rows, left column first (bit 7 the top row).
Cell Columns(const Cell& cell) {
  Cell turned{};
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x)
      if (cell[y] & (0x80 >> x)) turned[x] |= static_cast<uint8_t>(0x80 >> y);
  return turned;
}

// The runs of set pixels in one row, as (first column, length).
std::vector<std::pair<int, int>> Runs(uint8_t row) {
  std::vector<std::pair<int, int>> runs;
  for (int x = 0; x < 8; ++x) {
    if (!(row & (0x80 >> x))) continue;
    if (x > 0 && (row & (0x80 >> (x - 1)))) ++runs.back().second;
    else runs.push_back({x, 1});
  }
  return runs;
}

std::string Picture(const Cell& cell) {
  std::string text = "\n";
  for (uint8_t row : cell)
    for (int x = 0; x <= 8; ++x) text += x == 8 ? '\n' : (row & (0x80 >> x)) ? '#' : '.';
  return text;
}

// The lit rows of a cell, top first.
std::vector<uint8_t> LitRows(const Cell& cell) {
  std::vector<uint8_t> lit;
  for (uint8_t row : cell)
    if (row != 0) lit.push_back(row);
  return lit;
}

TEST(BitmapGlyphs, PiIsABarOnTwoLegs) {
  Cell pi = DrawnCell(227);
  std::vector<uint8_t> lit = LitRows(pi);
  ASSERT_GE(lit.size(), 4u) << Picture(pi);
  // The top lit row is one bar across most of the cell; every row under it is two legs,
  // standing inside the bar's ends, down to the last lit row.
  std::vector<std::pair<int, int>> bar = Runs(lit[0]);
  ASSERT_EQ(bar.size(), 1u) << Picture(pi);
  EXPECT_GE(bar[0].second, 6) << Picture(pi);
  int top = 0;
  while (pi[top] == 0) ++top;
  for (int y = top + 1; y < 8; ++y) {
    if (pi[y] == 0) {
      for (int below = y; below < 8; ++below) EXPECT_EQ(pi[below], 0) << "a gap in the legs" << Picture(pi);
      break;
    }
    std::vector<std::pair<int, int>> legs = Runs(pi[y]);
    ASSERT_EQ(legs.size(), 2u) << "row " << y << Picture(pi);
    EXPECT_GE(legs[0].first, bar[0].first) << Picture(pi);
    EXPECT_LE(legs[1].first + legs[1].second, bar[0].first + bar[0].second) << Picture(pi);
  }
  EXPECT_GE(lit.size(), 4u) << "legs of at least three rows" << Picture(pi);
}

TEST(BitmapGlyphs, ShapesOfCodesTheConsoleFontGetsWrong) {
  // Triangles: each lit line one run, growing towards the base, which spans the cell.
  auto pointsUp = [](const Cell& rows) {
    std::vector<uint8_t> lit = LitRows(rows);
    if (lit.size() < 3) return false;
    int width = 0;
    for (uint8_t row : lit) {
      std::vector<std::pair<int, int>> runs = Runs(row);
      if (runs.size() != 1 || runs[0].second < width) return false;
      width = runs[0].second;
    }
    return Runs(lit.front())[0].second <= 2 && width >= 7;
  };
  auto flipped = [](Cell rows) {
    std::reverse(rows.begin(), rows.end());
    return rows;
  };
  EXPECT_TRUE(pointsUp(DrawnCell(30))) << "up triangle" << Picture(DrawnCell(30));
  EXPECT_TRUE(pointsUp(flipped(DrawnCell(31)))) << "down triangle" << Picture(DrawnCell(31));
  EXPECT_TRUE(pointsUp(Columns(DrawnCell(17)))) << "left triangle" << Picture(DrawnCell(17));
  EXPECT_TRUE(pointsUp(flipped(Columns(DrawnCell(16))))) << "right triangle" << Picture(DrawnCell(16));

  // Lines: how many separate strokes cross every row (for an upright one) or every column.
  auto strokes = [](const Cell& rows) {
    size_t count = Runs(rows[0]).size();
    for (uint8_t row : rows)
      if (Runs(row).size() != count) return size_t{0};
    return count;
  };
  struct Line {
    int code;
    bool upright;
    size_t strokes;
  };
  const Line lines[] = {
      {179, true, 1},   // single vertical
      {186, true, 2},   // double vertical
      {196, false, 1},  // single horizontal
      {205, false, 2},  // double horizontal
  };
  for (const Line& line : lines) {
    Cell cell = DrawnCell(line.code);
    EXPECT_EQ(strokes(line.upright ? cell : Columns(cell)), line.strokes) << line.code << Picture(cell);
  }

  // Identity: three bars, one below the other.
  Cell same = DrawnCell(240);
  std::vector<uint8_t> bars = LitRows(same);
  ASSERT_EQ(bars.size(), 3u) << Picture(same);
  for (uint8_t row : bars) {
    ASSERT_EQ(Runs(row).size(), 1u) << Picture(same);
    EXPECT_GE(Runs(row)[0].second, 6) << Picture(same);
  }
  EXPECT_EQ(strokes(Columns(same)), 0u) << "bars apart" << Picture(same);
}

TEST(BitmapGlyphs, EveryCodeHasAGlyphOfItsOwn) {
  // Only the null, the space and the no-break space are blank; no two codes look alike.
  std::map<Cell, int> seen;
  for (int code = 0; code < 256; ++code) {
    Cell cell = DrawnCell(code);
    bool blank = cell == Cell{};
    EXPECT_EQ(blank, code == 0 || code == 32 || code == 255) << "code " << code;
    if (blank) continue;
    auto [where, fresh] = seen.emplace(cell, code);
    EXPECT_TRUE(fresh) << "code " << code << " looks like code " << where->second << Picture(cell);
  }
}

TEST(Justification, TextMovesByItsWidthAndHeightAsJustified) {
  struct Case {
    int font, size, direction;
  };
  const Case fonts[] = {{DefaultFont, 1, HorizDir}, {DefaultFont, 1, VertDir}, {SansSerifFont, 2, HorizDir},
                        {TriplexFont, 3, HorizDir}, {TriplexFont, 1, VertDir}};
  const char* text = "\xDBXA\xDB";  // full blocks mark the ends of the 8 x 8 font's cells
  auto draw = [&](const Case& f, int h, int v) {
    ResetText();
    SetTextStyle(f.font, f.direction, f.size);
    SetTextJustify(h, v);
    OutTextXY(320, 240, text);
    return InkBox();
  };
  for (const Case& f : fonts) {
    SetTextStyle(f.font, f.direction, f.size);
    const int width = TextWidth(text), height = TextHeight(text);
    // With (LeftText, TopText) horizontal text hangs right and down from (x, y); vertical
    // text, reading upwards, starts at (x, y) with BottomText.
    const Box base = draw(f, LeftText, f.direction == HorizDir ? TopText : BottomText);
    ASSERT_FALSE(base.Empty());
    for (int h : {LeftText, CenterText, RightText})
      for (int v : {BottomText, VCenterText, TopText}) {
        Box box = draw(f, h, v);
        double hPart = h == LeftText ? 0 : h == CenterText ? 0.5 : 1;
        double vPart = v == TopText ? 0 : v == VCenterText ? 0.5 : 1;
        double dx = f.direction == HorizDir ? -hPart * width : -hPart * height;
        double dy = f.direction == HorizDir ? -vPart * height : (1 - vPart) * width;
        std::string where = std::to_string(f.font) + (f.direction == HorizDir ? " h " : " v ") + std::to_string(h) +
                            "," + std::to_string(v);
        EXPECT_NEAR(box.x1 - base.x1, dx, 1) << where;
        EXPECT_NEAR(box.y1 - base.y1, dy, 1) << where;
        EXPECT_NEAR(box.x2 - box.x1, base.x2 - base.x1, 1) << where;
        EXPECT_NEAR(box.y2 - box.y1, base.y2 - base.y1, 1) << where;
      }
  }
}

TEST(Justification, CreditLineRunsUpTheGapCentredOnItsRow) {
  ResetText();
  SetColor(Cyan);
  SetTextStyle(DefaultFont, VertDir, 1);
  SetTextJustify(LeftText, VCenterText);
  const std::string credit(40, '\xDB');
  OutTextXY(340, 209, credit);
  Box box = InkBox();
  EXPECT_EQ(box.x1, 340);
  EXPECT_EQ(box.x2, 347);  // between the graph frame (to 328) and the panel (from 349)
  EXPECT_LE(std::abs((box.y1 + box.y2) - 2 * 209), 1) << box;
  EXPECT_EQ(box.y2 - box.y1 + 1, 320);
}

TEST(StrokedText, OnlyStrokesAreDrawnAndBlackOverTheSameTextErasesIt) {
  for (int font : {TriplexFont, SansSerifFont, DefaultFont})
    for (int width : kWidths) {
      ResetText();
      SetFillStyle(SolidFill, Blue);
      Bar(0, 0, 639, 479);
      const int blue = CountColour(Blue);
      SetLineStyle(SolidLn, 0, width);
      SetTextStyle(font, HorizDir, font == DefaultFont ? 1 : 4);
      SetColor(LightGreen);
      OutTextXY(100, 100, "XAQ f(x)=");
      const int drawn = CountColour(LightGreen);
      EXPECT_GT(drawn, 40) << font;
      EXPECT_EQ(CountColour(Blue) + drawn, blue) << "only strokes are drawn, font " << font;
      SetColor(Black);
      OutTextXY(100, 100, "XAQ f(x)=");
      EXPECT_EQ(CountColour(LightGreen), 0) << font << " width " << width;
      EXPECT_EQ(CountColour(Black), drawn) << font << " width " << width;
    }
}

TEST(StrokedText, TextStaysInsideTheBoxItsWidthAndHeightGive) {
  // Thick strokes included, (x, y) is the top-left corner of everything drawn. Along the text
  // the width is the advance, which a glyph's ink may reach where it touches its right margin.
  for (int font : {TriplexFont, SansSerifFont, DefaultFont})
    for (int size : {1, 2, 4, 6})
      for (int width : kWidths)
        for (const char* text : {"f(x)=", "XAQ", "(W)_|", "y^Q/"}) {
          Box box = DrawAlone(font, size, width, 100, 100, text);
          EXPECT_TRUE(box.Inside(100, 100, 100 + TextWidth(text), 99 + TextHeight(text)))
              << text << " font " << font << " size " << size << " width " << width << ": " << box;
        }
}

TEST(StrokedText, CharactersWithoutAGlyphDrawNothingButTakeTheirPlace) {
  for (int font : {TriplexFont, SansSerifFont}) {
    ResetText();
    SetTextStyle(font, HorizDir, 2);
    EXPECT_EQ(TextWidth("A\xC8" "B"), TextWidth("A B"));
    EXPECT_GT(TextWidth("\x01"), 0);
    OutTextXY(100, 100, "\xC8\x01\x7F\xFF");
    EXPECT_TRUE(InkBox().Empty()) << font;
    OutTextXY(100, 100, "A\xC8" "B");
    Box withGap = InkBox();
    ResetText();
    SetTextStyle(font, HorizDir, 2);
    OutTextXY(100, 100, "A B");
    Box withSpace = InkBox();
    EXPECT_EQ(withGap.x2, withSpace.x2) << font;
  }
}

TEST(StrokedText, UserCharSizeScalesTheNormalSizeUntilTheNextTextStyle) {
  SetTextStyle(SansSerifFont, HorizDir, 4);
  const int normalWidth = TextWidth("VEXAPLOT"), normalHeight = TextHeight("VEXAPLOT");
  SetTextStyle(SansSerifFont, HorizDir, 1);
  const int smallWidth = TextWidth("VEXAPLOT");
  SetUserCharSize(1, 1, 1, 1);
  EXPECT_EQ(TextWidth("VEXAPLOT"), normalWidth);
  SetUserCharSize(2, 1, 1, 2);
  EXPECT_NEAR(TextWidth("VEXAPLOT"), 2 * normalWidth, 1);
  EXPECT_NEAR(TextHeight("VEXAPLOT"), normalHeight / 2.0, 1);
  SetTextStyle(SansSerifFont, HorizDir, 1);
  EXPECT_EQ(TextWidth("VEXAPLOT"), smallWidth);
  // Sizes grow with their number; beyond the largest they stay at it.
  int previous = 0;
  for (int size = 1; size <= 10; ++size) {
    SetTextStyle(TriplexFont, HorizDir, size);
    EXPECT_GT(TextWidth("XAQ"), previous) << size;
    previous = TextWidth("XAQ");
  }
  SetTextStyle(TriplexFont, HorizDir, 12);
  EXPECT_EQ(TextWidth("XAQ"), previous);
}

TEST(TextLimits, FarOffPlacesHugeFactorsAndLongTextsAreHarmless) {
  for (int font : {DefaultFont, TriplexFont, SansSerifFont})
    for (int direction : {HorizDir, VertDir}) {
      ResetText();
      SetTextStyle(font, direction, 10);
      SetLineStyle(SolidLn, 0, ThickWidth);
      for (int x : {INT_MIN, -2147483646, 2147483646, INT_MAX})
        for (int y : {INT_MIN, 0, INT_MAX}) OutTextXY(x, y, "XAQ");
      EXPECT_TRUE(InkBox().Empty());
      SetUserCharSize(INT_MAX, 1, INT_MAX, 1);
      OutTextXY(0, 0, "XAQ");
      SetUserCharSize(-7, 1, 0, 3);
      OutTextXY(320, 240, "XAQ");
      EXPECT_GE(TextWidth("XAQ"), 0);
    }
  ResetText();
  SetTextStyle(SansSerifFont, HorizDir, 1);
  const std::string longText(200000, 'W');
  OutTextXY(600, 100, longText);
  EXPECT_FALSE(InkBox().Empty());
  SetTextJustify(RightText, TopText);
  EXPECT_GT(TextWidth(longText), 1000000);
  OutTextXY(600, 200, longText);
  SetTextStyle(DefaultFont, HorizDir, 1);
  OutTextXY(600, 300, longText);
}

TEST(TextOnScreen, TheWorkingScreenShowsItsTextsInTheirBoxes) {
  RunResult run = RunVexaplot({"NOTITLE"}, "");
  ASSERT_EQ(run.exitCode, 0);
  ASSERT_EQ(run.screen.size(), 640u * 480u);
  auto count = [&](int colour, int x1, int y1, int x2, int y2) {
    int n = 0;
    for (int y = y1; y <= y2; ++y)
      for (int x = x1; x <= x2; ++x) n += run.Pixel(x, y) == colour;
    return n;
  };
  const int headings = count(LightMagenta, 402, 22, 623, 46) + count(LightMagenta, 352, 222, 623, 246);
  EXPECT_GT(count(LightMagenta, 402, 22, 623, 46), 100);
  EXPECT_GT(count(LightMagenta, 352, 222, 623, 246), 150);
  EXPECT_EQ(count(LightMagenta, 0, 0, 639, 479), headings) << "no heading pixel outside its box";
  EXPECT_GT(count(LightBlue, 104, 0, 309, 46), 200);  // VEXAPLOT
  EXPECT_GT(count(LightRed, 310, 0, 398, 46), 60);    // v2.0
  EXPECT_GT(count(White, 5, 384, 55, 408), 40);       // f(x)=
  EXPECT_GT(count(Cyan, 340, 49, 347, 370), 200);     // the credit line up the gap
  EXPECT_EQ(count(Cyan, 0, 0, 339, 479) + count(Cyan, 348, 0, 639, 479), 0);
}
