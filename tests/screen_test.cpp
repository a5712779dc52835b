// The fixed screen's frames, panels and hatch, and the three input fields.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "platform/graphics.h"
#include "screen/screen.h"
#include "tests/harness.h"

namespace {

// A run that draws the working screen and waits at the welcome banner, then ends.
RunResult WorkingScreen(const std::vector<std::string>& extraArgs = {}) {
  std::vector<std::string> args = {"NOTITLE"};
  args.insert(args.end(), extraArgs.begin(), extraArgs.end());
  return RunVexaplot(args, "");
}

// The background hatch at the strip right of the panels, as a pattern number.
int BackgroundPattern(const RunResult& run) {
  static constexpr uint8_t kRows[3][8] = {{0xFF, 0xFF, 0, 0, 0xFF, 0xFF, 0, 0},
                                          {0xE0, 0xC1, 0x83, 0x07, 0x0E, 0x1C, 0x38, 0x70},
                                          {0xF0, 0x78, 0x3C, 0x1E, 0x0F, 0x87, 0xC3, 0xE1}};
  static constexpr int kPatterns[3] = {LineFill, SlashFill, BkSlashFill};
  for (int p = 0; p < 3; ++p) {
    bool match = true;
    for (int y = 96; y < 104 && match; ++y)
      for (int x = 632; x < 640 && match; ++x)
        match = run.Pixel(x, y) == (((kRows[p][y % 8] >> (7 - x % 8)) & 1) ? DarkGray : Black);
    if (match) return kPatterns[p];
  }
  return -1;
}

}  // namespace

TEST(ScreenLayout, ThickWhiteFramesAtTheirRectangles) {
  RunResult run = WorkingScreen();
  ASSERT_EQ(run.exitCode, 0);
  ASSERT_EQ(run.screen.size(), 640u * 480u);
  struct Frame { int x1, y1, x2, y2; };
  const Frame frames[] = {{3, 48, 327, 372}, {400, 20, 625, 48}, {350, 48, 625, 372},
                          {3, 382, 625, 410}, {3, 420, 625, 477}};
  for (const Frame& f : frames) {
    int midX = (f.x1 + f.x2) / 2 + 3, midY = (f.y1 + f.y2) / 2 + 3;
    for (int d = -1; d <= 1; ++d) {  // three pixels thick across each side
      EXPECT_EQ(run.Pixel(midX, f.y1 + d), White) << f.x1 << "," << f.y1;
      EXPECT_EQ(run.Pixel(midX, f.y2 + d), White) << f.x1 << "," << f.y1;
      EXPECT_EQ(run.Pixel(f.x1 + d, midY), White) << f.x1 << "," << f.y1;
      EXPECT_EQ(run.Pixel(f.x2 + d, midY), White) << f.x1 << "," << f.y1;
    }
  }
  // Inside the graph frame the area is cleared to black; outside it the hatch shows.
  EXPECT_EQ(run.Pixel(6, 360), Black);
  for (int y : {213, 214, 215, 216, 217, 218, 219, 220, 221, 222}) {
    bool onSeparator = (y >= 214 && y <= 216) || (y >= 219 && y <= 221);
    EXPECT_EQ(run.Pixel(360, y) == White, onSeparator) << "row " << y;
  }
  for (int x : {489, 490, 491}) EXPECT_EQ(run.Pixel(x, 150), White);
  for (int y : {247, 248, 249}) EXPECT_EQ(run.Pixel(500, y), White);
}

TEST(ScreenLayout, EachBackgroundHatchAppearsForSomeSeed) {
  std::set<int> seen;
  for (int tick = 0; tick < 30 && seen.size() < 3; ++tick) {
    RunResult run = WorkingScreen({"--seed", std::to_string(tick * 55)});
    int pattern = BackgroundPattern(run);
    EXPECT_NE(pattern, -1) << "seed " << tick * 55;
    seen.insert(pattern);
  }
  EXPECT_EQ(seen, (std::set<int>{LineFill, SlashFill, BkSlashFill}));
}

TEST(ScreenLayout, PanelTextsAtTheirPositionsAndColours) {
  RunResult run = WorkingScreen();
  const char* expected[] = {
      "text 410 23 13 sansserif h 2 COMMANDS...",
      "text 355 53 11 default h 1 (L)-",
      "text 390 53 2 default h 1 Load file",
      "text 390 108 2 default h 1 Mode",
      "text 495 78 11 default h 1 (T)",
      "text 530 63 2 default h 1 (w/o graph)",
      "text 530 198 2 default h 1 Quit",
      "text 360 223 13 sansserif h 2 CURRENT EQUATIONS...",
      "text 355 256 9 default h 1 BUFFER IS",
      "text 355 271 7 default h 1 1│",
      "text 355 361 7 default h 1 7│",
      "text 8 385 15 sansserif h 1 f(x)=",
      "text 115 0 9 sansserif h 5 VEXAPLOT",
      "text 310 0 12 sansserif h 5 v2.0",
  };
  for (const char* line : expected) EXPECT_TRUE(run.HasTrace(line)) << line;
  EXPECT_EQ(run.TraceWith("text 355 ").size() + run.TraceWith("text 495 ").size(), 17u + 1u + 7u);
  EXPECT_EQ(run.TraceWith("text 340 209 3 default v 1 ").size(), 1u);
}

TEST(EquationLine, AcceptedAndRefusedKeys) {
  struct Case { const char* keys; const char* echoed; int beeps; };
  const Case cases[] = {
      {"sin(x)", "SIN(X)", 0},
      {"x", "X", 0},
      {" ,=<>jkmuy{ESC}", "", 11},
      {"DFHVWZ", "DFHVWZ", 0},
      {"{UP}{F1}x", "X", 2},        // a two-code key beeps once; its scan code is discarded
      {"xy{BS}{BS}{BS}2", "2", 1},  // Backspace on an empty field does nothing, no beep
  };
  for (const Case& c : cases) {
    // The run ends at the next key wait.
    RunResult run = Session(c.keys);
    std::string echoed;
    for (const std::string& line : run.TraceWith("text ")) {
      const std::string prefix = " 385 7 sansserif h 1 ";
      size_t at = line.find(prefix);
      if (at != std::string::npos && line.size() == at + prefix.size() + 1) echoed += line.back();
    }
    // Every character echoed stays in the line unless Backspace removed it afterwards.
    if (std::string(c.keys).find("{BS}") == std::string::npos) {
      EXPECT_EQ(echoed, c.echoed) << c.keys;
    }
    EXPECT_EQ(run.TraceWith("beep").size(), static_cast<size_t>(c.beeps)) << c.keys;
  }
}

TEST(EquationLine, FortySixCharactersThenSilence) {
  std::string keys(47, 'x');
  RunResult run = Session(keys);
  EXPECT_EQ(run.TraceWith("beep").size(), 0u);
  size_t echoed = 0;
  for (const std::string& line : run.TraceWith("text ")) echoed += line.find(" 385 7 sansserif h 1 X") != std::string::npos;
  EXPECT_EQ(echoed, 46u);
  EXPECT_TRUE(run.HasTrace("text 595 385 7 sansserif h 1 X"));  // the 46th cell
  EXPECT_TRUE(run.HasTrace("text 607 388 7 sansserif h 1 _"));  // the cursor after it
  // Backspace then clears the 46th cell and moves the cursor back onto it.
  RunResult back = Session(keys + "{BS}");
  EXPECT_EQ(back.trace[back.trace.size() - 3], "text 607 388 0 sansserif h 1 _");
  EXPECT_EQ(back.trace[back.trace.size() - 2], "text 595 388 7 sansserif h 1 _");
}

TEST(NumberField, ConversionOfTheTypedCharacters) {
  struct Case { const char* text; double value; };
  const Case cases[] = {
      {"-12.5", -12.5}, {".5", 0.5}, {"5.", 5}, {"1-2", 0}, {"", 0}, {"-", 0},
      {"1..2", 0}, {"12345", 12345}, {"-1234", -1234}, {"-.5", -0.5}, {".", 0}, {"--1", 0},
  };
  for (const Case& c : cases) EXPECT_DOUBLE_EQ(NumberFieldValue(c.text), c.value) << c.text;
}

TEST(UpperCaseWord, OnlyLettersChange) {
  EXPECT_EQ(UpperCaseWord("notitle"), "NOTITLE");
  EXPECT_EQ(UpperCaseWord("load:my-file.1"), "LOAD:MY-FILE.1");
  EXPECT_EQ(UpperCaseWord("\xE3z"), "\xE3Z");
}
