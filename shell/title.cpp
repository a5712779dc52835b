// The animated title before the working screen, and the welcome banner after it.
#include "shell/title.h"

#include "platform/graphics.h"
#include "screen/screen.h"

namespace {

// Our three credit lines: under the V of scene 4, above the prompt of scene 5, in the banner.
// The first stays while the fan of scene 5 closes in, so it must end inside the fan: at most
// 48 characters.
constexpr const char* kTitleCredit = "Curves, inequalities and systems, graphed";
constexpr const char* kFanCredit = "Type an equation, watch its curve appear";
constexpr const char* kWelcomeCredit = "Graph functions, shade inequalities, solve systems.";

inline constexpr int kSettleDelay = 1000;  // ms each of the mark and "presents" stays alone
inline constexpr int kGrowDelay = 7;       // ms per step of the line under "presents"
inline constexpr int kSweepDelay = 3;      // ms per step of the sweeps of scene 3
inline constexpr int kVeeDelay = 30;       // ms per step of the V of scene 4

// One copy of the mark in a fresh random colour 1 to 7; the generator is reseeded first,
// so copies drawn within one clock tick share their colour.
void RandomMark(int x) {
  Randomize();
  SetColor(Random(7) + 1);
  OutTextXY(x, 10, "XAQ");
}

// Scene 1: "XAQ" grows from size 1 to 6 while it moves right, then settles into a slanted box.
void SceneMark() {
  SetTextJustify(LeftText, TopText);
  SetLineStyle(SolidLn, 0, NormWidth);
  SetTextStyle(TriplexFont, HorizDir, 1);
  struct SizeStep { int x, size; };
  static constexpr SizeStep kSizeSteps[] = {{70, 2}, {115, 3}, {145, 4}, {190, 5}, {220, 6}};
  for (int x = 40; x <= 265; x += 15) {
    SetFillStyle(SolidFill, Black);
    Bar(0, 10, 350, 65);  // erases the previous copy
    for (const SizeStep& step : kSizeSteps)
      if (x == step.x) SetTextStyle(TriplexFont, HorizDir, step.size);
    RandomMark(x);
  }
  SetLineStyle(SolidLn, 0, ThickWidth);
  SetColor(LightCyan);
  Line(260, 5, 390, 5);
  Line(245, 72, 375, 72);
  Line(260, 2, 245, 75);
  Line(390, 2, 375, 75);
  Line(260, 3, 390, 3);
  Line(245, 75, 375, 75);
  Line(257, 2, 242, 75);
  Line(393, 2, 378, 75);
  SetLineStyle(SolidLn, 0, NormWidth);
  SetColor(LightRed);
  Line(258, 4, 391, 4);
  Line(243, 74, 377, 74);
  Line(258, 4, 243, 74);
  Line(391, 4, 377, 74);
  for (int x = 265; x <= 275; ++x) RandomMark(x);
  SetColor(LightGreen);
  OutTextXY(276, 10, "XAQ");
  Delay(kSettleDelay);
}

// Scene 2: a line grows from both edges to the middle and vanishes with a flash; "presents".
void ScenePresents() {
  SetLineStyle(SolidLn, 0, NormWidth);
  SetColor(LightGray);
  for (int left = 0, right = 640; left < 320; left += 5, right -= 5) {
    Line(left, 130, left + 5, 130);
    Line(right, 130, right - 5, 130);
    Delay(kGrowDelay);
  }
  SetColor(Black);
  Line(0, 130, 640, 130);
  SetBkColor(LightGray);
  SetBkColor(Black);
  SetColor(LightGray);
  SetTextJustify(CenterText, TopText);
  SetTextStyle(TriplexFont, HorizDir, 1);
  OutTextXY(320, 120, "presents");
  Delay(kSettleDelay);
}

// A thick line drawn along row y from left to right in colour, then erased the same way.
void Sweep(int y, int colour) {
  for (int pass : {colour, static_cast<int>(Black)}) {
    SetColor(pass);
    for (int x = 0; x <= 635; x += 5) {
      Line(x, y, x + 5, y);
      Delay(kSweepDelay);
    }
  }
}

// Scene 3: the product name and version, each after a sweep and a flash in its colour.
void SceneProduct() {
  SetLineStyle(SolidLn, 0, ThickWidth);
  SetTextStyle(SansSerifFont, HorizDir, 12);
  Sweep(240, LightBlue);
  SetColor(LightBlue);
  SetBkColor(LightBlue);
  SetBkColor(Black);
  OutTextXY(320, 150, "VEXAPLOT");
  Sweep(345, LightRed);
  SetBkColor(LightRed);
  SetBkColor(Black);
  SetColor(LightRed);
  OutTextXY(320, 265, "v2.0");
}

// Scene 4: two lines close into a V from the sides, vanish with a flash; the first credit.
void SceneCredit() {
  SetLineStyle(SolidLn, 0, NormWidth);
  SetTextStyle(DefaultFont, HorizDir, 1);
  SetColor(Cyan);
  for (int a = 0, y = 243, b = 640; a < 320; a += 10, y += 7, b -= 10) {
    Line(a, y, a + 10, y + 7);
    Line(b, y, b - 10, y + 7);
    Delay(kVeeDelay);
  }
  SetLineStyle(SolidLn, 0, ThickWidth);
  SetColor(Black);
  Line(0, 243, 320, 467);
  Line(320, 467, 640, 243);
  SetBkColor(LightCyan);
  SetBkColor(Black);
  SetColor(LightCyan);
  SetTextStyle(DefaultFont, HorizDir, 1);
  OutTextXY(320, 425, kTitleCredit);
}

// Scene 5: a fan of lines in random colours, each turning the background its colour;
// then the second credit and the prompt.
void SceneFan() {
  SetLineStyle(SolidLn, 0, NormWidth);
  for (int y = 160; y <= 475; y += 5) {
    Randomize();
    int colour = static_cast<int>(RandomReal() * 15) + 1;
    SetColor(colour);
    SetBkColor(colour);
    Line(0, y, y - 155, 479);
    Line(639, y, 795 - y, 479);
  }
  SetBkColor(Black);
  SetTextStyle(DefaultFont, HorizDir, 1);
  SetColor(LightGreen);
  OutTextXY(320, 440, kFanCredit);
  SetColor(Red);
  OutTextXY(320, 455, "Press any key to continue");
  SetTextJustify(LeftText, TopText);
}

}  // namespace

void TitleSequence() {
  SceneMark();
  ScenePresents();
  SceneProduct();
  SceneCredit();
  SceneFan();
  // A key typed during the animation waits in the queue and ends this wait at once.
  ReadAnyKey();
  ClearDevice();
}

void ShowWelcome() {
  SetTextJustify(LeftText, TopText);
  DrawLogo(35, 425);
  DrawText(150, 431, LightGray, "welcomes you to");
  DrawText(280, 431, LightBlue, "VEXAPLOT");
  DrawText(350, 431, Red, "v2.0");
  DrawText(150, 445, LightGray, kWelcomeCredit);
  DrawText(150, 459, LightGray, "Press any key to begin this program.");
  AcknowledgeMessage();
}
