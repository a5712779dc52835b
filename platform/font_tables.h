// The glyph tables built into the program at build time (by tools/fontgen) from the 8 x 8
// console font and the two Hershey stroke fonts, so that no font file is read at run time.
#pragma once

#include <cstdint>

inline constexpr int BitmapCell = 8;        // the 8 x 8 font's cell, in pixels each way
inline constexpr int FontCodes = 256;       // glyphs per font, one for each code page 437 code
inline constexpr int8_t PenUp = INT8_MIN;   // a point with this x lifts the pen between strokes

// One vertex of a stroke, in font units, x to the right and y downwards.
struct StrokePoint {
  int8_t x, y;
};

// One character: its vertices are points[first .. first + count), a stroke joining each
// vertex to the next until a PenUp point; left and right are its margins, so its advance
// is right - left and its vertices stand at x - left from the pen.
struct StrokeGlyph {
  uint16_t first, count;
  int8_t left, right;
};

// A stroke font. Codes without a glyph have no vertices and the margins of the space.
struct StrokeFont {
  const StrokePoint* points;
  int8_t top, bottom;          // the highest and lowest y any glyph reaches: the text cell
  StrokeGlyph glyphs[FontCodes];
};

// The 8 x 8 font by code page 437 code: eight rows, top first; bit 7 is the left column.
extern const uint8_t kBitmapFont[FontCodes][BitmapCell];
extern const StrokeFont kTriplexStrokes;    // TriplexFont
extern const StrokeFont kSansSerifStrokes;  // SansSerifFont
