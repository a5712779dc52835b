// Every wait for a key and every one-key question, each given a cursor or function key: the
// key's two codes go together, and only a question beeps, once.
#include <gtest/gtest.h>

#include <string>

#include "tests/harness.h"

namespace {

struct WaitCase {
  const char* what;
  bool title;          // run the title sequence (its last wait) instead of NOTITLE
  const char* before;  // keys that bring the wait or question up
  const char* key;     // the two-code key given to it
  const char* after;   // keys that answer the question, when it is one
  int beeps;           // beeps from the two-code key on
};

// The equation line's echo of "S" (the scan code of Del) or "Q" (that of PgDn).
bool EchoesLetter(const std::string& line, char letter) {
  return line.rfind("text ", 0) == 0 && line.find(" 385 7 sansserif h 1 ") != std::string::npos &&
         line.back() == letter;
}

}  // namespace

TEST(KeyWaits, ATwoCodeKeyLeavesNothingQueuedAndOnlyQuestionsBeep) {
  const WaitCase cases[] = {
      // Waits for any key: no beep.
      {"title", true, "", "{DEL}", " ", 0},
      {"welcome", false, "", "{DEL}", "", 0},
      {"parse error", false, " X+\n", "{DEL}", "", 0},
      {"quit, no", false, " Q\nN", "{DEL}", "", 0},
      {"display", false, " X\nZ\n1", "{DEL}", "", 0},
      {"display, free position", false, " Z\n1", "{DEL}", "", 0},
      {"sign, free position", false, " F\n1", "{DEL}", "", 0},
      {"purge, no", false, " P\nN", "{DEL}", "", 0},
      {"purge, keep the graph", false, " P\nYN", "{DEL}", "", 0},
      {"inactive buffer", false, " T\nA\n", "{DEL}", "", 0},
      {"help page", false, " H\nCA", "{DEL}", "", 0},
      {"help start-up page", false, " H\nMM", "{DEL}", "", 0},
      {"help messages page", false, " H\nFMR", "{DEL}", "", 0},
      {"redraw, empty buffer", false, " W\n", "{DEL}", "", 0},
      {"solve, one equation", false, " S\n", "{DEL}", "", 0},
      {"solve, an equality", false, " X\nX^2\nS\n", "{DEL}", "", 0},
      {"solve, solution", false, " I\n1X\nI\n2X+5\nS\n", "{DEL}", "", 0},
      {"solve, no solution", false, " I\n2X\nI\n1X+5\nS\n", "{DEL}", "", 0},
      {"range, scale error", false, " R\nY3\n3\n", "{PGDN}", "-10\n10\n-10\n10\n", 0},
      {"load, no such file", false, " L\nNONE\n", "{DEL}", "", 0},
      {"load, loaded", false, " G\nA\n L\nA\n", "{DEL}", "", 0},
      {"save, saved", false, " G\nA\n", "{DEL}", "", 0},
      {"save, no name", false, " G\n\n", "{DEL}", "", 0},
      // One-key questions: one beep for the key, or none where the question ignores keys.
      {"quit", false, " Q\n", "{DEL}", "N ", 1},
      {"inequality type", false, " I\n", "{DEL}", "4", 1},
      {"redraw", false, " X\nW\n", "{DEL}", "C", 0},
      {"range", false, " R\n", "{DEL}", "N", 1},
      {"replace", false, " G\nA\n G\nA\n", "{DEL}", "N", 1},
      {"display position", false, " Z\n", "{DEL}", "C", 1},
      {"delete position", false, " D\n", "{DEL}", "C", 1},
      {"sign position", false, " F\n", "{DEL}", "C", 1},
      {"sign", false, " X\nF\n1", "{DEL}", "4", 1},
      {"purge", false, " P\n", "{DEL}", "N ", 1},
      {"purge, clear the graph", false, " P\nY", "{DEL}", "Y", 1},
      {"help", false, " H\n", "{DEL}", "E", 1},
      {"help, program", false, " H\nM", "{DEL}", "E", 1},
      {"help, functions", false, " H\nF", "{DEL}", "E", 1},
      {"help, parentheses", false, " H\nFM", "{DEL}", "E", 1},
      {"help, commands", false, " H\nC", "{PGDN}", "{ESC}", 1},
  };
  for (const WaitCase& c : cases) {
    std::vector<std::string> words;
    if (!c.title) words.push_back("NOTITLE");
    RunResult run = RunVexaplot(words, std::string(c.before) + c.key + c.after);
    ASSERT_EQ(run.exitCode, 0) << c.what;
    size_t from = run.trace.size();
    while (from > 0 && run.trace[from - 1] != "key 0") --from;
    ASSERT_GT(from, 0u) << c.what;
    char letter = std::string(c.key) == "{DEL}" ? 'S' : 'Q';
    int beeps = 0;
    for (size_t i = from; i < run.trace.size(); ++i) {
      beeps += run.trace[i] == "beep";
      EXPECT_FALSE(EchoesLetter(run.trace[i], letter)) << c.what << ": the scan code was typed";
    }
    EXPECT_EQ(beeps, c.beeps) << c.what;
  }
}
