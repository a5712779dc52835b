// The equation buffer in memory: slot bytes, storing, removing, compacting, written forms.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <deque>
#include <random>
#include <string>

#include "buffer/buffer.h"
#include "expr/real48.h"
#include "state/state.h"

namespace {

// Raw bytes of a slot, so offsets read as in a configuration file.
const uint8_t* SlotBytes(int position) { return reinterpret_cast<const uint8_t*>(&BufferSlot(position)); }

Real48 R48(double value) {
  Real48 r{};
  EXPECT_TRUE(DoubleToReal48(value, r)) << value;
  return r;
}

// The value initialisation zeroes the data bytes behind the code, so whole lists can be compared
// byte for byte.
Token Op(uint8_t code) {
  Token t{};
  t.Kind = OperatorKind;
  t.Data[0] = code;
  return t;
}

Token Num(const Real48& value) {
  Token t{};
  t.Kind = NumberKind;
  std::memcpy(t.Data, value.Bytes, sizeof value.Bytes);
  return t;
}
Token Num(double value) { return Num(R48(value)); }

// The fill gives every byte a known value before InitTokenList writes the blanks. Tests compare
// all 700 bytes, including those that InitTokenList leaves alone.
TokenList List(std::initializer_list<Token> tokens) {
  TokenList list;
  std::memset(&list, 0x5C, sizeof list);  // the unused bytes of blank tokens are not ours to set
  InitTokenList(list);
  int p = 0;
  for (const Token& t : tokens) list.At[p++] = t;
  return list;
}

// Puts the buffer and the shared state to their start values over slots full of 0xAA,
// so that bytes the buffer must leave alone are recognisable.
void FreshBuffer() {
  ResetSharedState();
  std::memset(EquationBuffer, 0xAA, sizeof EquationBuffer);
  ClearBuffer();
}

// Every free slot holds the empty content.
void ExpectFreeSlotsEmpty() {
  // These bounds come first because the loop below uses the count to choose slots. A failed ASSERT
  // leaves only this helper; the calling test goes on.
  ASSERT_GE(EquationCount, 0);
  ASSERT_LE(EquationCount, BufferSlots);
  for (int k = EquationCount + 1; k <= BufferSlots; ++k) EXPECT_TRUE(SlotHasEmptyContent(BufferSlot(k))) << "slot " << k;
}

// 2.5 is 1.25 * 2. The first byte is the exponent, 0x82 - 129 = 1, and 0x20 in the last byte is
// the fraction 0.25; that byte's top bit is the sign, here clear.
const Real48 kTwoAndAHalf = {{0x82, 0x00, 0x00, 0x00, 0x00, 0x20}};

}  // namespace

// A slot is 704 bytes: colour, two flags, then the data from byte 3. The 0xAA fill shows which of
// them ClearBuffer writes.
TEST(SlotBytes, EmptyContentLeavesColourTheUnusedTokenBytesAndByte703) {
  std::memset(EquationBuffer, 0xAA, sizeof EquationBuffer);
  ClearBuffer();
  for (int k = 1; k <= BufferSlots; ++k) {
    const uint8_t* b = SlotBytes(k);
    EXPECT_EQ(b[0], 0xAA);
    EXPECT_EQ(b[1], 0);
    EXPECT_EQ(b[2], 0);
    // Tokens are 7 bytes each, a kind and six data bytes. Token 0 starts at byte 3, token 1 at 10
    // and token 99 at 696, so the list ends at byte 702. In a blank token only the kind and the
    // code are set.
    for (int t = 0; t < TokenListSize; ++t) {
      EXPECT_EQ(b[3 + 7 * t], 1);
      EXPECT_EQ(b[4 + 7 * t], 23);
      for (int i = 5; i < 10; ++i) EXPECT_EQ(b[i + 7 * t], 0xAA);
    }
    EXPECT_EQ(b[703], 0xAA);
    EXPECT_TRUE(SlotHasEmptyContent(BufferSlot(k)));
  }
}

TEST(SlotBytes, EachKindOfEntryAtItsOffsets) {
  // The token for SIN brings its own opening parenthesis, so the list has only the closing one.
  const TokenList sinX = List({Op(tkSin), Op(tkX), Op(tkRightParen)});
  const uint8_t* list = reinterpret_cast<const uint8_t*>(&sinX);

  FreshBuffer();
  PlotColor = 13;
  StoreEquation(false, sinX);
  const uint8_t* b = SlotBytes(1);
  EXPECT_EQ(b[0], 13);
  EXPECT_EQ(b[1], 0);
  EXPECT_EQ(b[2], 0);
  // An equation has no type byte: its list fills bytes 3 to 702 and leaves 703 alone.
  EXPECT_EQ(std::memcmp(b + 3, list, 700), 0);
  EXPECT_EQ(b[703], 0xAA);

  PlotColor = 11;
  // The type is not a parameter. The store functions read InequalityType, as they read PlotColor,
  // so both must be set before the call.
  InequalityType = 1;
  StoreEquation(true, sinX);
  b = SlotBytes(2);
  EXPECT_EQ(b[0], 11);
  EXPECT_EQ(b[1], 0);
  EXPECT_EQ(b[2], 1);
  EXPECT_EQ(b[3], 1);
  // The type at byte 3 pushes the list to bytes 4 to 703, the very end of the slot.
  EXPECT_EQ(std::memcmp(b + 4, list, 700), 0);

  PlotColor = 14;
  StoreVerticalLine(false, 2.5);
  b = SlotBytes(3);
  EXPECT_EQ(b[0], 14);
  EXPECT_EQ(b[1], 1);
  EXPECT_EQ(b[2], 0);
  // The value takes six bytes, 3 to 8, and replaces only the start of the empty content.
  EXPECT_EQ(std::memcmp(b + 3, kTwoAndAHalf.Bytes, 6), 0);
  EXPECT_EQ(b[9], 0xAA);  // bytes 9 on keep the empty content it replaced
  EXPECT_EQ(b[10], 1);
  EXPECT_EQ(b[11], 23);
  EXPECT_EQ(b[703], 0xAA);

  PlotColor = 10;
  InequalityType = 0;
  StoreVerticalLine(true, 2.5);
  b = SlotBytes(4);
  EXPECT_EQ(b[0], 10);
  EXPECT_EQ(b[1], 1);
  EXPECT_EQ(b[2], 1);
  EXPECT_EQ(b[3], 0);
  EXPECT_EQ(std::memcmp(b + 4, kTwoAndAHalf.Bytes, 6), 0);
  EXPECT_EQ(b[10], 1);  // the kind byte of the second blank token it replaced

  EXPECT_EQ(EquationCount, 4);
  ExpectFreeSlotsEmpty();
  // The accessors read the same places.
  TokenList stored;
  // The accessors have to look at the inequality flag first, since it decides whether the data
  // starts at byte 3 or 4. Slots 2 and 4 are inequalities, slot 3 is not.
  SlotTokens(BufferSlot(2), stored);
  EXPECT_EQ(std::memcmp(&stored, &sinX, 700), 0);
  EXPECT_EQ(std::memcmp(SlotXValue(BufferSlot(4)).Bytes, kTwoAndAHalf.Bytes, 6), 0);
  EXPECT_EQ(SlotInequalityType(BufferSlot(2)), 1);
  EXPECT_EQ(SlotX(BufferSlot(3)), 2.5);
  for (int k = 1; k <= 4; ++k) EXPECT_FALSE(SlotIsEmpty(BufferSlot(k))) << k;
  EXPECT_TRUE(SlotIsEmpty(BufferSlot(5)));
}

TEST(SlotBytes, ColourIsTheLowByteOfPlotColor) {
  FreshBuffer();
  // PlotColor has 16 bits and the slot's colour 8, so 0x010D is stored as 0x0D.
  PlotColor = 0x010D;
  StoreVerticalLine(false, 1);
  EXPECT_EQ(SlotBytes(1)[0], 0x0D);
}

// Colour and value are both the entry's number, so after the eighth store slot k must hold k + 1
// in both. A mismatch between them would mean that a move took only part of an entry.
TEST(StoreAndRemove, EighthEntryDropsTheOldest) {
  FreshBuffer();
  for (int i = 1; i <= 8; ++i) {
    PlotColor = static_cast<int16_t>(i);
    StoreVerticalLine(false, i);
  }
  EXPECT_EQ(EquationCount, 7);
  for (int k = 1; k <= 7; ++k) {
    EXPECT_EQ(BufferSlot(k).Colour, k + 1);
    EXPECT_EQ(std::memcmp(SlotXValue(BufferSlot(k)).Bytes, R48(k + 1).Bytes, 6), 0);
  }
  EXPECT_EQ(PlotColor, 8);  // the panel was redrawn and ends on the newest entry
}

// The empty content does not include the colour, so 13 stays behind in the freed slot. Only the
// count and the data tell whether a slot is in use.
TEST(StoreAndRemove, RemovingTheNewestClearsItsSlotAndKeepsItsColour) {
  FreshBuffer();
  for (int i = 1; i <= 3; ++i) {
    PlotColor = static_cast<int16_t>(10 + i);
    StoreVerticalLine(false, i);
  }
  RemoveEquation(3);
  EXPECT_EQ(EquationCount, 2);
  EXPECT_TRUE(SlotHasEmptyContent(BufferSlot(3)));
  EXPECT_EQ(BufferSlot(3).Colour, 13);
  ExpectFreeSlotsEmpty();
}

// Entry 3 goes and 4 to 7 each move up one slot, leaving slot 7 free with the empty content.
TEST(StoreAndRemove, RemovingFromTheMiddleMovesLaterEntriesUp) {
  FreshBuffer();
  for (int i = 1; i <= 7; ++i) {
    PlotColor = static_cast<int16_t>(i);
    StoreVerticalLine(false, i);
  }
  RemoveEquation(3);
  EXPECT_EQ(EquationCount, 6);
  const int expected[] = {1, 2, 4, 5, 6, 7};
  for (int k = 1; k <= 6; ++k) EXPECT_EQ(BufferSlot(k).Colour, expected[k - 1]);
  ExpectFreeSlotsEmpty();
  // A full buffer's last entry is the newest one.
  StoreVerticalLine(false, 8);
  // Position 7 has no later entry to move up, so its slot must be emptied directly.
  RemoveEquation(7);
  EXPECT_EQ(EquationCount, 6);
  ExpectFreeSlotsEmpty();
}

// The positions cover both sides of the valid range (-1, 0, 8) and free ones inside it (3, 7). The
// comparison covers the whole buffer, so even a write to a free slot would fail.
TEST(StoreAndRemove, FreePositionsChangeNothing) {
  FreshBuffer();
  StoreVerticalLine(false, 1);
  StoreVerticalLine(false, 2);
  EquationSlot before[BufferSlots];
  std::memcpy(before, EquationBuffer, sizeof before);
  for (int position : {-1, 0, 3, 7, 8}) {
    RemoveEquation(position);
    EXPECT_EQ(EquationCount, 2) << position;
    EXPECT_EQ(std::memcmp(before, EquationBuffer, sizeof before), 0) << position;
  }
}

TEST(StoreAndRemove, CompactCopiesOnlyTheFieldsTheFlagsSelect) {
  FreshBuffer();
  // Five tokens, so that those after the first differ from blank ones. With a shorter list the
  // leftovers checked below could not be told from empty content.
  const TokenList longList = List({Op(tkX), Op(tkPlus), Op(tkX), Op(tkPlus), Op(tkX)});
  StoreEquation(false, longList);
  InequalityType = 1;
  StoreVerticalLine(true, 2.5);
  // Slot 2 moves into slot 1, where the older function's bytes still lie.
  RemoveEquation(1);
  const uint8_t* b = SlotBytes(1);
  EXPECT_EQ(b[1], 1);
  EXPECT_EQ(b[2], 1);
  EXPECT_EQ(b[3], 1);
  EXPECT_EQ(std::memcmp(b + 4, kTwoAndAHalf.Bytes, 6), 0);
  // Bytes 10 on still hold the old function's tokens: token 2 of the list starts at byte 10.
  const uint8_t* old = reinterpret_cast<const uint8_t*>(&longList);
  // Only the flags, the type and the six value bytes at 4 to 9 were copied. Moving the whole slot
  // would have put the line's blank tokens here instead.
  EXPECT_EQ(std::memcmp(b + 10, old + 7, 690), 0);
  EXPECT_EQ(EquationCount, 1);
  ExpectFreeSlotsEmpty();
}

// Random stores and removals against a plain model of the entries.
TEST(StoreAndRemove, RandomSequencesKeepCountAndFreeSlots) {
  struct Entry { bool vertical, inequality; uint8_t type, colour; double x; TokenList list; };
  // The fixed seed gives the same sequence on every run, so a failure can be repeated. The
  // generator lives outside the rounds, so each round continues the sequence and differs from the
  // last.
  std::mt19937 random(4);
  for (int round = 0; round < 50; ++round) {
    FreshBuffer();
    std::deque<Entry> model;
    for (int step = 0; step < 60; ++step) {
      // 0 to 3 store and 4 and 5 remove. With two stores to one removal the buffer is often full,
      // which exercises dropping the oldest entry.
      int action = static_cast<int>(random() % 6);
      if (action < 4) {
        Entry e{};
        // Actions 0 and 1 are equations, 2 and 3 vertical lines; the odd ones are inequalities.
        e.vertical = action >= 2;
        e.inequality = action % 2 == 1;
        e.type = static_cast<uint8_t>(random() % 2);
        e.colour = static_cast<uint8_t>(random() % 16);
        e.x = static_cast<double>(static_cast<int>(random() % 200) - 100);
        e.list = List({Num(e.x), Op(tkTimes), Op(tkX)});
        PlotColor = e.colour;
        InequalityType = e.type;
        if (e.vertical) StoreVerticalLine(e.inequality, e.x); else StoreEquation(e.inequality, e.list);
        model.push_back(e);
        // The model's version of the eighth entry: the oldest leaves at the front and the others
        // move up.
        if (model.size() > 7) model.pop_front();
      } else {
        int position = static_cast<int>(random() % 9);  // 0 and 8 are never occupied
        RemoveEquation(position);
        // Outside the occupied range the model stays as it is, matching the rule that removing a
        // free position changes nothing.
        if (position >= 1 && position <= static_cast<int>(model.size())) model.erase(model.begin() + position - 1);
      }
      ASSERT_EQ(EquationCount, static_cast<int>(model.size()));
      ExpectFreeSlotsEmpty();
      for (int k = 1; k <= EquationCount; ++k) {
        const Entry& e = model[k - 1];
        const EquationSlot& slot = BufferSlot(k);
        ASSERT_EQ(slot.Colour, e.colour);
        ASSERT_EQ(SlotIsVertical(slot), e.vertical);
        ASSERT_EQ(SlotIsInequality(slot), e.inequality);
        // The type is compared for inequalities only; in other entries byte 3 already belongs to
        // the list or the value.
        if (e.inequality) {
          ASSERT_EQ(SlotInequalityType(slot), e.type);
        }
        if (e.vertical) {
          ASSERT_EQ(std::memcmp(SlotXValue(slot).Bytes, R48(e.x).Bytes, 6), 0);
        } else {
          TokenList stored;
          SlotTokens(slot, stored);
          ASSERT_EQ(std::memcmp(&stored, &e.list, sizeof stored), 0);
        }
      }
    }
  }
}

// Ten characters are kept, the sign and point included: 12345678.5 loses two zeros and
// -123456789.25 its decimals. Halves round away from zero, so 0.0625 gives 0.063, and a small
// negative value keeps its sign as -0.000.
TEST(NumberText, WholeThreeDecimalsAndTheTenCharacterCut) {
  struct Case { double value; const char* text; };
  const Case cases[] = {
      {3, "3"}, {-12, "-12"}, {0, "0"}, {1234567, "1234567"},
      {0.5, "0.500"}, {-2.25, "-2.250"}, {3.14159, "3.142"}, {0.0004, "0.000"},
      {-0.0004, "-0.000"}, {1.9996, "2.000"}, {0.0625, "0.063"}, {-0.0625, "-0.063"},
      {12345678.5, "12345678.5"}, {123456789012.0, "1234567890"}, {-123456789.25, "-123456789"},
      {std::ldexp(1.0, 70), "1180591620"}, {549755813888.0, "5497558138"},
  };
  for (const Case& c : cases) {
    // The second argument asks for the PI forms and must make no difference to any other number.
    EXPECT_EQ(NumberText(R48(c.value), true), c.text) << c.value;
    EXPECT_EQ(NumberText(R48(c.value), false), c.text) << c.value;
  }
}

// The constant as another writer rounds it (a few steps of the last place off) is PI as well.
TEST(NumberText, PiFormsOnlyForTheConstantAndOnlyWithPi) {
  // The sign is the top bit of the last byte: 0xC9 is 0x49 with 0x80 set.
  const Real48 minusPi = {{0x82, 0x1F, 0xA2, 0xDA, 0x0F, 0xC9}};
  EXPECT_EQ(NumberText(PiValue, true), "\xE3");
  EXPECT_EQ(NumberText(minusPi, true), "-\xE3");
  EXPECT_EQ(NumberText(PiValue, false), "3.142");
  EXPECT_EQ(NumberText(minusPi, false), "-3.142");
  Real48 nearPi = PiValue;
  // Byte 1 is the lowest byte of the fraction, so subtracting from it moves the value by single
  // steps. The tolerance includes its limit: at ForeignRoundingUnits the number is still PI, one
  // step further it is printed as digits.
  nearPi.Bytes[1] -= ForeignRoundingUnits;  // steps of the last place
  EXPECT_EQ(NumberText(nearPi, true), "\xE3");
  nearPi.Bytes[1] -= 1;
  EXPECT_EQ(NumberText(nearPi, true), "3.142");
  EXPECT_EQ(NumberText(R48(3.14159), true), "3.142");
}

// Type 7 gives the same sign as type 1, so a value other than 0 and 1 still has a written form.
// The codes here are those of the screen's character set, one byte each, not the UTF-8 of the
// trace.
TEST(EntryText, PrefixesOfTheFourKindsAndBothTypes) {
  struct Case { bool vertical, inequality; uint8_t type; const char* text; };
  const Case cases[] = {
      {false, false, 0, "Y=X"}, {false, true, 0, "Y\xF2X"}, {false, true, 1, "Y\xF3X"}, {false, true, 7, "Y\xF3X"},
      {true, false, 0, "X=4"}, {true, true, 0, "X\xF2" "4"}, {true, true, 1, "X\xF3" "4"},
  };
  for (const Case& c : cases) {
    FreshBuffer();
    // Set after FreshBuffer and for every case, because ResetSharedState does not touch
    // InequalityType.
    InequalityType = c.type;
    if (c.vertical) StoreVerticalLine(c.inequality, 4); else StoreEquation(c.inequality, List({Op(tkX)}));
    EXPECT_EQ(EntryText(BufferSlot(1)), c.text) << c.text;
  }
}

// The function tokens carry their opening parenthesis, so SQRT followed by a parenthesis token
// shows two. Negation and subtraction are different tokens with the same text, and an empty list
// leaves just the prefix. The lists need not be valid expressions.
TEST(EntryText, EveryTokenTextAndNumbersInIt) {
  struct Case { TokenList list; const char* text; };
  const Case cases[] = {
      {List({Num(2), Op(tkTimes), Op(tkX), Op(tkPower), Num(2), Op(tkMinus), Op(tkSin), Op(tkX), Op(tkRightParen)}),
       "Y=2*X^2-SIN(X)"},
      {List({Op(tkNegate), Num(PiValue), Op(tkTimes), Op(tkX)}), "Y=-\xE3*X"},
      {List({Num(PiValue), Op(tkTimes), Op(tkX)}), "Y=\xE3*X"},
      {List({Op(tkSqrt), Op(tkLeftParen), Op(tkLog), Op(tkCos), Op(tkTan), Op(tkCot), Op(tkSec), Op(tkCsc)}),
       "Y=\xFB((LOG(COS(TAN(COT(SEC(CSC("},
      {List({Op(tkArcCos), Op(tkArcSin), Op(tkArcTan), Op(tkExp), Op(tkAbs), Op(tkLn)}),
       "Y=ARCCOS(ARCSIN(ARCTAN(EXP(ABS(LN("},
      {List({Op(tkPlus), Op(tkDivide), Num(0.5)}), "Y=+/0.500"},
      {List({}), "Y="},
  };
  for (const Case& c : cases) {
    FreshBuffer();
    StoreEquation(false, c.list);
    EXPECT_EQ(EntryText(BufferSlot(1)), c.text) << c.text;
  }
}

// The number's first data byte equals the code of a blank token. The end of the list must
// therefore be recognised by kind and code together; by the code alone the text would stop at
// "Y=X+".
TEST(EntryText, ANumberTokenNeverEndsTheList) {
  Real48 looksBlank{};
  looksBlank.Bytes[0] = tkBlank;  // about 1.2e-32: exponent byte 23
  FreshBuffer();
  StoreEquation(false, List({Op(tkX), Op(tkPlus), Num(looksBlank), Op(tkPlus), Op(tkX)}));
  EXPECT_EQ(EntryText(BufferSlot(1)), "Y=X+0.000+X");
}

TEST(EntryText, GrowsUntilTheLimitAndIsCutThere) {
  // Y= then n copies of "X+" and a last X: 2 + 2n + 1 characters.
  auto sums = [](int n) {
    // The loop fills positions 0 to 2n - 1 and the last X goes to 2n. With 100 positions n can be
    // at most 49.
    TokenList list = List({});
    for (int i = 0; i < n; ++i) { list.At[2 * i] = Op(tkX); list.At[2 * i + 1] = Op(tkPlus); }
    list.At[2 * n] = Op(tkX);
    return list;
  };
  FreshBuffer();
  StoreEquation(false, sums(13));  // 29 characters
  EXPECT_EQ(EntryText(BufferSlot(1), 31).size(), 29u);
  StoreEquation(false, sums(49));  // 101 characters: 99 tokens
  EXPECT_EQ(EntryText(BufferSlot(2), 31).size(), 31u);
  // Without a second argument the limit is 100, so the 101 characters lose their last one.
  EXPECT_EQ(EntryText(BufferSlot(2)).size(), 100u);
  // All 100 positions in use: the text stops at position 100.
  TokenList full = List({});
  // No blank is left to end the list, so the walk has to stop at the list's size. The limit of 200
  // is out of reach and the text is "Y=" and 100 characters.
  for (Token& t : full.At) t = Op(tkX);
  StoreEquation(false, full);
  EXPECT_EQ(EntryText(BufferSlot(3), 200).size(), 102u);
  // A code outside the table shows nothing and does not end the list.
  StoreEquation(false, List({Op(tkX), Op(99), Op(tkX)}));
  EXPECT_EQ(EntryText(BufferSlot(4)), "Y=XX");
}
