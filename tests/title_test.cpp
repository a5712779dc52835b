// The title sequence before the working screen, and the welcome banner after it.
#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "tests/harness.h"

namespace {

// The title's events: every text, background change and clear from the title's first text
// up to the first key read (bringing up graphics clears the screen before it).
std::vector<std::string> TitleEvents(const RunResult& run) {
  std::vector<std::string> events;
  for (const std::string& line : run.trace) {
    if (line.rfind("key ", 0) == 0) break;
    bool text = line.rfind("text ", 0) == 0;
    if (events.empty() && !text) continue;
    if (text || line.rfind("bkcolor ", 0) == 0 || line == "cleardevice") events.push_back(line);
  }
  return events;
}

// The colour field of a "text X Y COLOUR ..." line.
int TextColour(const std::string& line) {
  size_t at = line.find(' ', line.find(' ', 5) + 1) + 1;
  return std::stoi(line.substr(at));
}

// Whether a centred one-line credit "text 320 Y C default h 1 ..." stands on the screen.
void ExpectCenteredCredit(const std::string& line, const std::string& prefix) {
  ASSERT_EQ(line.rfind(prefix, 0), 0u) << line;
  size_t length = line.size() - prefix.size();
  EXPECT_GT(length, 0u) << line;
  EXPECT_LE(length * 8, 640u) << line;
}

// Where the fan's 64 background changes start among the title's events: after the 27
// copies of the mark, the green one, the flashes and texts of scenes 2 to 4.
inline constexpr size_t kFanStart = 27 + 12 + 1;

// The mark's copies of scene 1 in order: x and size.
struct MarkCopy { int x, size; };
std::vector<MarkCopy> ExpectedMarkCopies() {
  std::vector<MarkCopy> copies;
  for (int x = 40; x <= 265; x += 15) {
    int size = x < 70 ? 1 : x < 115 ? 2 : x < 145 ? 3 : x < 190 ? 4 : x < 220 ? 5 : 6;
    copies.push_back({x, size});
  }
  for (int x = 265; x <= 275; ++x) copies.push_back({x, 6});
  return copies;
}

}  // namespace

TEST(Title, ScenesInOrderWithColoursAndFlashes) {
  RunResult run = RunVexaplot({}, " ");
  std::vector<std::string> events = TitleEvents(run);
  std::vector<MarkCopy> copies = ExpectedMarkCopies();
  ASSERT_EQ(copies.size(), 27u);
  ASSERT_GE(events.size(), copies.size() + 1 + 12 + 64 + 3);
  size_t i = 0;
  for (const MarkCopy& copy : copies) {
    std::string prefix = "text " + std::to_string(copy.x) + " 10 ";
    std::string suffix = " triplex h " + std::to_string(copy.size) + " XAQ";
    const std::string& line = events[i++];
    EXPECT_EQ(line.rfind(prefix, 0), 0u) << line;
    EXPECT_EQ(line.substr(line.size() - suffix.size()), suffix) << line;
    int colour = TextColour(line);
    EXPECT_GE(colour, 1) << line;
    EXPECT_LE(colour, 7) << line;
  }
  const std::vector<std::string> middle = {
      "text 276 10 10 triplex h 6 XAQ",
      "bkcolor 7", "bkcolor 0", "text 320 120 7 triplex h 1 presents",
      "bkcolor 9", "bkcolor 0", "text 320 150 9 sansserif h 12 VEXAPLOT",
      "bkcolor 12", "bkcolor 0", "text 320 265 12 sansserif h 12 v2.0",
      "bkcolor 11", "bkcolor 0",
  };
  for (const std::string& expected : middle) EXPECT_EQ(events[i++], expected);
  ExpectCenteredCredit(events[i++], "text 320 425 11 default h 1 ");
  // The fan: every one of its 64 lines turns the background its own colour first.
  for (int step = 0; step < 64; ++step) {
    const std::string& line = events[i++];
    ASSERT_EQ(line.rfind("bkcolor ", 0), 0u) << line;
    int colour = std::stoi(line.substr(8));
    EXPECT_GE(colour, 1) << line;
    EXPECT_LE(colour, 15) << line;
  }
  EXPECT_EQ(events[i++], "bkcolor 0");
  ExpectCenteredCredit(events[i++], "text 320 440 10 default h 1 ");
  EXPECT_EQ(events[i++], "text 320 455 4 default h 1 Press any key to continue");
  EXPECT_EQ(i, events.size());
  // Then one key, and the screen is cleared for the working screen.
  size_t key = 0;
  while (key < run.trace.size() && run.trace[key].rfind("key ", 0) != 0) ++key;
  ASSERT_LT(key + 1, run.trace.size());
  EXPECT_EQ(run.trace[key], "key 32");
  EXPECT_EQ(run.trace[key + 1], "cleardevice");
}

TEST(Title, CopiesWithinOneClockTickShareTheirColour) {
  // Headless, the clock stands still while the mark grows and while the fan is drawn: the
  // generator is reseeded before every colour, so each group is one colour. Across starting
  // times the colours change, and the fan uses the whole range 1 to 15.
  std::set<int> markColours, fanColours;
  for (int tick = 0; tick < 40; ++tick) {
    RunResult run = RunVexaplot({"--seed", std::to_string(tick * 55)}, " ");
    std::vector<std::string> events = TitleEvents(run);
    ASSERT_GE(events.size(), kFanStart + 64);
    std::set<int> mark, fan;
    for (size_t i = 0; i < 27; ++i) mark.insert(TextColour(events[i]));
    for (size_t i = kFanStart; i < kFanStart + 64; ++i) fan.insert(std::stoi(events[i].substr(8)));
    EXPECT_EQ(mark.size(), 1u) << "seed " << tick * 55;
    EXPECT_EQ(fan.size(), 1u) << "seed " << tick * 55;
    markColours.insert(mark.begin(), mark.end());
    fanColours.insert(fan.begin(), fan.end());
  }
  EXPECT_GE(markColours.size(), 4u);
  EXPECT_GT(*fanColours.rbegin(), 7);
}

TEST(Title, KeyTypedDuringTheAnimationEndsTheWaitAtOnce) {
  // The keys are all queued before the title starts: the first ends the title's wait after
  // the whole sequence, the second the welcome banner, the rest reach the equation line.
  // A cursor key ends the wait as one key; its scan code (72, "H") is not typed.
  for (const char* keys : {"ab", "{UP}b"}) {
    RunResult run = RunVexaplot({}, std::string(keys) + "x");
    std::vector<std::string> events = TitleEvents(run);
    ASSERT_FALSE(events.empty()) << keys;
    EXPECT_EQ(events.back(), "text 320 455 4 default h 1 Press any key to continue") << keys;
    std::vector<std::string> echoed;
    for (const std::string& line : run.TraceWith("text "))
      if (line.find(" 385 7 sansserif h 1 ") != std::string::npos) echoed.push_back(line);
    EXPECT_EQ(echoed, std::vector<std::string>{"text 55 385 7 sansserif h 1 X"}) << keys;
  }
}

TEST(Title, SkippedByNotitleInEitherCase) {
  for (const char* word : {"NOTITLE", "notitle", "NoTitle"}) {
    RunResult run = RunVexaplot({word}, " ");
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_TRUE(run.TraceWith("text 320 120 7 triplex h 1 presents").empty()) << word;
    EXPECT_FALSE(run.TraceWith("text 150 431 7 default h 1 welcomes you to").empty()) << word;
  }
  // Other words, and a LOAD: word for a file that does not exist, leave the title in.
  for (const char* word : {"NOTITLES", "TITLE", "LOAD:NOSUCH", "LOAD:"}) {
    RunResult run = RunVexaplot({word}, " ");
    EXPECT_FALSE(run.TraceWith("text 320 120 7 triplex h 1 presents").empty()) << word;
  }
}

TEST(Title, SkippedWithTheWelcomeByLoadOfAnExistingFile) {
  // A file saved by the program itself, then named on the next start.
  std::string dir = MakeTempDir();
  Session("G\nSTART\n  ", dir);
  if (!std::ifstream(dir + "/START.VXP")) GTEST_SKIP() << "configuration files cannot be saved yet";
  for (const char* word : {"LOAD:START", "load:start"}) {
    RunResult run = RunVexaplot({word}, " ", true, dir);
    EXPECT_TRUE(run.TraceWith("text 320 120 7 triplex h 1 presents").empty()) << word;
    EXPECT_TRUE(run.TraceWith("text 150 431 7 default h 1 welcomes you to").empty()) << word;
  }
}

TEST(Welcome, BannerInTheMessageBoxThenBlank) {
  RunResult run = Session("");
  std::vector<std::string> texts = run.TraceWith("text ");
  size_t at = 0;
  while (at < texts.size() && texts[at].rfind("text 53 430 ", 0) != 0) ++at;
  ASSERT_LE(at + 13, texts.size());
  // The logo at (35, 425): six copies in colours 1 to 6, then the LightGreen one.
  for (int d = 18; d <= 28; d += 2) {
    const std::string& line = texts[at++];
    EXPECT_EQ(line.rfind("text " + std::to_string(35 + d) + " 430 ", 0), 0u) << line;
    EXPECT_NE(line.find(" triplex h 4 XAQ"), std::string::npos) << line;
    EXPECT_GE(TextColour(line), 1);
    EXPECT_LE(TextColour(line), 6);
  }
  EXPECT_EQ(texts[at++], "text 66 430 10 triplex h 4 XAQ");
  EXPECT_EQ(texts[at++], "text 150 431 7 default h 1 welcomes you to");
  EXPECT_EQ(texts[at++], "text 280 431 9 default h 1 VEXAPLOT");
  EXPECT_EQ(texts[at++], "text 350 431 4 default h 1 v2.0");
  // Our credit line must end inside the message box.
  const std::string creditPrefix = "text 150 445 7 default h 1 ";
  const std::string& credit = texts[at++];
  ASSERT_EQ(credit.rfind(creditPrefix, 0), 0u) << credit;
  EXPECT_GT(credit.size(), creditPrefix.size());
  EXPECT_LE(150 + 8 * (credit.size() - creditPrefix.size()), 623u) << credit;
  EXPECT_EQ(texts[at++], "text 150 459 7 default h 1 Press any key to begin this program.");
  // The banner takes the first key and leaves the message box empty for the main loop.
  ASSERT_EQ(run.TraceWith("key ").size(), 1u);
  for (int y = 423; y <= 475; ++y)
    for (int x = 5; x <= 623; ++x) ASSERT_EQ(run.Pixel(x, y), 0) << x << "," << y;
}

TEST(Title, TheFanLeavesOurTitleCreditClear) {
  // The credit of scene 4 stays while the fan of scene 5 closes over it; no line may cross it.
  // Every line of the fan takes one colour here (no Delay between the reseeds), and seeds are
  // taken where that colour is not the credit's, so the two can be told apart on the screen.
  std::string dir = MakeTempDir();
  int checked = 0;
  for (int seed = 0; seed < 20 * 55 && checked < 3; seed += 55) {
    RunResult run = RunVexaplot({"--seed", std::to_string(seed)}, "{SHOT=" + dir + "/fan.png} ");
    std::vector<std::string> events = TitleEvents(run);
    std::set<std::string> fanColours(events.begin() + kFanStart, events.begin() + kFanStart + 64);
    if (fanColours.count("bkcolor 11") != 0) continue;
    ++checked;
    const std::string prefix = "text 320 425 11 default h 1 ";
    std::string credit;
    for (const std::string& line : events)
      if (line.rfind(prefix, 0) == 0) credit = line.substr(prefix.size());
    ASSERT_FALSE(credit.empty());
    std::vector<uint8_t> shot = ReadPngColours(dir + "/fan.png");
    ASSERT_EQ(shot.size(), 640u * 480u);
    int half = 4 * static_cast<int>(credit.size());  // centred, 8 pixels a character
    int glyphPixels = 0;
    for (int y = 425; y < 433; ++y)
      for (int x = 320 - half; x < 320 + half; ++x) {
        int c = shot[static_cast<size_t>(y) * 640 + x];
        EXPECT_TRUE(c == 0 || c == 11) << "the fan crosses the credit at (" << x << ", " << y << "), seed " << seed;
        glyphPixels += c == 11;
      }
    EXPECT_GT(glyphPixels, 0);
  }
  EXPECT_EQ(checked, 3);
}
