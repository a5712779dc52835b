// The indexed framebuffer and the drawing operations on it: state, lines, bars, clearing.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <utility>

#include "platform/graphics.h"
#include "platform/internal.h"
#include "platform/session.h"
#include "platform/window.h"

GraphicsState gGraphics;
uint8_t gFrame[ScreenHeight][ScreenWidth];

namespace {

// The 8 x 8 patterns of the fills used, one byte per row, top row first.
constexpr uint8_t kPatterns[6][8] = {
    {0, 0, 0, 0, 0, 0, 0, 0},                                  // EmptyFill
    {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF},          // SolidFill
    {0xFF, 0xFF, 0x00, 0x00, 0xFF, 0xFF, 0x00, 0x00},          // LineFill
    {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF},          // (unused)
    {0xE0, 0xC1, 0x83, 0x07, 0x0E, 0x1C, 0x38, 0x70},          // SlashFill
    {0xF0, 0x78, 0x3C, 0x1E, 0x0F, 0x87, 0xC3, 0xE1},          // BkSlashFill
};

__extension__ typedef __int128 Wide;  // products of two screen-crossing lengths overflow 64 bits

inline bool OnScreen(int64_t x, int64_t y) { return x >= 0 && x < ScreenWidth && y >= 0 && y < ScreenHeight; }

inline void Plot(int64_t x, int64_t y, uint8_t colour) {
  if (OnScreen(x, y)) gFrame[y][x] = colour;
}

// Offset along the minor axis of step i of a line whose major length is major and minor
// length minor: the nearest pixel, halves rounded away from the start. The numerator is kept
// as quotient and remainder, so that the steps themselves need no division.
struct MinorStep {
  int64_t quotient;   // the offset at step i
  int64_t remainder;  // (2 i minor + major) mod 2 major
};

constexpr int64_t NarrowMajor = int64_t{1} << 30;  // below it, 2 i minor + major fits 64 bits

inline MinorStep MinorOffset(int64_t i, int64_t major, int64_t minor) {
  if (major < NarrowMajor) {
    int64_t numerator = 2 * i * minor + major, denominator = 2 * major;
    return {numerator / denominator, numerator % denominator};
  }
  Wide numerator = Wide{2} * i * minor + major, denominator = Wide{2} * major;
  return {static_cast<int64_t>(numerator / denominator), static_cast<int64_t>(numerator % denominator)};
}

// Smallest step i in [lo, hi] with pred(i) true, for pred false...true; hi + 1 when none.
template <typename Pred>
int64_t FirstStep(int64_t lo, int64_t hi, Pred pred) {
  int64_t a = lo, b = hi + 1;
  while (a < b) {
    int64_t mid = a + (b - a) / 2;
    if (pred(mid)) b = mid; else a = mid + 1;
  }
  return a;
}

// A one-pixel line, visiting only the steps that fall on the screen, so that end points far
// off the screen cost no more than a line across it. Coordinates are ints moved by at most
// one (thick copies), so 2 minor and 2 major fit 64 bits with room; only their products with
// a step may need the wide type, and those are taken once per clipped line, not per pixel.
void ThinLine(int64_t x1, int64_t y1, int64_t x2, int64_t y2, uint8_t colour) {
  int64_t dx = x2 - x1, dy = y2 - y1;
  int64_t adx = dx < 0 ? -dx : dx, ady = dy < 0 ? -dy : dy;
  bool xMajor = adx >= ady;
  int64_t major = xMajor ? adx : ady, minor = xMajor ? ady : adx;
  int64_t majorStart = xMajor ? x1 : y1, minorStart = xMajor ? y1 : x1;
  int64_t majorSign = (xMajor ? dx : dy) < 0 ? -1 : 1;
  int64_t minorSign = (xMajor ? dy : dx) < 0 ? -1 : 1;
  int64_t majorLimit = xMajor ? ScreenWidth : ScreenHeight;
  int64_t minorLimit = xMajor ? ScreenHeight : ScreenWidth;
  if (major == 0) {
    Plot(x1, y1, colour);
    return;
  }
  // With both ends on the screen every step is; else only the steps whose major coordinate
  // is, narrowed to those whose minor one is too (the offset is monotonic).
  int64_t lo = 0, hi = major;
  if (!OnScreen(x1, y1) || !OnScreen(x2, y2)) {
    if (majorSign > 0) { lo = -majorStart; hi = majorLimit - 1 - majorStart; }
    else { lo = majorStart - (majorLimit - 1); hi = majorStart; }
    lo = std::max<int64_t>(lo, 0);
    hi = std::min<int64_t>(hi, major);
    if (lo > hi) return;
    auto minorAt = [&](int64_t i) { return minorStart + minorSign * MinorOffset(i, major, minor).quotient; };
    if (minorSign > 0) {
      lo = FirstStep(lo, hi, [&](int64_t i) { return minorAt(i) >= 0; });
      hi = FirstStep(lo, hi, [&](int64_t i) { return minorAt(i) >= minorLimit; }) - 1;
    } else {
      lo = FirstStep(lo, hi, [&](int64_t i) { return minorAt(i) < minorLimit; });
      hi = FirstStep(lo, hi, [&](int64_t i) { return minorAt(i) < 0; }) - 1;
    }
  }
  if (lo > hi) return;
  // Every step from lo to hi is on the screen: walk the framebuffer, the minor offset growing
  // by one whenever the remainder passes 2 major.
  MinorStep at = MinorOffset(lo, major, minor);
  const int64_t twoMajor = 2 * major, twoMinor = 2 * minor;
  int64_t a = majorStart + majorSign * lo, b = minorStart + minorSign * at.quotient;
  const int64_t majorStride = (xMajor ? 1 : ScreenWidth) * majorSign;
  const int64_t minorStride = (xMajor ? ScreenWidth : 1) * minorSign;
  uint8_t* pixel = xMajor ? &gFrame[b][a] : &gFrame[a][b];
  int64_t remainder = at.remainder;
  for (int64_t i = lo;; ++i) {
    *pixel = colour;
    if (i == hi) break;
    pixel += majorStride;
    remainder += twoMinor;
    if (remainder >= twoMajor) {
      remainder -= twoMajor;
      pixel += minorStride;
    }
  }
}

// The pixels of one row of an 8 x 8 pattern, for the columns x = 0..7 of each byte's cell.
inline void PatternCell(uint8_t bits, uint8_t colour, uint8_t cell[8]) {
  for (int i = 0; i < 8; ++i) cell[i] = (bits >> (7 - i)) & 1 ? colour : 0;
}

// Columns x1..x2 of row, in the pattern row bits: one fill where the row is solid or empty,
// else whole cells of eight pixels with the ragged ends pixel by pixel.
void FillRow(uint8_t* row, int x1, int x2, uint8_t bits, uint8_t colour) {
  if (bits == 0 || bits == 0xFF) {
    std::memset(row + x1, bits == 0 ? 0 : colour, static_cast<size_t>(x2 - x1 + 1));
    return;
  }
  uint8_t cell[8];
  PatternCell(bits, colour, cell);
  int x = x1;
  for (; x <= x2 && (x & 7) != 0; ++x) row[x] = cell[x & 7];
  for (; x + 7 <= x2; x += 8) std::memcpy(row + x, cell, 8);
  for (; x <= x2; ++x) row[x] = cell[x & 7];
}

}  // namespace

int RegisterBGIdriver() { return 0; }
int RegisterBGIfont(FontName font) { return static_cast<int>(font); }

void SetGraphMode(int) { ClearDevice(); }

void ClearDevice() {
  for (auto& row : gFrame) std::fill(std::begin(row), std::end(row), uint8_t{0});
  TraceEvent("cleardevice");
}

void SetColor(int colour) { gGraphics.colour = colour & 15; }
int GetColor() { return gGraphics.colour; }

void SetBkColor(int colour) {
  gGraphics.bkColour = colour & 15;
  TraceEvent("bkcolor " + std::to_string(gGraphics.bkColour));
  ShowBkColorChange();
}

int CurrentBkColor() { return gGraphics.bkColour; }

void SetLineStyle(int, unsigned, int width) {
  gGraphics.lineWidth = width == ThickWidth ? ThickWidth : NormWidth;
}

void SetFillStyle(int pattern, int colour) {
  gGraphics.fillPattern = (pattern >= 0 && pattern <= BkSlashFill) ? pattern : SolidFill;
  gGraphics.fillColour = colour & 15;
}

void SetTextStyle(int font, int direction, int size) {
  gGraphics.font = font;
  gGraphics.direction = direction == VertDir ? VertDir : HorizDir;
  gGraphics.charSize = size;
  gGraphics.userCharSize = false;
}

void SetUserCharSize(int multX, int divX, int multY, int divY) {
  gGraphics.userMultX = multX;
  gGraphics.userDivX = divX > 0 ? divX : 1;
  gGraphics.userMultY = multY;
  gGraphics.userDivY = divY > 0 ? divY : 1;
  gGraphics.userCharSize = true;
}

void SetTextJustify(int horiz, int vert) {
  gGraphics.horizJustify = horiz;
  gGraphics.vertJustify = vert;
}

void Line(int x1, int y1, int x2, int y2) {
  auto colour = static_cast<uint8_t>(gGraphics.colour);
  ThinLine(x1, y1, x2, y2, colour);
  if (gGraphics.lineWidth == ThickWidth) {
    int64_t adx = std::abs(int64_t{x2} - x1), ady = std::abs(int64_t{y2} - y1);
    if (adx >= ady) {  // mostly horizontal: copies above and below
      ThinLine(x1, int64_t{y1} - 1, x2, int64_t{y2} - 1, colour);
      ThinLine(x1, int64_t{y1} + 1, x2, int64_t{y2} + 1, colour);
    } else {           // mostly vertical: copies left and right
      ThinLine(int64_t{x1} - 1, y1, int64_t{x2} - 1, y2, colour);
      ThinLine(int64_t{x1} + 1, y1, int64_t{x2} + 1, y2, colour);
    }
  }
}

void Bar(int x1, int y1, int x2, int y2) {
  if (x1 > x2) std::swap(x1, x2);
  if (y1 > y2) std::swap(y1, y2);
  x1 = std::max(x1, 0);
  y1 = std::max(y1, 0);
  x2 = std::min(x2, ScreenWidth - 1);
  y2 = std::min(y2, ScreenHeight - 1);
  const uint8_t* pattern = kPatterns[gGraphics.fillPattern];
  auto colour = static_cast<uint8_t>(gGraphics.fillColour);
  if (x1 > x2) return;
  for (int y = y1; y <= y2; ++y) FillRow(gFrame[y], x1, x2, pattern[y & 7], colour);
}

void Bar3D(int x1, int y1, int x2, int y2, int, bool) {
  Bar(x1, y1, x2, y2);
  Line(x1, y1, x2, y1);
  Line(x2, y1, x2, y2);
  Line(x2, y2, x1, y2);
  Line(x1, y2, x1, y1);
}

void OutTextXY(int x, int y, std::string_view text) {
  static constexpr const char* kFontNames[] = {"default", "triplex", "default", "sansserif"};
  const char* fontName = (gGraphics.font >= 0 && gGraphics.font <= 3) ? kFontNames[gGraphics.font] : "default";
  bool spoken = WindowSpeaks() && IsSpokenArea(x, y);
  if (Tracing() || spoken) {
    std::string shown = Cp437ToUtf8(text);
    if (Tracing())
      TraceEvent("text " + std::to_string(x) + " " + std::to_string(y) + " " + std::to_string(gGraphics.colour) + " " +
                 fontName + " " + (gGraphics.direction == VertDir ? "v" : "h") + " " + std::to_string(gGraphics.charSize) +
                 " " + shown);
    if (spoken) WindowSpeak(shown);
  }
  RenderText(x, y, text);
}

uint8_t GetPixel(int x, int y) {
  if (x < 0 || x >= ScreenWidth || y < 0 || y >= ScreenHeight) return 0;
  return gFrame[y][x];
}

void PutPixel(int x, int y, int colour) { Plot(x, y, static_cast<uint8_t>(colour & 15)); }

const uint8_t* FrameBuffer() { return &gFrame[0][0]; }

int GraphResult() {
  int code = gGraphics.lastError;
  gGraphics.lastError = 0;
  return code;
}
