// The graphics and console services every other folder draws and reads through.
// Only platform/ knows about SDL, libpng or the headless backend.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// Screen size and colour numbers of the 16-colour mode.
inline constexpr int ScreenWidth = 640;
inline constexpr int ScreenHeight = 480;

enum Colour : int {
  Black = 0, Blue, Green, Cyan, Red, Magenta, Brown, LightGray,
  DarkGray, LightBlue, LightGreen, LightCyan, LightRed, LightMagenta, Yellow, White
};

// Fonts, directions and justification, numbered as the classic graphics interface numbers them.
enum FontName : int { DefaultFont = 0, TriplexFont = 1, SansSerifFont = 3 };
enum TextDirection : int { HorizDir = 0, VertDir = 1 };
enum HorizJustify : int { LeftText = 0, CenterText = 1, RightText = 2 };
enum VertJustify : int { BottomText = 0, VCenterText = 1, TopText = 2 };
enum FillPattern : int { EmptyFill = 0, SolidFill = 1, LineFill = 2, SlashFill = 4, BkSlashFill = 5 };
enum LineStyle : int { SolidLn = 0 };
enum LineWidth : int { NormWidth = 1, ThickWidth = 3 };

// Graphics service.
int RegisterBGIdriver();          // >= 0 on success
int RegisterBGIfont(FontName font);  // >= 0 on success
void InitGraph(int& driver, int& mode, std::string_view path);
int GraphResult();                // code of the last graphics error, 0 = none; reading it clears it
std::string GraphErrorMsg(int code);
void SetGraphMode(int mode);
void CloseGraph();
void ClearDevice();
void SetColor(int colour);
int GetColor();
void SetBkColor(int colour);
void SetLineStyle(int style, unsigned pattern, int width);
void SetFillStyle(int pattern, int colour);
void SetTextStyle(int font, int direction, int size);
// Stroked text from now on is the normal size (4) scaled by multX/divX across and multY/divY
// down, until the next SetTextStyle.
void SetUserCharSize(int multX, int divX, int multY, int divY);
void SetTextJustify(int horiz, int vert);
// Text is in code page 437; only the strokes or set bits are drawn.
void OutTextXY(int x, int y, std::string_view text);
// Pixels the text takes along and across its reading direction in the current font and size.
int TextWidth(std::string_view text);
int TextHeight(std::string_view text);
void Line(int x1, int y1, int x2, int y2);
void Bar(int x1, int y1, int x2, int y2);
void Bar3D(int x1, int y1, int x2, int y2, int depth, bool top);

// Direct framebuffer access for presentation, screenshots and tests.
uint8_t GetPixel(int x, int y);   // 0 outside the screen
void PutPixel(int x, int y, int colour);  // clipped
const uint8_t* FrameBuffer();     // ScreenWidth * ScreenHeight colour numbers, row by row
int CurrentBkColor();             // what colour number 0 shows now

// Console service.
int ReadKey();                    // waits; cursor and function keys give 0, then the scan code
void Sound(int hz);
void NoSound();
void Delay(int ms);
// Delays run against a target time, so that drawing between them does not stretch their sum;
// a target further behind than this (after a key wait) starts again from now.
inline constexpr int DelayCatchUpMs = 100;
void TextColor(int colour);
void TextBackground(int colour);
void Randomize();                 // seeds from the clock, in steps of the old 55 ms tick
int Random(int n);                // 0 .. n - 1
double RandomReal();              // [0, 1)

// Code page 437 text as UTF-8, for what the program writes to a terminal or a file.
std::string Cp437ToUtf8(std::string_view text);
