// The indexed framebuffer and the drawing operations on it: state, lines, bars, clearing.
#include <algorithm>
#include <cstdint>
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

inline void Plot(int64_t x, int64_t y, uint8_t colour) {
  if (x >= 0 && x < ScreenWidth && y >= 0 && y < ScreenHeight) gFrame[y][x] = colour;
}

// Offset along the minor axis of step i of a line whose major length is major and minor
// length minor: the nearest pixel, halves rounded away from the start.
inline int64_t MinorOffset(int64_t i, int64_t major, int64_t minor) {
  return static_cast<int64_t>((Wide{2} * i * minor + major) / (Wide{2} * major));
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
// off the screen cost no more than a line across it.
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
  // Steps whose major coordinate is on the screen.
  int64_t lo, hi;
  if (majorSign > 0) { lo = -majorStart; hi = majorLimit - 1 - majorStart; }
  else { lo = majorStart - (majorLimit - 1); hi = majorStart; }
  lo = std::max<int64_t>(lo, 0);
  hi = std::min<int64_t>(hi, major);
  if (lo > hi) return;
  // Narrow to the steps whose minor coordinate is on the screen; the offset is monotonic.
  auto minorAt = [&](int64_t i) { return minorStart + minorSign * MinorOffset(i, major, minor); };
  if (minorSign > 0) {
    lo = FirstStep(lo, hi, [&](int64_t i) { return minorAt(i) >= 0; });
    hi = FirstStep(lo, hi, [&](int64_t i) { return minorAt(i) >= minorLimit; }) - 1;
  } else {
    lo = FirstStep(lo, hi, [&](int64_t i) { return minorAt(i) < minorLimit; });
    hi = FirstStep(lo, hi, [&](int64_t i) { return minorAt(i) < 0; }) - 1;
  }
  for (int64_t i = lo; i <= hi; ++i) {
    int64_t a = majorStart + majorSign * i, b = minorAt(i);
    if (xMajor) Plot(a, b, colour); else Plot(b, a, colour);
  }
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
  for (int y = y1; y <= y2; ++y) {
    uint8_t bits = pattern[y & 7];
    for (int x = x1; x <= x2; ++x) gFrame[y][x] = (bits >> (7 - (x & 7))) & 1 ? colour : 0;
  }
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
