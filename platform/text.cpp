// Text drawing in the 8 x 8 font and the stroked fonts, from the tables built in at build time.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "platform/font_tables.h"
#include "platform/internal.h"

namespace {

constexpr int MaxCharSize = 10;        // sizes run 1..10; larger sizes draw as 10
constexpr int NormalStrokeSize = 4;    // the size SetUserCharSize's factors scale
constexpr int StrokeScaleUnit = 100;   // stroked scales are in hundredths of a pixel per font unit

// Pixels per font unit of each stroked size, in hundredths (index = size). The stroked
// fonts' cell is 32 units high (ascenders to descenders), capitals 21, so size 1 is a cell of
// 14 pixels with capitals of 9, size 4 one of 29 with 19, size 10 one of 86 with 57.
// Size 1 is as large as keeps every equation-line character, thick, in its 12-pixel cell;
// size 4 (the normal size) makes SetUserCharSize(5, 13, 1, 2)'s label fit left of column 55
// with its sign over the bar at 14..20; the others keep the banner, the headings and the
// title's growing mark inside their boxes.
constexpr int kStrokeScale[MaxCharSize + 1] = {0, 43, 60, 75, 90, 120, 150, 180, 210, 240, 270};

constexpr double CoordinateLimit = 1 << 30;  // drawn coordinates are kept within this, far off the screen

int ClampedSize(int size) { return std::clamp(size, 1, MaxCharSize); }

const StrokeFont* CurrentStrokeFont() {
  if (gGraphics.font == TriplexFont) return &kTriplexStrokes;
  if (gGraphics.font == SansSerifFont) return &kSansSerifStrokes;
  return nullptr;  // DefaultFont and unknown fonts draw in the 8 x 8 font
}

// Pixels per font unit across (x) and down (y) the current stroked text. After
// SetUserCharSize its factors scale the normal size, until the next SetTextStyle.
void StrokeScale(double& sx, double& sy) {
  if (gGraphics.userCharSize) {
    double normal = kStrokeScale[NormalStrokeSize];
    sx = normal * gGraphics.userMultX / (StrokeScaleUnit * double(gGraphics.userDivX));
    sy = normal * gGraphics.userMultY / (StrokeScaleUnit * double(gGraphics.userDivY));
  } else {
    sx = sy = kStrokeScale[ClampedSize(gGraphics.charSize)] / double(StrokeScaleUnit);
  }
}

// Thick strokes stand out one pixel on either side of the thin ones; stroked text keeps that
// inside its own box, so that (x, y) stays the corner of everything it draws.
double StrokePad() { return gGraphics.lineWidth == ThickWidth ? 1 : 0; }

// The size in pixels of the box stroked text takes: along its reading direction its advance,
// across it the rows from the cell's top to its bottom, both included.
void StrokeBox(const StrokeFont& font, std::string_view text, double sx, double sy, double& width, double& height) {
  int64_t units = 0;
  for (char c : text) {
    const StrokeGlyph& glyph = font.glyphs[static_cast<unsigned char>(c)];
    units += glyph.right - glyph.left;
  }
  width = std::round(double(units) * sx) + 2 * StrokePad();
  height = std::round((font.bottom - font.top) * sy) + 1 + 2 * StrokePad();
}

// How far (x, y) lies into the text along one of its axes: 0 at the start, 1/2 at the
// centre, 1 at the end; the start's value and unknown values give 0.
double JustifyFraction(int justify, int centreValue, int endValue) {
  if (justify == centreValue) return 0.5;
  if (justify == endValue) return 1.0;
  return 0.0;
}

// Where the justification puts (x, y) in the text's own pixels: along its reading direction
// from its start, and across it from the top of its cell. Horizontal text: LeftText,
// CenterText, RightText act along and TopText, VCenterText, BottomText across. Vertical text
// reads upwards on the screen, so the vertical justification acts along it (BottomText: it
// starts at y) and the horizontal one across it (LeftText: the tops of the glyphs at x).
void JustifyOffsets(double width, double height, double& along, double& across) {
  const int horiz = gGraphics.horizJustify, vert = gGraphics.vertJustify;
  if (gGraphics.direction == VertDir) {
    along = width * JustifyFraction(vert, VCenterText, TopText);
    across = height * JustifyFraction(horiz, CenterText, RightText);
  } else {
    along = width * JustifyFraction(horiz, CenterText, RightText);
    across = height * JustifyFraction(vert, VCenterText, BottomText);
  }
}

// (x, y) moved by a point of the text in its own pixels (u along the reading direction, v
// down across it), rounded to the nearest pixel with halves away from zero.
inline void ToScreen(int x, int y, double u, double v, int& px, int& py) {
  double du = std::clamp(std::round(u), -CoordinateLimit, CoordinateLimit);
  double dv = std::clamp(std::round(v), -CoordinateLimit, CoordinateLimit);
  if (gGraphics.direction == VertDir) {
    px = static_cast<int>(std::clamp<int64_t>(x + static_cast<int64_t>(dv), INT32_MIN, INT32_MAX));
    py = static_cast<int>(std::clamp<int64_t>(y - static_cast<int64_t>(du), INT32_MIN, INT32_MAX));
  } else {
    px = static_cast<int>(std::clamp<int64_t>(x + static_cast<int64_t>(du), INT32_MIN, INT32_MAX));
    py = static_cast<int>(std::clamp<int64_t>(y + static_cast<int64_t>(dv), INT32_MIN, INT32_MAX));
  }
}

void RenderStrokes(const StrokeFont& font, int x, int y, std::string_view text) {
  double sx, sy;
  StrokeScale(sx, sy);
  double width, height, along, across;
  StrokeBox(font, text, sx, sy, width, height);
  JustifyOffsets(width, height, along, across);
  along -= StrokePad();
  across -= StrokePad();
  int64_t pen = 0;  // font units from the text's start to the current character's left margin
  for (char c : text) {
    const StrokeGlyph& glyph = font.glyphs[static_cast<unsigned char>(c)];
    const StrokePoint* point = font.points + glyph.first;
    const StrokePoint* end = point + glyph.count;
    bool penDown = false;
    int lastX = 0, lastY = 0;
    for (; point != end; ++point) {
      if (point->x == PenUp) {
        penDown = false;
        continue;
      }
      double u = double(pen + point->x - glyph.left) * sx - along;
      double v = (point->y - font.top) * sy - across;
      int px, py;
      ToScreen(x, y, u, v, px, py);
      // A stroke of one vertex is a dot; every other vertex joins the one before it.
      bool single = !penDown && (point + 1 == end || point[1].x == PenUp);
      if (penDown || single) Line(penDown ? lastX : px, penDown ? lastY : py, px, py);
      lastX = px;
      lastY = py;
      penDown = true;
    }
    pen += glyph.right - glyph.left;
  }
}

void RenderBitmap(int x, int y, std::string_view text) {
  const int size = ClampedSize(gGraphics.charSize);
  const int cell = BitmapCell * size;
  double along, across;
  JustifyOffsets(double(text.size()) * cell, cell, along, across);
  // Whole pixels: the justified origin lands on a pixel, halves rounded down.
  const int64_t startU = -static_cast<int64_t>(std::floor(along));
  const int64_t startV = -static_cast<int64_t>(std::floor(across));
  const bool vertical = gGraphics.direction == VertDir;
  const auto colour = static_cast<uint8_t>(gGraphics.colour);
  int64_t u0 = startU;  // own column of the current character's left edge
  for (char c : text) {
    const uint8_t* rows = kBitmapFont[static_cast<unsigned char>(c)];
    const int64_t left = x + u0, top = y + startV;
    if (!vertical && left >= 0 && left + cell <= ScreenWidth && top >= 0 && top + cell <= ScreenHeight) {
      // The whole cell is on the screen: each set bit is a square of rows of size pixels.
      for (int r = 0; r < BitmapCell; ++r) {
        for (int bit = 0; bit < BitmapCell; ++bit) {
          if (!((rows[r] >> (7 - bit)) & 1)) continue;
          for (int dv = 0; dv < size; ++dv) std::memset(&gFrame[top + r * size + dv][left + bit * size], colour, size);
        }
      }
      u0 += cell;
      continue;
    }
    for (int r = 0; r < BitmapCell; ++r) {
      for (int bit = 0; bit < BitmapCell; ++bit) {
        if (!((rows[r] >> (7 - bit)) & 1)) continue;
        for (int dv = 0; dv < size; ++dv) {
          for (int du = 0; du < size; ++du) {
            int64_t u = u0 + bit * size + du, v = startV + r * size + dv;
            int64_t px = vertical ? x + v : x + u;
            int64_t py = vertical ? y - u : y + v;
            if (px >= 0 && px < ScreenWidth && py >= 0 && py < ScreenHeight) gFrame[py][px] = colour;
          }
        }
      }
    }
    u0 += cell;
  }
}

}  // namespace

void RenderText(int x, int y, std::string_view text) {
  if (const StrokeFont* font = CurrentStrokeFont()) RenderStrokes(*font, x, y, text);
  else RenderBitmap(x, y, text);
}

int TextWidth(std::string_view text) {
  const StrokeFont* font = CurrentStrokeFont();
  if (font == nullptr) {
    return static_cast<int>(std::min<int64_t>(int64_t(text.size()) * BitmapCell * ClampedSize(gGraphics.charSize), INT32_MAX));
  }
  double sx, sy, width, height;
  StrokeScale(sx, sy);
  StrokeBox(*font, text, sx, sy, width, height);
  return static_cast<int>(std::clamp(width, 0.0, double(INT32_MAX)));
}

int TextHeight(std::string_view text) {
  const StrokeFont* font = CurrentStrokeFont();
  if (font == nullptr) return BitmapCell * ClampedSize(gGraphics.charSize);
  double sx, sy, width, height;
  StrokeScale(sx, sy);
  StrokeBox(*font, text, sx, sy, width, height);
  return static_cast<int>(std::clamp(height, 0.0, double(INT32_MAX)));
}
