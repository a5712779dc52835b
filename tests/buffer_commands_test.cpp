// The buffer through the keyboard: T, A's loop, Z, D, F and P in headless runs, and F's
// moves of a slot's data.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "buffer/buffer.h"
#include "commands/commands.h"
#include "platform/session.h"
#include "state/state.h"
#include "tests/buffer_session.h"

// Text lines in the trace give x, y, colour, font, direction, size and string. The run with a
// single T already contains an ON, so the switch's state is also drawn before the first T.
TEST(BufferSwitch, TShowsOnAndOffWithoutRemnants) {
  RunResult off = Session("T\n");
  EXPECT_TRUE(off.HasTrace("text 435 256 4 default h 1 ON"));
  EXPECT_TRUE(off.HasTrace("text 435 256 4 default h 1 OFF"));
  RunResult on = Session("T\nT\n");
  // The two ON lines are the one drawn at the start and the one after the second T; the single OFF
  // belongs to the first T.
  EXPECT_EQ(on.TraceWith("text 435 256 4 default h 1 ON").size(), 2u);
  EXPECT_EQ(on.TraceWith("text 435 256 4 default h 1 OFF").size(), 1u);
  // "ON" ends at x = 450; nothing of "OFF" is left beyond it.
  EXPECT_TRUE(AllBlack(on, 451, 256, 465, 265));
  EXPECT_FALSE(AllBlack(on, 435, 256, 450, 263));
  // Proves that OFF does paint beyond x = 450. Without this, the black check on the other run
  // would pass even if OFF never reached that far.
  EXPECT_FALSE(AllBlack(off, 451, 256, 458, 263));
}

// The space after A answers the refusal's wait; the message area can only be black at the end
// because that key was taken.
TEST(BufferSwitch, AddWithTheBufferOffIsRefused) {
  RunResult run = Session("T\nA\n x");
  EXPECT_EQ(Beeps(run), 1u);
  EXPECT_TRUE(run.HasTrace("text 10 430 4 default h 1 I can't add functions to an inactive buffer!"));
  EXPECT_TRUE(run.HasTrace("text 10 445 4 default h 1 Please press any key to continue."));
  // The missing loop prompt shows that A refuses before entering its loop, not after a first
  // round.
  EXPECT_TRUE(run.TraceWith("text 10 430 7 default h 1 Type function above").empty());
  EXPECT_TRUE(AllBlack(run, 5, 423, 623, 475));  // cleared after the key
}

// The start colour 10 is the last of the cycle and is advanced before each entry, so the three
// lines take 13, 11 and 14.
TEST(AddLoop, VStoresVerticalLinesInTheColourCycleAndCLeaves) {
  RunResult run = Session(AddLines({"5", "2.5", "-3"}));
  // Three values give four loop prompts: one before each V and one before the closing C.
  EXPECT_EQ(run.TraceWith("text 10 430 7 default h 1 Type function above, or [I,V,C].").size(), 4u);
  EXPECT_EQ(run.TraceWith("text 10 430 7 default h 1 X =").size(), 3u);
  // Rows are 15 pixels apart from y = 271. Whole values show no decimals, others show three.
  const std::vector<std::string> rows = {
      "text 372 271 13 default h 1 X=5",
      "text 372 286 11 default h 1 X=2.500",
      "text 372 301 14 default h 1 X=-3",
  };
  EXPECT_EQ(LastPanel(run), rows);
  EXPECT_EQ(Beeps(run), 0u);
  // Nothing is drawn in the graph area by the Add loop.
  EXPECT_TRUE(run.TraceWith("text 372 316").empty());
}

// VW is followed by the value 7, as V would be. Q and D each give a parse error, and the space
// after each answers its "try again" wait; without those spaces the next command letter would be
// taken as the answer.
TEST(AddLoop, VWActsAsVWhileQAndDGoToTheParser) {
  RunResult run = Session("A\nVW\n7\nQ\n D\n C\n");
  EXPECT_EQ(LastPanel(run), std::vector<std::string>{"text 372 271 13 default h 1 X=7"});
  EXPECT_EQ(Beeps(run), 2u);  // the two parse errors
  EXPECT_EQ(run.TraceWith("text 10 445 4 default h 1 Please press any key to try again.").size(), 2u);
}

// The eighth store drops X=1 and moves the rest up, so row 1 is X=2 in its own colour 11. X=8
// takes 10, the end of the second round of the cycle, at y = 271 + 6 * 15 = 361.
TEST(AddLoop, EightLinesKeepTheNewestSeven) {
  RunResult run = Session(AddLines({"1", "2", "3", "4", "5", "6", "7", "8"}));
  std::vector<std::string> rows = LastPanel(run);
  ASSERT_EQ(rows.size(), 7u);
  EXPECT_EQ(rows.front(), "text 372 271 11 default h 1 X=2");
  EXPECT_EQ(rows.back(), "text 372 361 10 default h 1 X=8");
}

// After Z the 2 picks the position without Enter, and the space answers the closing wait.
TEST(DisplayCommand, ShowsAnEntryInItsColourAndSetsPlotColor) {
  RunResult run = Session(AddLines({"5", "-2.5"}) + "Z\n2 ");
  EXPECT_TRUE(run.HasTrace("text 10 430 3 default h 1 Display which equation: 1,2,3,4,5,6,7,C"));
  EXPECT_TRUE(run.HasTrace("text 10 445 11 default h 1 X=-2.500"));
  EXPECT_TRUE(run.HasTrace("text 10 430 7 default h 1 The equation in position #2 is:"));
  EXPECT_TRUE(run.HasTrace("text 10 460 7 default h 1 Please press any key to continue."));
  EXPECT_TRUE(AllBlack(run, 5, 423, 623, 475));
  // Z on entry 1 sets PlotColor to its colour, so the next line follows 13 with 11.
  RunResult next = Session(AddLines({"5", "-2.5"}) + "Z\n1 " + AddLines({"9"}));
  // Without Z the third line would take 14, the colour after the second entry's 11.
  EXPECT_EQ(LastPanel(next).back(), "text 372 301 11 default h 1 X=9");
}

// This message puts its second line at y = 440, where the other messages of these commands use
// 445, so the test also checks that nothing is written at 445.
TEST(DisplayCommand, FreePositionIsReportedAtRows430And440) {
  RunResult run = Session(AddLines({"1", "2", "3"}) + "Z\n7 ");
  EXPECT_TRUE(run.HasTrace("text 10 430 4 default h 1 There is no equation in buffer position #7"));
  EXPECT_TRUE(run.HasTrace("text 10 440 4 default h 1 Please press any key to continue."));
  EXPECT_TRUE(run.TraceWith("text 10 445 ").empty());
  EXPECT_TRUE(AllBlack(run, 5, 423, 623, 475));
  // A function key answers the wait whole: its scan code does not reach the line editor.
  RunResult functionKey = Session("Z\n7{F1}");
  EXPECT_EQ(Beeps(functionKey), 0u);
}

TEST(DisplayCommand, RefusedKeysBeepAndSmallCLeaves) {
  // x, 8, 0 and a function key (once, its scan code 67 is a "C") are refused.
  RunResult run = Session(AddLines({"1"}) + "Z\nx8{F9}0c");
  // Four beeps for x, 8, F9 and 0. A fifth would mean that F9 was read as two keys, and a missing
  // one that its scan code had already left the prompt as C.
  EXPECT_EQ(Beeps(run), 4u);
  EXPECT_TRUE(run.TraceWith("text 10 430 7 default h 1 The equation").empty());
  EXPECT_TRUE(run.TraceWith("text 10 430 4 ").empty());
  EXPECT_TRUE(AllBlack(run, 5, 423, 623, 475));
}

// Positions are counted afresh after each removal: the first 1 deletes X=1, X=2 moves up, and the
// second 1 deletes that. X=3 remains in row 1 with its own colour 14.
TEST(DeleteCommand, LoopsUntilCAndRedrawsAfterEachRemoval) {
  RunResult run = Session(AddLines({"1", "2", "3"}) + "D\n11C");
  EXPECT_EQ(run.TraceWith("text 10 430 7 default h 1 Which equation do you want to delete?").size(), 3u);
  EXPECT_EQ(run.TraceWith("text 10 446 3 default h 1 (COMMANDS: 1,2,3,4,5,6,7,C):").size(), 3u);
  EXPECT_EQ(LastPanel(run), std::vector<std::string>{"text 372 271 14 default h 1 X=3"});
  EXPECT_TRUE(AllBlack(run, 372, 286, 623, 370));  // rows 2 and 3 gone from the screen
}

// A digit from 1 to 7 is a valid key even when its position is free, so 5, 7 and 3 pass without a
// beep; x and 9 are refused with one.
TEST(DeleteCommand, FreePositionsAndAnEmptyBufferChangeNothing) {
  RunResult empty = Session("D\n57c");
  EXPECT_EQ(Beeps(empty), 0u);
  EXPECT_TRUE(empty.TraceWith("text 372 ").empty());
  EXPECT_EQ(empty.TraceWith("text 10 430 7 default h 1 Which equation").size(), 3u);
  RunResult two = Session(AddLines({"1", "2"}) + "D\n3x9C");
  EXPECT_EQ(Beeps(two), 2u);
  EXPECT_EQ(two.TraceWith("text 372 271 ").size(), 2u);  // drawn by the two stores only
}

// After F the first digit picks the position and the second the sign, so "12" turns entry 1 into
// less or equal. The longer cases go through an inequality first, to cover the change of type and
// the way back.
TEST(ChangeSignCommand, AllThreeSignsOnAVerticalLine) {
  struct Case { const char* keys; const char* row; };
  // The literals are split before the 5 because a hex escape takes every hex digit that follows;
  // unsplit, the 5 would become part of the last escape.
  const Case cases[] = {
      {"F\n12", "text 372 271 13 default h 1 X\xE2\x89\xA4" "5"},
      {"F\n12F\n11", "text 372 271 13 default h 1 X\xE2\x89\xA5" "5"},
      {"F\n12F\n13", "text 372 271 13 default h 1 X=5"},
      {"F\n13", "text 372 271 13 default h 1 X=5"},
  };
  for (const Case& c : cases) {
    RunResult run = Session(AddLines({"5"}) + c.keys);
    EXPECT_TRUE(run.HasTrace("text 10 430 3 default h 1 Choose a sign: (1) \xE2\x89\xA5  (2) \xE2\x89\xA4  (3) =  (4) Cancel"));
    EXPECT_EQ(LastPanel(run), std::vector<std::string>{c.row}) << c.keys;
    EXPECT_TRUE(AllBlack(run, 5, 423, 623, 475));
  }
}

TEST(ChangeSignCommand, CancelAndFreePositionsLeaveThePanel) {
  RunResult cancel = Session(AddLines({"5"}) + "F\n1x4");
  EXPECT_EQ(Beeps(cancel), 1u);
  // One drawing of row 1, from the store, means that Cancel did not redraw the panel.
  EXPECT_EQ(cancel.TraceWith("text 372 271 ").size(), 1u);
  EXPECT_TRUE(AllBlack(cancel, 5, 423, 623, 475));
  RunResult free = Session(AddLines({"5"}) + "F\n2 ");
  EXPECT_TRUE(free.HasTrace("text 10 430 4 default h 1 There is no equation in buffer position #2"));
  EXPECT_TRUE(free.HasTrace("text 10 440 4 default h 1 Please press any key to continue."));
  EXPECT_TRUE(free.TraceWith("text 10 430 3 default h 1 Choose a sign").empty());
  RunResult leave = Session(AddLines({"5"}) + "F\nC");
  EXPECT_TRUE(leave.TraceWith("text 10 430 3 default h 1 Choose a sign").empty());
}

// The x is refused with a beep, the small n is accepted and shown as N, and the space answers the
// wait. Z then shows entry 1 to prove that it survived.
TEST(PurgeCommand, NoKeepsTheBufferWithALightBlueN) {
  RunResult run = Session(AddLines({"5"}) + "P\nxn Z\n1 ");
  EXPECT_EQ(Beeps(run), 1u);
  EXPECT_TRUE(run.HasTrace("text 10 430 4 default h 1 ** WARNING **  PURGE will delete everything from the buffer!"));
  EXPECT_TRUE(run.HasTrace("text 10 445 7 default h 1 Are you sure you want to do this?"));
  EXPECT_TRUE(run.HasTrace("text 325 445 9 default h 1 N"));
  EXPECT_TRUE(run.HasTrace("text 10 460 7 default h 1 Please press any key to continue."));
  EXPECT_TRUE(run.TraceWith("text 10 430 7 default h 1 Should I clear the graph?").empty());
  EXPECT_TRUE(run.HasTrace("text 10 445 13 default h 1 X=5"));  // still there for Z
  EXPECT_TRUE(AllBlack(run, 5, 423, 623, 475));
}

// The first answer empties the buffer, the second only decides about the graph. After N there is a
// wait, which the space answers.
TEST(PurgeCommand, YesEmptiesTheBufferThenAsksAboutTheGraph) {
  RunResult keep = Session(AddLines({"5", "6"}) + "P\nyN ");
  EXPECT_TRUE(keep.HasTrace("text 10 430 7 default h 1 Should I clear the graph?"));
  EXPECT_TRUE(keep.HasTrace("text 253 430 9 default h 1 N"));
  EXPECT_TRUE(keep.HasTrace("text 10 445 7 default h 1 Press any key to continue."));
  EXPECT_TRUE(AllBlack(keep, 372, 271, 623, 370));
  EXPECT_TRUE(AllBlack(keep, 5, 423, 623, 475));
  RunResult gone = Session(AddLines({"5"}) + "P\nYN Z\n1 ");
  EXPECT_TRUE(gone.HasTrace("text 10 430 4 default h 1 There is no equation in buffer position #1"));
  // After a purge new entries start again at row 1, the colour cycle going on from 11.
  RunResult clear = Session(AddLines({"5", "6"}) + "P\nYY" + AddLines({"7"}));
  EXPECT_TRUE(clear.TraceWith("text 253 430 ").empty());
  EXPECT_EQ(LastPanel(clear), std::vector<std::string>{"text 372 271 14 default h 1 X=7"});
}

// F's moves of the data between byte 3 and byte 4, run in this process with its keys queued.
TEST(ChangeSignCommand, MovesTheDataBetweenByte3AndByte4) {
  // This test runs in the test process, so the globals may hold values from earlier tests. The
  // 0xAA fill must come before ClearBuffer, which then writes the empty content over it.
  ResetSharedState();
  std::memset(EquationBuffer, 0xAA, sizeof EquationBuffer);
  ClearBuffer();
  TokenList list;
  std::memset(&list, 0x33, sizeof list);
  InitTokenList(list);
  list.At[0].Kind = OperatorKind;
  list.At[0].Data[0] = tkX;
  // Offset 699 of the 700-byte list. It lies at slot byte 702 in an equation and at 703 in an
  // inequality, so it shows whether a move carries the whole list.
  list.At[99].Data[5] = 0x77;  // the list's last byte
  StoreEquation(false, list);
  StoreVerticalLine(false, 2.5);
  const uint8_t* function = reinterpret_cast<const uint8_t*>(&BufferSlot(1));
  const uint8_t* vertical = reinterpret_cast<const uint8_t*>(&BufferSlot(2));
  const uint8_t* bytes = reinterpret_cast<const uint8_t*>(&list);
  Real48 x{};
  DoubleToReal48(2.5, x);
  std::string error;

  ASSERT_TRUE(LoadKeyScript("12", error));  // function to "less or equal"
  ChangeSign();
  EXPECT_EQ(function[2], 1);
  EXPECT_EQ(function[3], 1);
  // The list has moved up one byte to make room for the type at byte 3.
  EXPECT_EQ(std::memcmp(function + 4, bytes, 700), 0);

  ASSERT_TRUE(LoadKeyScript("11", error));  // an inequality: only the type changes
  ChangeSign();
  EXPECT_EQ(function[3], 0);
  EXPECT_EQ(std::memcmp(function + 4, bytes, 700), 0);

  ASSERT_TRUE(LoadKeyScript("13", error));  // back to an equation; byte 703 keeps the old last byte
  ChangeSign();
  // Moving down fills bytes 3 to 702 and does not touch 703.
  EXPECT_EQ(function[2], 0);
  EXPECT_EQ(std::memcmp(function + 3, bytes, 700), 0);
  EXPECT_EQ(function[703], 0x77);

  ASSERT_TRUE(LoadKeyScript("21", error));  // the vertical line to "greater or equal"
  ChangeSign();
  EXPECT_EQ(vertical[2], 1);
  EXPECT_EQ(vertical[3], 0);
  EXPECT_EQ(std::memcmp(vertical + 4, x.Bytes, 6), 0);
  // The six value bytes now fill 4 to 9. Bytes 10 and 11 are the kind and code of the second blank
  // token, still there from the empty slot.
  EXPECT_EQ(vertical[10], 1);  // bytes after the X value are left alone
  EXPECT_EQ(vertical[11], 23);

  ASSERT_TRUE(LoadKeyScript("23", error));
  ChangeSign();
  EXPECT_EQ(vertical[2], 0);
  EXPECT_EQ(std::memcmp(vertical + 3, x.Bytes, 6), 0);
  // The value is back in bytes 3 to 8, so byte 9 keeps the last byte of its former place.
  EXPECT_EQ(vertical[9], x.Bytes[5]);
  EXPECT_EQ(EquationCount, 2);
}
