// The fixed screen: background, logo, banner, frames, the equations panel, input and message boxes,
// area clearing.
#include <string>

#include "platform/graphics.h"
#include "screen/screen.h"
#include "state/state.h"

namespace {

// DrawMessageBox and IsSpokenText share these bounds, but ClearMessageArea has its own numbers,
// which must move with them.
inline constexpr int kMessageBoxTop = 420;     // the message box's frame, top and bottom
inline constexpr int kMessageBoxBottom = 477;

void ClearRectangle(int x1, int y1, int x2, int y2) {
  SetFillStyle(SolidFill, Black);
  Bar(x1, y1, x2, y2);
}

// A thick White frame whose inside is cleared to black.
void ThickFrame(int x1, int y1, int x2, int y2) {
  // Bar3D draws the outline in the current colour and line style and the inside in the fill style,
  // so all three are set first. They stay set afterwards.
  SetColor(White);
  SetFillStyle(SolidFill, Black);
  SetLineStyle(SolidLn, 0, ThickWidth);
  Bar3D(x1, y1, x2, y2, 0, true);
}

}  // namespace

void DrawText(int x, int y, int colour, std::string_view text) {
  SetTextStyle(DefaultFont, HorizDir, 1);
  SetColor(colour);
  OutTextXY(x, y, text);
}

void FillBackground() {
  Randomize();
  // Truncation picks an index from 0 to 2, e.g. 0.7 * 3 = 2.1 gives 2. A RandomReal of 1 would
  // index past kHatches.
  int choice = static_cast<int>(RandomReal() * 3);
  static constexpr int kHatches[3] = {LineFill, SlashFill, BkSlashFill};
  SetFillStyle(kHatches[choice], DarkGray);
  Bar(0, 0, 640, 480);
}

// The slanted box is drawn twice on the same lines, thick and then thin, so the cyan shows as an
// edge on both sides of the red.
void DrawLogo(int x, int y) {
  auto box = [&] {
    Line(x + 12, y + 3, x + 103, y + 3);
    Line(x + 3, y + 42, x + 90, y + 42);
    Line(x + 12, y + 3, x + 3, y + 42);
    Line(x + 103, y + 3, x + 90, y + 42);
  };
  SetLineStyle(SolidLn, 0, ThickWidth);
  SetColor(LightCyan);
  box();
  SetLineStyle(SolidLn, 0, NormWidth);
  SetColor(LightRed);
  box();
  SetTextStyle(TriplexFont, HorizDir, 4);
  // Six copies, each two pixels further right, build a trail under the green text drawn last.
  // Adding 1 to Random(6) avoids colour 0, which is black.
  for (int d = 18; d <= 28; d += 2) {
    Randomize();
    SetColor(Random(6) + 1);
    OutTextXY(x + d, y + 5, "XAQ");
  }
  SetColor(LightGreen);
  OutTextXY(x + 31, y + 5, "XAQ");
}

void DrawBanner() {
  SetTextStyle(SansSerifFont, HorizDir, 5);
  SetColor(LightBlue);
  OutTextXY(115, 0, "VEXAPLOT");
  SetColor(LightRed);
  OutTextXY(310, 0, "v2.0");
  SetTextStyle(DefaultFont, VertDir, 1);
  SetColor(Cyan);
  SetTextJustify(LeftText, VCenterText);
  OutTextXY(340, 209, "VEXAPLOT - graphs, inequalities, systems");
  // Justification is global, so it is put back for later text placed by its top left corner.
  SetTextJustify(LeftText, TopText);
}

void DrawGraphFrame() { ThickFrame(3, 48, 327, 372); }

void DrawPanelFrames() {
  ThickFrame(400, 20, 625, 48);
  ThickFrame(350, 48, 625, 372);
  // These dividers take their white colour and thick line from the ThickFrame call just above.
  Line(350, 215, 625, 215);
  Line(350, 220, 625, 220);
}

void DrawEquationsPanel() {
  SetLineStyle(SolidLn, 0, ThickWidth);
  SetColor(White);
  Line(350, 248, 625, 248);
  SetTextStyle(SansSerifFont, HorizDir, 2);
  SetColor(LightMagenta);
  OutTextXY(360, 223, "CURRENT EQUATIONS...");
  DrawText(355, 256, LightBlue, "BUFFER IS");
  for (int i = 1; i <= 7; ++i) {
    // Rows start at y = 271 for i = 1 and end at 361 for i = 7. ClearEquationList starts at x =
    // 372, right of these two-character labels, so they survive it.
    std::string row = std::to_string(i) + "\xB3";
    DrawText(355, 256 + 15 * i, LightGray, row);
  }
}

void DrawInputBox() {
  ThickFrame(3, 382, 625, 410);
  SetTextStyle(SansSerifFont, HorizDir, 1);
  SetColor(White);
  OutTextXY(8, InputLineRow, "f(x)=");
}

void DrawMessageBox() { ThickFrame(3, kMessageBoxTop, 625, kMessageBoxBottom); }

// Both box bounds are exclusive: 421 to 476 count, 420 and 477 don't. The x position is ignored.
bool IsSpokenText(int, int y) { return y == InputLineRow || (y > kMessageBoxTop && y < kMessageBoxBottom); }

void DrawInequalityPrompt() {
  SetTextStyle(SansSerifFont, HorizDir, 1);
  // Width is scaled to 5/13 and height to 1/2 for this label alone; the 1:1 call below undoes it.
  SetUserCharSize(5, 13, 1, 2);
  SetLineStyle(SolidLn, 0, NormWidth);
  SetColor(White);
  OutTextXY(8, InputLineRow, InequalityType == 0 ? "y>f(x)=" : "y<f(x)=");
  SetUserCharSize(1, 1, 1, 1);
  Line(14, 404, 20, 404);
}

// A three-pixel border centred on x = 3 covers 2 to 4, so clearing from 5 leaves the frame whole.
void ClearGraphArea() { ClearRectangle(5, 50, 325, 370); }
void ClearEquationList() { ClearRectangle(372, 271, 623, 370); }
void ClearInputText() { ClearRectangle(55, 384, 623, 408); }
void ClearMessageArea() { ClearRectangle(5, 423, 623, 475); }
void ClearPromptLabel() { ClearRectangle(5, 384, 55, 408); }
