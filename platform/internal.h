// State and helpers shared by the files of platform/ only; other folders use graphics.h.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/graphics.h"

// The current graphics state, set by the Set... operations.
struct GraphicsState {
  int colour = White;
  int bkColour = Black;        // what colour number 0 shows
  int lineWidth = NormWidth;
  int fillPattern = SolidFill;
  int fillColour = White;
  int font = DefaultFont;
  int direction = HorizDir;
  int charSize = 1;
  int horizJustify = LeftText;
  int vertJustify = TopText;
  int userMultX = 1, userDivX = 1, userMultY = 1, userDivY = 1;
  bool userCharSize = false;   // the user factors replace the size, from SetUserCharSize to the next SetTextStyle
  int lastError = 0;           // what GraphResult reports
};

extern GraphicsState gGraphics;            // the one current graphics state
extern uint8_t gFrame[ScreenHeight][ScreenWidth];  // the indexed framebuffer

// Draws text in the current font, direction, size and justification (text.cpp).
void RenderText(int x, int y, std::string_view text);

// Code page 437 text as UTF-8, for the trace.
std::string Cp437ToUtf8(std::string_view text);
char32_t Cp437ToUnicode(unsigned char code);

// A new background colour shows at once: in a window, the screen is presented now.
void ShowBkColorChange();

// Keys waiting to be returned by ReadKey, in the order typed.
void PushKey(int code);
