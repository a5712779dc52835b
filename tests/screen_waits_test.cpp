// Every wait for a key and every one-key question, each given a cursor or function key: the
// key's two codes go together, and only a question beeps, once.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <string>

#include "tests/harness.h"

namespace {

struct WaitCase {
  const char* what;
  const char* word;    // the command-line word: NOTITLE, or "" for the title sequence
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
      {"title", "", "", "{DEL}", " ", 0},
      {"welcome", "NOTITLE", "", "{DEL}", "", 0},
      {"parse error", "NOTITLE", " X+\n", "{DEL}", "", 0},
      {"quit, no", "NOTITLE", " Q\nN", "{DEL}", "", 0},
      {"display", "NOTITLE", " X\nZ\n1", "{DEL}", "", 0},
      {"display, free position", "NOTITLE", " Z\n1", "{DEL}", "", 0},
      {"sign, free position", "NOTITLE", " F\n1", "{DEL}", "", 0},
      {"purge, no", "NOTITLE", " P\nN", "{DEL}", "", 0},
      {"purge, keep the graph", "NOTITLE", " P\nYN", "{DEL}", "", 0},
      {"inactive buffer", "NOTITLE", " T\nA\n", "{DEL}", "", 0},
      {"help page", "NOTITLE", " H\nCA", "{DEL}", "", 0},
      {"help start-up page", "NOTITLE", " H\nMM", "{DEL}", "", 0},
      {"help messages page", "NOTITLE", " H\nFMR", "{DEL}", "", 0},
      {"redraw, empty buffer", "NOTITLE", " W\n", "{DEL}", "", 0},
      {"solve, one equation", "NOTITLE", " S\n", "{DEL}", "", 0},
      {"solve, an equality", "NOTITLE", " X\nX^2\nS\n", "{DEL}", "", 0},
      {"solve, solution", "NOTITLE", " I\n1X\nI\n2X+5\nS\n", "{DEL}", "", 0},
      {"solve, no solution", "NOTITLE", " I\n2X\nI\n1X+5\nS\n", "{DEL}", "", 0},
      {"range, scale error", "NOTITLE", " R\nY3\n3\n", "{PGDN}", "-10\n10\n-10\n10\n", 0},
      {"load, no such file", "NOTITLE", " L\nNONE\n", "{DEL}", "", 0},
      {"load, loaded", "NOTITLE", " G\nA\n L\nA\n", "{DEL}", "", 0},
      {"save, saved", "NOTITLE", " G\nA\n", "{DEL}", "", 0},
      {"save, no name", "NOTITLE", " G\n\n", "{DEL}", "", 0},
      {"save, failed", "NOTITLE", " G\nFOLDER\nY", "{DEL}", "", 0},
      {"load, refused file", "NOTITLE", " L\nSHORT\n", "{DEL}", "", 0},
      {"start-up load, refused file", "LOAD:SHORT", "", "{DEL}", " ", 0},
      // One-key questions: one beep for the key, or none where the question ignores keys.
      {"quit", "NOTITLE", " Q\n", "{DEL}", "N ", 1},
      {"inequality type", "NOTITLE", " I\n", "{DEL}", "4", 1},
      {"redraw", "NOTITLE", " X\nW\n", "{DEL}", "C", 0},
      {"range", "NOTITLE", " R\n", "{DEL}", "N", 1},
      {"replace", "NOTITLE", " G\nA\n G\nA\n", "{DEL}", "N", 1},
      {"display position", "NOTITLE", " Z\n", "{DEL}", "C", 1},
      {"delete position", "NOTITLE", " D\n", "{DEL}", "C", 1},
      {"sign position", "NOTITLE", " F\n", "{DEL}", "C", 1},
      {"sign", "NOTITLE", " X\nF\n1", "{DEL}", "4", 1},
      {"purge", "NOTITLE", " P\n", "{DEL}", "N ", 1},
      {"purge, clear the graph", "NOTITLE", " P\nY", "{DEL}", "Y", 1},
      {"help", "NOTITLE", " H\n", "{DEL}", "E", 1},
      {"help, program", "NOTITLE", " H\nM", "{DEL}", "E", 1},
      {"help, functions", "NOTITLE", " H\nF", "{DEL}", "E", 1},
      {"help, parentheses", "NOTITLE", " H\nFM", "{DEL}", "E", 1},
      {"help, commands", "NOTITLE", " H\nC", "{PGDN}", "{ESC}", 1},
  };
  for (const WaitCase& c : cases) {
    // Each run's directory: a file too short to load, and a folder where G can only fail.
    std::string dir = MakeTempDir();
    std::ofstream(dir + "/SHORT.VXP") << "short";
    ASSERT_EQ(mkdir((dir + "/FOLDER.VXP").c_str(), 0755), 0);
    std::vector<std::string> words;
    if (*c.word != '\0') words.push_back(c.word);
    RunResult run = RunVexaplot(words, std::string(c.before) + c.key + c.after, true, dir);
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
