// Typed equations in the buffer: storing, the panel's rows and cut, Z's full line, F on functions.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "commands/commands.h"
#include "graph/scale.h"
#include "platform/graphics.h"
#include "tests/buffer_session.h"

namespace {

std::string Repeat(const std::string& text, int times) {
  std::string out;
  for (int i = 0; i < times; ++i) out += text;
  return out;
}

const std::string kArrow = "\xE2\x86\x92";  // code 26 as the trace writes it

}  // namespace

// The row shows the parsed tokens, not the typed text: 2X gains its times sign, numbers that
// aren't whole are rounded to three decimals, and PI appears as the symbol, written in UTF-8 by
// the trace.
TEST(PanelRows, TokenAndNumberTexts) {
  struct Case { const char* typed; const char* row; };
  const Case cases[] = {
      {"2X^2-SIN(X)", "Y=2*X^2-SIN(X)"},
      {"-PI*X", "Y=-\xCF\x80*X"},
      {"PI*X", "Y=\xCF\x80*X"},
      {"3.14159", "Y=3.142"},
      {"0.0004", "Y=0.000"},
      {"1234567", "Y=1234567"},
      {"SQRT(X)+ABS(X)", "Y=\xE2\x88\x9A(X)+ABS(X)"},
      {"2.5X", "Y=2.500*X"},
  };
  for (const Case& c : cases) {
    RunResult run = Session(std::string(c.typed) + "\n");
    EXPECT_EQ(LastPanel(run), std::vector<std::string>{std::string("text 372 271 13 default h 1 ") + c.row}) << c.typed;
  }
}

// "Y=", 26 characters and "10" make exactly 30. With "100" there are 31, so the last 0 is dropped
// and the arrow marks the cut.
TEST(PanelRows, ThirtyCharactersInFullThirtyOneCutWithTheArrow) {
  const std::string base = Repeat("X+", 13);  // "Y=" and 26 characters
  RunResult thirty = Session(base + "10\n");
  EXPECT_EQ(LastPanel(thirty), std::vector<std::string>{"text 372 271 13 default h 1 Y=" + base + "10"});
  RunResult cut = Session(base + "100\n");
  const std::vector<std::string> rows = {
      "text 613 271 12 default h 1 " + kArrow,  // drawn first, in LightRed
      "text 372 271 13 default h 1 Y=" + base + "10",
  };
  EXPECT_EQ(LastPanel(cut), rows);
  // On the screen the arrow keeps its own colour; the text ends before it.
  int red = 0, other = 0;
  // At 8 pixels a character, 30 characters from x = 372 end at x = 611. Any colour but 12 from 612
  // on would mean that the text ran into the arrow's cell.
  for (int y = 271; y <= 278; ++y)
    for (int x = 612; x <= 623; ++x) {
      int colour = cut.Pixel(x, y);
      if (colour == 12) ++red; else if (colour != 0) ++other;
    }
  EXPECT_GT(red, 0);
  EXPECT_EQ(other, 0);
}

// The fifth equation takes 13 again, which shows the cycle wrapping after four colours.
TEST(PanelRows, ColoursFollowTheCycleAndTheBufferOffStoresNothing) {
  RunResult run = Session("X\n2X\n3X\n4X\n5X\n");
  const std::vector<std::string> rows = {
      "text 372 271 13 default h 1 Y=X",   "text 372 286 11 default h 1 Y=2*X",
      "text 372 301 14 default h 1 Y=3*X", "text 372 316 10 default h 1 Y=4*X",
      "text 372 331 13 default h 1 Y=5*X",
  };
  EXPECT_EQ(LastPanel(run), rows);
  RunResult off = Session("T\nX\n");
  EXPECT_TRUE(off.TraceWith("text 372 ").empty());
  // A parse error neither stores nor advances the colour.
  RunResult error = Session("X+\n X\n");
  EXPECT_EQ(LastPanel(error), std::vector<std::string>{"text 372 271 13 default h 1 Y=X"});
}

TEST(DisplayLine, SeventyFiveCharactersInFullSeventySixCutWithTheArrow) {
  // Each ".1+" shows as "0.100+": Y= and 12 of them are 74 characters.
  const std::string typed = Repeat(".1+", 12);
  const std::string shown = "Y=" + Repeat("0.100+", 12);
  // 74 characters and the X make 75, which fits. With "10" in its place there are 76, and only the
  // 1 is kept.
  RunResult full = Session(typed + "X\nZ\n1 ");
  EXPECT_TRUE(full.HasTrace("text 10 445 13 default h 1 " + shown + "X"));
  EXPECT_TRUE(full.TraceWith("text 614 445 ").empty());
  EXPECT_TRUE(full.HasTrace("text 613 271 12 default h 1 " + kArrow));  // the panel cuts it
  RunResult cut = Session(typed + "10\nZ\n1 ");
  EXPECT_TRUE(cut.HasTrace("text 614 445 12 default h 1 " + kArrow));
  EXPECT_TRUE(cut.HasTrace("text 10 445 13 default h 1 " + shown + "1"));
  // The longest texts a line can give keep 75 of their characters.
  RunResult longest = Session(Repeat(".1X", 15) + "\nZ\n1 ");
  std::vector<std::string> lines = longest.TraceWith("text 10 445 13 default h 1 ");
  ASSERT_EQ(lines.size(), 1u);
  // TraceWith gives whole trace lines, so the length of the prefix is added to the 75 characters
  // of shown text.
  EXPECT_EQ(lines[0].size(), std::string("text 10 445 13 default h 1 ").size() + 75);
}

// The same sign changes as on a vertical line, but here the whole token list has to move; an
// unchanged SIN(X) shows that it arrived complete.
TEST(ChangeSignCommand, FunctionToEachSignAndBack) {
  struct Case { const char* keys; const char* row; };
  const Case cases[] = {
      {"F\n12", "Y\xE2\x89\xA4SIN(X)"},
      {"F\n12F\n11", "Y\xE2\x89\xA5SIN(X)"},
      {"F\n12F\n13", "Y=SIN(X)"},
      {"F\n13", "Y=SIN(X)"},
  };
  for (const Case& c : cases) {
    RunResult run = Session(std::string("SIN(X)\n") + c.keys);
    EXPECT_EQ(LastPanel(run), std::vector<std::string>{std::string("text 372 271 13 default h 1 ") + c.row}) << c.keys;
  }
}

// 3*X moves from row 3 to row 2 and keeps 14. Colours belong to entries, not to rows.
TEST(DeleteCommand, LaterEntriesMoveUpAndKeepTheirColours) {
  RunResult run = Session("X\n2X\n3X\nD\n2C");
  const std::vector<std::string> rows = {
      "text 372 271 13 default h 1 Y=X",
      "text 372 286 14 default h 1 Y=3*X",
  };
  EXPECT_EQ(LastPanel(run), rows);
}

TEST(AddLoop, IChoosesTheInequalityOfTheNextEntryOnly) {
  RunResult run = Session("A\nI\n2X\nV\n3\nI\n1V\n4\nC\n");
  const std::vector<std::string> rows = {
      "text 372 271 13 default h 1 Y\xE2\x89\xA4X",
      "text 372 286 11 default h 1 X=3",
      "text 372 301 14 default h 1 X\xE2\x89\xA5" "4",
  };
  EXPECT_EQ(LastPanel(run), rows);
  EXPECT_TRUE(run.HasTrace("text 10 430 7 default h 1 X \xE2\x89\xA5"));
  // Either row is accepted, so the test does not fix where the question stands.
  EXPECT_TRUE(run.HasTrace("text 10 430 7 default h 1 Choose an inequality type:") ||
              run.HasTrace("text 10 445 7 default h 1 Choose an inequality type:"));
}

// The space after "X+" answers the one parse error, which also shows that the loop goes on after
// it.
TEST(AddLoop, EquationsAreStoredButNotGraphed) {
  RunResult run = Session("A\nX\nX+\n C\n");
  EXPECT_EQ(LastPanel(run), std::vector<std::string>{"text 372 271 13 default h 1 Y=X"});
  EXPECT_EQ(run.TraceWith("beep").size(), 1u);
  // Nothing drawn in the graph area, where the same line typed in the main loop draws its curve.
  auto magentaInArea = [](const RunResult& r) {
    // The first entry's colour is LightMagenta, so counting that colour inside the graph area
    // detects its curve.
    int count = 0;
    for (int y = GraphTop; y <= GraphBottom; ++y)
      for (int x = GraphLeft; x <= GraphRight; ++x) count += r.Pixel(x, y) == LightMagenta;
    return count;
  };
  EXPECT_EQ(magentaInArea(run), 0);
  // The control run: the same equation in the main loop does leave pixels, so the zero above is
  // not due to a wrong area or colour.
  EXPECT_GT(magentaInArea(Session("X\n")), 0);
}

TEST(MainLoop, TypedInequalityIsStoredWithItsType) {
  RunResult run = Session("I\n1SIN(X)\nX\n");
  const std::vector<std::string> rows = {
      "text 372 271 13 default h 1 Y\xE2\x89\xA5SIN(X)",
      "text 372 286 11 default h 1 Y=X",
  };
  EXPECT_EQ(LastPanel(run), rows);
}
