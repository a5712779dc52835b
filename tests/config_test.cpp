// Configuration files: the record byte for byte, loads from files made here from bytes,
// every refusal, L and G with their questions, the start-up load and --print-config.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <functional>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "config/config.h"
#include "expr/real48.h"
#include "screen/screen.h"
#include "tests/expr_helpers.h"
#include "tests/harness.h"

namespace {

using Bytes = std::vector<uint8_t>;
using Real = std::array<uint8_t, 6>;  // Real48 bytes in file order

// Real48 values written out by hand from the format (exponent biased by 129, sign in the
// top bit of byte 5, fraction below it).
const Real kZero = {0x00, 0, 0, 0, 0, 0x00};
const Real kHalf = {0x80, 0, 0, 0, 0, 0x00};
const Real kTwo = {0x82, 0, 0, 0, 0, 0x00};
const Real kMinusThree = {0x82, 0, 0, 0, 0, 0xC0};
const Real kTwoAndAHalf = {0x82, 0, 0, 0, 0, 0x20};
const Real kFive = {0x83, 0, 0, 0, 0, 0x20};
const Real kMinusFive = {0x83, 0, 0, 0, 0, 0xA0};
const Real kTen = {0x84, 0, 0, 0, 0, 0x20};
const Real kMinusTen = {0x84, 0, 0, 0, 0, 0xA0};
const Real kMinusEight = {0x84, 0, 0, 0, 0, 0x80};
const Real kSixteen = {0x85, 0, 0, 0, 0, 0x00};
const Real kTwenty = {0x85, 0, 0, 0, 0, 0x20};
const Real kThirtyTwo = {0x86, 0, 0, 0, 0, 0x00};
const Real kHundredSixtyOne = {0x88, 0, 0, 0, 0, 0x21};
const Real kThreeHundredTwentyOne = {0x89, 0, 0, 0, 0x80, 0x20};
const Real kTiny = {0x1D, 0, 0, 0, 0, 0x00};  // 2^-100
const Real kThreeHundredTwentyOver21 = {0x84, 0xCF, 0xF3, 0x3C, 0xCF, 0x73};  // 15.238..., rounded
const Real kOddZero = {0x00, 0x11, 0x22, 0x33, 0x44, 0x55};  // a zero: exponent byte 0

// The Real48 nearest to v, for values too many to write out by hand.
Real RealOf(double v) {
  Real48 r{};
  EXPECT_TRUE(DoubleToReal48(v, r)) << v;
  return {r.Bytes[0], r.Bytes[1], r.Bytes[2], r.Bytes[3], r.Bytes[4], r.Bytes[5]};
}

// r moved by steps units of its last place, its sign kept: what a writer that rounds
// differently stores (the exponent byte moves with a carry out of the fraction).
Real Stepped(const Real& r, int steps) {
  uint64_t field = 0;
  for (int i = 5; i >= 1; --i) field = field << 8 | r[static_cast<size_t>(i)];
  uint64_t sign = field & (uint64_t{1} << 39);
  uint64_t magnitude = (uint64_t{r[0]} << 39 | (field & ((uint64_t{1} << 39) - 1))) + static_cast<uint64_t>(steps);
  Real out{};
  out[0] = static_cast<uint8_t>(magnitude >> 39);
  field = (magnitude & ((uint64_t{1} << 39) - 1)) | sign;
  for (int i = 1; i <= 5; ++i) out[static_cast<size_t>(i)] = static_cast<uint8_t>(field >> (8 * (i - 1)));
  return out;
}

// The Real48 of v rounded toward zero, as a writer that truncates stores it.
Real TruncatedRealOf(double v) {
  uint64_t bits;
  std::memcpy(&bits, &v, sizeof bits);
  bits &= ~((uint64_t{1} << (52 - 39)) - 1);
  double truncated;
  std::memcpy(&truncated, &bits, sizeof truncated);
  return RealOf(truncated);
}

// Token codes as the file holds them.
enum : uint8_t { X = 0, Power = 1, Plus = 2, Times = 4, RightParen = 7, Sin = 10, Negate = 19, Blank = 23 };

struct Token7 {
  std::array<uint8_t, 7> bytes;
};
Token7 Op(uint8_t code, uint8_t unused = 0) { return {{1, code, unused, unused, unused, unused, unused}}; }
Token7 Num(const Real& r) { return {{0, r[0], r[1], r[2], r[3], r[4], r[5]}}; }

constexpr size_t kRecordSize = 4966;
constexpr size_t kSlotSize = 704;
constexpr size_t kCountOffset = 4928;
constexpr size_t kWindowOffset = 4930;

// A configuration record built byte by byte.
struct Record {
  Bytes bytes = Bytes(kRecordSize, 0);

  Record() {
    for (int k = 1; k <= 7; ++k) Empty(k);
    Window(kSixteen, kSixteen, kTen, kMinusTen, kTen, kMinusTen);
  }
  uint8_t* Slot(int k) { return &bytes[kSlotSize * (k - 1)]; }
  // Flags 0 and 100 blank tokens; the colour and the other bytes stay.
  void Empty(int k, uint8_t unused = 0) {
    uint8_t* s = Slot(k);
    s[1] = s[2] = 0;
    for (int j = 0; j < 100; ++j) Put(s + 3 + 7 * j, Op(Blank, unused));
  }
  void Count(int16_t n) {
    bytes[kCountOffset] = static_cast<uint8_t>(n & 0xFF);
    bytes[kCountOffset + 1] = static_cast<uint8_t>(static_cast<uint16_t>(n) >> 8);
  }
  // In record order: XScale, YScale, YMax, YMin, XMax, XMin.
  void Window(Real xScale, Real yScale, Real yMax, Real yMin, Real xMax, Real xMin) {
    const Real values[] = {xScale, yScale, yMax, yMin, xMax, xMin};
    for (int i = 0; i < 6; ++i) std::copy(values[i].begin(), values[i].end(), &bytes[kWindowOffset + 6 * i]);
  }
  void SetReal(size_t offset, const Real& r) { std::copy(r.begin(), r.end(), &bytes[offset]); }
  // A function in slot k: tokens at byte 3, or byte 4 after the type of an inequality.
  // Positions after the tokens keep what they hold (blank tokens after Empty).
  void Function(int k, uint8_t colour, const std::vector<Token7>& tokens, int type = -1) {
    uint8_t* s = Slot(k);
    s[0] = colour;
    s[1] = 0;
    s[2] = type >= 0 ? 1 : 0;
    if (type >= 0) s[3] = static_cast<uint8_t>(type);
    uint8_t* list = s + (type >= 0 ? 4 : 3);
    for (int j = 0; j < 100; ++j) Put(list + 7 * j, Op(Blank));
    for (size_t j = 0; j < tokens.size(); ++j) Put(list + 7 * j, tokens[j]);
  }
  void Vertical(int k, uint8_t colour, const Real& x, int type = -1) {
    uint8_t* s = Slot(k);
    s[0] = colour;
    s[1] = 1;
    s[2] = type >= 0 ? 1 : 0;
    if (type >= 0) s[3] = static_cast<uint8_t>(type);
    std::copy(x.begin(), x.end(), s + (type >= 0 ? 4 : 3));
  }
  static void Put(uint8_t* at, const Token7& t) { std::copy(t.bytes.begin(), t.bytes.end(), at); }
};

// The file most tests start from: Y=X^2 in Yellow and X≥5 in LightCyan over the window
// 0..20 by -5..5 with scales 16 and 32. Bytes no reader interprets hold odd values, the
// free slots keep colour 9, and XMin is a zero with non-zero fraction bytes, so that a
// re-save shows whether everything came back exactly.
Record Handmade() {
  Record r;
  for (int k = 3; k <= 7; ++k) {
    r.Slot(k)[0] = 9;
    r.Empty(k, 0x3C);
  }
  r.Function(1, 14, {Op(X, 0xAB), Op(Power, 0xCD), Num(kTwo)});
  r.Slot(1)[703] = 0x5A;
  r.Vertical(2, 11, kFive, 0);
  for (size_t b = 10; b < kSlotSize; ++b) r.Slot(2)[b] = static_cast<uint8_t>(b * 7);
  r.Count(2);
  r.Window(kSixteen, kThirtyTwo, kFive, kMinusFive, kTwenty, kOddZero);
  return r;
}

void WriteFile(const std::string& path, const Bytes& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

Bytes ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A fresh directory holding the given files.
std::string DirWith(const std::vector<std::pair<std::string, Bytes>>& files) {
  std::string dir = MakeTempDir();
  for (const auto& [name, bytes] : files) WriteFile(dir + "/" + name, bytes);
  return dir;
}

// The message line of a refusal, as the trace shows it.
std::string ErrorLine(const std::string& sentence) {
  return "text 10 445 4 default h 1 Error!  " + sentence + "!  Press any key to continue.";
}
const char* const kLoaded = "text 10 445 3 default h 1 File successfully loaded.  Press any key to continue.";
const char* const kSaved = "text 10 445 3 default h 1 File successfully saved.  Press any key to continue.";
const char* const kLoading = "text 10 430 3 default h 1 Loading file...";

// The rows of the last drawing of the panel.
std::vector<std::string> LastPanel(const RunResult& run) {
  std::vector<std::string> rows;
  for (const std::string& line : run.trace) {
    if (line.rfind("text 372 271 ", 0) == 0) rows.clear();
    if (line.rfind("text 372 ", 0) == 0) rows.push_back(line);
  }
  return rows;
}

// Whether some drawn text holds fragment.
bool ShowsText(const RunResult& run, const std::string& fragment) {
  for (const std::string& line : run.TraceWith("text ")) if (line.find(fragment) != std::string::npos) return true;
  return false;
}

// Slot k of a saved file.
const uint8_t* SavedSlot(const Bytes& file, int k) { return file.data() + kSlotSize * (k - 1); }

// Checks a saved token list: kinds, operator codes and number values, then blanks only.
void ExpectList(const uint8_t* list, const std::vector<Token7>& tokens, const std::string& what) {
  for (size_t j = 0; j < 100; ++j) {
    const uint8_t* t = list + 7 * j;
    Token7 want = j < tokens.size() ? tokens[j] : Op(Blank);
    ASSERT_EQ(t[0], want.bytes[0]) << what << " token " << j + 1;
    size_t compared = want.bytes[0] == 0 ? 7 : 2;  // an operator's last five bytes are not read
    for (size_t b = 1; b < compared; ++b) EXPECT_EQ(t[b], want.bytes[b]) << what << " token " << j + 1;
  }
}

}  // namespace

TEST(ConfigBytes, DefaultStateWithAnEmptyBuffer) {
  RunResult run = Session("G\nEMPTY\n ");
  ASSERT_TRUE(run.HasTrace(kSaved));
  Bytes file = ReadFile(run.dir + "/EMPTY.VXP");
  EXPECT_EQ(file, Record().bytes);
}

TEST(ConfigBytes, VerticalInequalityOfTypeOneAtTen) {
  RunResult run = Session("I\n2V\n10\nG\nV\n ");
  Bytes file = ReadFile(run.dir + "/V.VXP");
  ASSERT_EQ(file.size(), kRecordSize);
  const Bytes slot(file.begin(), file.begin() + 10);
  EXPECT_EQ(slot, (Bytes{13, 1, 1, 1, 0x84, 0, 0, 0, 0, 0x20}));
  EXPECT_EQ(file[kCountOffset], 1);
  EXPECT_EQ(file[kCountOffset + 1], 0);
}

TEST(ConfigBytes, EachKindOfEntry) {
  RunResult run = Session("X^2\nI\n1SIN(X)\nV\n-3\nI\n2V\n2.5\nG\nKINDS\n ");
  Bytes file = ReadFile(run.dir + "/KINDS.VXP");
  ASSERT_EQ(file.size(), kRecordSize);
  const uint8_t* function = SavedSlot(file, 1);
  EXPECT_EQ(Bytes(function, function + 3), (Bytes{13, 0, 0}));
  ExpectList(function + 3, {Op(X), Op(Power), Num(kTwo)}, "function");
  const uint8_t* inequality = SavedSlot(file, 2);
  EXPECT_EQ(Bytes(inequality, inequality + 4), (Bytes{11, 0, 1, 0}));
  ExpectList(inequality + 4, {Op(Sin), Op(X), Op(RightParen)}, "inequality");
  const uint8_t* line = SavedSlot(file, 3);
  EXPECT_EQ(Bytes(line, line + 9), (Bytes{14, 1, 0, 0x82, 0, 0, 0, 0, 0xC0}));
  const uint8_t* verticalInequality = SavedSlot(file, 4);
  EXPECT_EQ(Bytes(verticalInequality, verticalInequality + 10), (Bytes{10, 1, 1, 1, 0x82, 0, 0, 0, 0, 0x20}));
  Record empty;
  for (int k = 5; k <= 7; ++k)
    EXPECT_EQ(Bytes(SavedSlot(file, k), SavedSlot(file, k) + kSlotSize), Bytes(empty.Slot(k), empty.Slot(k) + kSlotSize))
        << "free slot " << k;
  EXPECT_EQ(file[kCountOffset], 4);
}

TEST(ConfigBytes, SaveLoadSaveWritesTheSameBytes) {
  const Bytes handmade = Handmade().bytes;
  std::string dir = DirWith({{"H.VXP", handmade}});
  RunResult run = RunVexaplot({"LOAD:H"}, " G\nA\n L\nA\n G\nB\n ", true, dir);
  EXPECT_EQ(run.TraceWith(kLoaded).size(), 2u);
  EXPECT_EQ(run.TraceWith(kSaved).size(), 2u);
  EXPECT_EQ(ReadFile(dir + "/A.VXP"), handmade);
  EXPECT_EQ(ReadFile(dir + "/B.VXP"), handmade);
}

TEST(ConfigBytes, TypedEquationsSaveAndLoadBack) {
  // Lines at the edges of typing, then generated ones: each batch of seven is typed and
  // saved, loaded and saved again, and must come back byte for byte.
  std::vector<std::string> lines = {"-05^2", std::string(46, 'X'), "-.5^2", "2PIX", "X^(-1/3)", "12345678901X",
                                    "-PI^2+X--2", "X*-X^(1/2)", "SQRT(ABS(X))(X)2", "((((((((((X))))))))))",
                                    "ARCTAN(X)/.000000001", "-1234567890+X"};
  for (const std::string& line : RandomTypedLines(46, 23, 100000)) lines.push_back(line);
  ASSERT_EQ(lines.size(), 35u);
  for (size_t first = 0; first < lines.size(); first += 7) {
    std::string keys;
    for (size_t i = first; i < first + 7; ++i) keys += lines[i] + "\n";
    RunResult typed = Session(keys + "G\nA\n ");
    ASSERT_TRUE(typed.HasTrace(kSaved)) << lines[first];
    ASSERT_EQ(ReadFile(typed.dir + "/A.VXP").at(kCountOffset), 7) << lines[first];  // all seven were taken
    RunResult again = RunVexaplot({"LOAD:A"}, " G\nB\n ", true, typed.dir);
    std::string batch = lines[first];
    for (size_t i = first + 1; i < first + 7; ++i) batch += "  " + lines[i];
    EXPECT_TRUE(again.HasTrace(kLoaded)) << batch;
    EXPECT_EQ(ReadFile(typed.dir + "/B.VXP"), ReadFile(typed.dir + "/A.VXP")) << batch;
  }
}

TEST(ConfigBytes, WindowsSetRangeCanSetLoadBack) {
  // Each window is set with R and saved, then loaded and saved again: the default one, the
  // widest, one unit and less, fractions, and widths that are whole only after rounding.
  const char* const windows[] = {
      "-160\n160\n-160\n160\n", "0\n1\n-.5\n.5\n",       "0\n.0001\n0\n1.5\n", "-10.5\n10\n-2.5\n8\n",
      ".1\n.3\n-.7\n2.3\n",     "3\n3.001\n-160\n-159\n", "-5\n5\n-20\n20\n",  "-.333\n2.667\n.1\n1.1\n",
      "159.9\n160\n-1.1\n-.1\n",
  };
  std::string keys = "G\nW0\n ", reload = "L\nW0\n G\nV0\n ";
  int count = 1;
  for (const char* window : windows) {
    std::string name = std::to_string(count++);
    keys += std::string("R\nY") + window + "G\nW" + name + "\n ";
    reload += "L\nW" + name + "\n G\nV" + name + "\n ";
  }
  RunResult set = Session(keys);
  ASSERT_EQ(set.TraceWith(kSaved).size(), static_cast<size_t>(count));
  RunResult again = Session(reload, set.dir);
  EXPECT_EQ(again.TraceWith(kLoaded).size(), static_cast<size_t>(count));
  const Bytes defaults = Record().bytes;
  for (int k = 0; k < count; ++k) {
    Bytes saved = ReadFile(set.dir + "/W" + std::to_string(k) + ".VXP");
    ASSERT_EQ(saved.size(), kRecordSize) << k;
    EXPECT_EQ(ReadFile(set.dir + "/V" + std::to_string(k) + ".VXP"), saved) << k;
    EXPECT_EQ(saved == defaults, k == 0) << k;  // every R took its window
  }
}

TEST(ConfigBytes, BytesAfterTheRecordAreIgnored) {
  const Bytes handmade = Handmade().bytes;
  Bytes longer = handmade;
  longer.insert(longer.end(), 300, 0xEE);
  std::string dir = DirWith({{"H.VXP", handmade}, {"LONG.VXP", longer}});
  RunResult exact = RunVexaplot({"LOAD:H"}, " G\nOUT1\n ", true, dir);
  RunResult longRun = RunVexaplot({"LOAD:LONG"}, " G\nOUT2\n ", true, dir);
  EXPECT_TRUE(longRun.HasTrace(kLoaded));
  EXPECT_EQ(ReadFile(dir + "/OUT2.VXP"), handmade);
  EXPECT_EQ(longRun.screen, exact.screen);
}

TEST(ConfigLoad, HandmadeFileFillsPanelAndGridAtStartUp) {
  std::string dir = DirWith({{"H.VXP", Handmade().bytes}});
  RunResult run = RunVexaplot({"LOAD:H"}, " ", true, dir);
  EXPECT_TRUE(run.HasTrace(kLoading));
  EXPECT_TRUE(run.HasTrace(kLoaded));
  const std::vector<std::string> rows = {"text 372 271 14 default h 1 Y=X^2", "text 372 286 11 default h 1 X≥5"};
  EXPECT_EQ(LastPanel(run), rows);
  // Neither the title nor the welcome banner was shown.
  EXPECT_FALSE(ShowsText(run, "presents"));
  EXPECT_FALSE(ShowsText(run, "welcomes you to"));
  // Window 0..20 by -5..5 with the stored scales 16 and 32: grid lines every 16 columns
  // and every 32 rows, the X axis at row 210, and no Y axis since XMin is not below 0.
  EXPECT_EQ(run.Pixel(21, 60), 7);
  EXPECT_EQ(run.Pixel(165, 60), 7);
  EXPECT_EQ(run.Pixel(30, 82), 7);
  EXPECT_EQ(run.Pixel(30, 66), 0);
  EXPECT_EQ(run.Pixel(100, 210), 9);
  EXPECT_EQ(run.Pixel(10, 430), 0);  // the message area is cleared after the key
}

TEST(ConfigLoad, StartUpWords) {
  const Bytes handmade = Handmade().bytes;
  struct Case {
    std::vector<std::string> words;
    bool loads;
  };
  const Case cases[] = {
      {{"LOAD:H"}, true},
      {{"load:h"}, true},                       // words and names are taken in capitals
      {{"LOAD:ABCDEFGHIJKLMNOP"}, true},        // only 13 characters of the name count
      {{"LOAD:H", "LOAD:MISSING"}, true},       // a missing file is passed over
      {{"LOAD:MISSING", "LOAD:H"}, true},
      {{"LOAD:MISSING"}, false},                // ignored without a word
      {{"LOAD:"}, false},                       // no name, and ".VXP" is never read
      {{"NOTITLE", "LOADH"}, false},
  };
  std::string dir = DirWith({{"H.VXP", handmade}, {"ABCDEFGHIJKLM.VXP", handmade}, {".VXP", handmade}});
  for (const Case& c : cases) {
    RunResult run = RunVexaplot(c.words, " ", true, dir);
    std::string what = c.words.back();
    EXPECT_EQ(run.HasTrace(kLoaded), c.loads) << what;
    EXPECT_EQ(run.HasTrace(kLoading), c.loads) << what;
    EXPECT_TRUE(run.TraceWith("text 10 445 4 ").empty()) << what;
    EXPECT_EQ(ShowsText(run, "welcomes you to"), !c.loads) << what;
    EXPECT_EQ(ShowsText(run, "presents"), !c.loads && c.words[0] != "NOTITLE") << what;
    // Without a load the default window is in place: the Y axis at column 165.
    EXPECT_EQ(run.Pixel(165, 60), c.loads ? 7 : 9) << what;
  }
}

TEST(ConfigLoad, RefusedFileAtStartUpFallsBackToTheDefaultWindow) {
  Bytes shortFile = Handmade().bytes;
  shortFile.resize(100);
  std::string dir = DirWith({{"BAD.VXP", shortFile}});
  RunResult run = RunVexaplot({"LOAD:BAD"}, "  X\n", true, dir);
  EXPECT_TRUE(run.HasTrace(ErrorLine("File is shorter than 4966 bytes")));
  EXPECT_FALSE(run.HasTrace(kLoaded));
  EXPECT_EQ(run.Pixel(165, 60), 9);
  EXPECT_EQ(run.Pixel(100, 210), 9);
  EXPECT_FALSE(ShowsText(run, "presents"));
  EXPECT_TRUE(ShowsText(run, "welcomes you to"));
  // The second key went to the welcome wait; the program then took X as an equation.
  EXPECT_EQ(LastPanel(run), std::vector<std::string>{"text 372 271 13 default h 1 Y=X"});
}

// A configuration given by its path (as a file manager passes it) loads as LOAD: does.
TEST(ConfigLoad, OpeningByPath) {
  const Bytes handmade = Handmade().bytes;
  Bytes shortFile = handmade;
  shortFile.resize(100);
  std::string dir = DirWith({{"parab.vxp", handmade}, {"Mixed.VxP", handmade}, {"short.vxp", shortFile},
                             {"H.VXP", handmade}, {"H.TXT", handmade}});
  std::filesystem::create_directory(dir + "/sub");
  std::filesystem::copy_file(dir + "/parab.vxp", dir + "/sub/in sub.VXP");
  struct Case {
    std::vector<std::string> words;
    bool loads;
    bool missing;  // a path word named no readable file: L's message for it, then a key
  };
  const Case cases[] = {
      {{"parab.vxp"}, true, false},                    // relative, lower-case extension
      {{dir + "/Mixed.VxP"}, true, false},             // absolute, any case
      {{"sub/in sub.VXP"}, true, false},               // the path is used as given
      {{"./sub/../parab.vxp"}, true, false},
      {{"missing.vxp"}, false, true},                  // no such file
      {{"H.TXT"}, false, false},                       // other extensions are ignored words
      {{"H"}, false, false},
      {{"PARAB.VXP"}, false, true},                    // the path is not put in capitals
      {{"missing.vxp", "LOAD:H"}, true, false},        // a later word that loads wins
      {{"LOAD:MISSING", "parab.vxp"}, true, false},
      {{"LOAD:MISSING"}, false, false},                // LOAD: of no file stays silent
  };
  for (const Case& c : cases) {
    RunResult run = RunVexaplot(c.words, c.missing ? "  " : " ", true, dir);
    std::string what = c.words.back();
    EXPECT_EQ(run.exitCode, 0) << what;
    EXPECT_EQ(run.HasTrace(kLoaded), c.loads) << what;
    EXPECT_EQ(run.HasTrace(ErrorLine("File does not exist")), c.missing) << what;
    EXPECT_EQ(ShowsText(run, "presents"), !c.loads) << what;
    EXPECT_EQ(run.Pixel(165, 60), c.loads ? 7 : 9) << what;
  }
  // A damaged file gets the load's message, then the program goes on with the default window.
  RunResult damaged = RunVexaplot({dir + "/short.vxp"}, "  X\n", true, dir);
  EXPECT_EQ(damaged.exitCode, 0);
  EXPECT_TRUE(damaged.HasTrace(ErrorLine("File is shorter than 4966 bytes")));
  EXPECT_FALSE(damaged.HasTrace(kLoaded));
  EXPECT_EQ(damaged.Pixel(165, 60), 9);
  EXPECT_EQ(LastPanel(damaged), std::vector<std::string>{"text 372 271 13 default h 1 Y=X"});
}

TEST(ConfigLoad, OpeningByPathOfOddNames) {
  // A name that begins with a dash, after "--", loads; a folder and a pipe named as
  // configuration files get the load's message at once (no wait for a writer), and the
  // program goes on.
  std::string dir = DirWith({{"-dash.vxp", Handmade().bytes}});
  ASSERT_EQ(mkdir((dir + "/FOLDER.VXP").c_str(), 0755), 0);
  ASSERT_EQ(mkfifo((dir + "/PIPE.VXP").c_str(), 0644), 0);
  struct Case {
    std::string word;
    bool loads;
  };
  const Case cases[] = {{"-dash.vxp", true}, {"FOLDER.VXP", false}, {"PIPE.VXP", false}};
  for (const Case& c : cases) {
    RunResult run =
        RunVexaplot({"--headless", "--trace", dir + "/trace.txt", "--keys", " ", "--", c.word}, "", false, dir);
    EXPECT_EQ(run.exitCode, 0) << c.word;
    EXPECT_EQ(run.HasTrace(kLoaded), c.loads) << c.word;
    EXPECT_EQ(run.HasTrace(ErrorLine("File cannot be read")), !c.loads) << c.word;
  }
}

// Each refused file leaves the buffer, the count, the window, the panel and the graph as
// they were, with its own message.
TEST(ConfigLoad, RefusedFilesChangeNothing) {
  const Bytes handmade = Handmade().bytes;
  struct Case {
    const char* what;
    Record file;
    const char* sentence;
  };
  std::vector<Case> cases;
  auto add = [&](const char* what, const char* sentence, auto change) {
    Record r = Handmade();
    change(r);
    cases.push_back({what, r, sentence});
  };
  const char* const kCount = "File holds a bad equation count";
  const char* const kFirst = "Equation #1 in the file is damaged";
  const char* const kSecond = "Equation #2 in the file is damaged";
  const char* const kRange = "File holds a bad plotting range";
  add("count 8", kCount, [](Record& r) { r.Count(8); });
  add("count -1", kCount, [](Record& r) { r.Count(-1); });
  add("vertical flag 2", kFirst, [](Record& r) { r.Slot(1)[1] = 2; });
  add("inequality flag 2", kSecond, [](Record& r) { r.Slot(2)[2] = 2; });
  add("inequality type 2", kSecond, [](Record& r) { r.Slot(2)[3] = 2; });
  add("token code 24", kFirst, [](Record& r) { r.Slot(1)[3 + 7] = 1, r.Slot(1)[4 + 7] = 24; });
  add("token kind 2", kFirst, [](Record& r) { r.Slot(1)[3] = 2; });
  add("no blank end", kFirst, [](Record& r) {
    std::vector<Token7> tokens;
    for (int j = 0; j < 50; ++j) tokens.insert(tokens.end(), {Op(X), Op(Plus)});
    tokens.back() = Op(X);
    r.Function(1, 14, tokens);
  });
  add("token after the end", kFirst, [](Record& r) { Record::Put(r.Slot(1) + 3 + 7 * 5, Op(X)); });
  add("dangling operator", kFirst, [](Record& r) { r.Function(1, 14, {Op(X), Op(Plus)}); });
  add("empty list in use", kFirst, [](Record& r) { r.Function(1, 14, {}); });
  // Lists that pass the validator but that no typed line gives.
  add("two numbers side by side", kFirst, [](Record& r) { r.Function(1, 14, {Num(kMinusEight), Num(kFive), Op(Plus), Op(X)}); });
  add("a unary minus before a plus", kFirst, [](Record& r) { r.Function(1, 14, {Op(Negate), Num(kFive), Op(Plus), Op(X)}); });
  add("93 tokens", kFirst, [](Record& r) {
    std::vector<Token7> tokens;
    for (int j = 0; j < 47; ++j) tokens.insert(tokens.end(), {Op(X), Op(Times)});
    tokens.pop_back();
    r.Function(1, 14, tokens);
  });
  add("longer than a typed line", kSecond, [](Record& r) {
    std::vector<Token7> tokens(10, Op(Sin));  // SIN(SIN(...(X)...)): 51 characters
    tokens.push_back(Op(X));
    tokens.insert(tokens.end(), 10, Op(RightParen));
    r.Function(2, 14, tokens);
  });
  add("XMax 161", kRange, [](Record& r) { r.SetReal(kWindowOffset + 24, kHundredSixtyOne); });
  add("XMin equals XMax", kRange, [](Record& r) { r.SetReal(kWindowOffset + 30, kTwenty); });
  add("YMin above YMax", kRange, [](Record& r) { r.SetReal(kWindowOffset + 18, kTen); });
  // Two values of one text are no window, whatever scale stands beside them.
  add("XMin a step below XMax, both 20", kRange, [](Record& r) {
    r.SetReal(kWindowOffset + 30, Stepped(RealOf(20), -1));
    r.SetReal(kWindowOffset, RealOf(320));
  });
  add("YMin and YMax two steps either side of .5", kRange, [](Record& r) {
    r.SetReal(kWindowOffset + 18, Stepped(RealOf(.5), -2));
    r.SetReal(kWindowOffset + 12, Stepped(RealOf(.5), 2));
    r.SetReal(kWindowOffset + 6, RealOf(320));
  });
  add("XScale 0.5", kRange, [](Record& r) { r.SetReal(kWindowOffset, kHalf); });
  add("XScale 0", kRange, [](Record& r) { r.SetReal(kWindowOffset, kZero); });
  add("YScale 321", kRange, [](Record& r) { r.SetReal(kWindowOffset + 6, kThreeHundredTwentyOne); });
  // Scales a step beyond the ends, which every divider gives exactly.
  add("YScale a step above 320 for a window 1 high", kRange, [](Record& r) {
    r.SetReal(kWindowOffset + 18, RealOf(4));
    r.SetReal(kWindowOffset + 6, Stepped(RealOf(320), 1));
  });
  add("XScale a step below 1 for a window 320 wide", kRange, [](Record& r) {
    r.SetReal(kWindowOffset + 24, RealOf(160));
    r.SetReal(kWindowOffset + 30, RealOf(-160));
    r.SetReal(kWindowOffset, Stepped(RealOf(1), -1));
  });
  // Scales that Set Range would not compute for the bounds beside them.
  add("XMax 2^-100 with XScale 16", kRange, [](Record& r) { r.SetReal(kWindowOffset + 24, kTiny); });
  add("YScale 16 for a window 10 high", kRange, [](Record& r) { r.SetReal(kWindowOffset + 6, kSixteen); });
  add("XScale 32 for a window 20 wide", kRange, [](Record& r) { r.SetReal(kWindowOffset, kThirtyTwo); });
  add("XScale 320/21 for a window 20 wide", kRange, [](Record& r) { r.SetReal(kWindowOffset, kThreeHundredTwentyOver21); });
  // Values no command stores: vertical lines the five-character number field cannot give
  // (too many digits, or finer than it is read), colours that are not plot colours, and
  // bounds the field cannot give although the scale beside them fits.
  const Real kPi = RealOf(3.14159265358979);
  const Real aboveTenth = Stepped(RealOf(.1), ForeignRoundingUnits + 1);  // further than another writer's rounding
  add("vertical line at 1.7e38", kSecond, [](Record& r) { r.Vertical(2, 11, {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x7F}, 0); });
  add("vertical line at 123456", kSecond, [](Record& r) { r.Vertical(2, 11, RealOf(123456), 0); });
  add("vertical line at -10000", kSecond, [](Record& r) { r.Vertical(2, 11, RealOf(-10000), 0); });
  add("vertical line at the bytes of pi", kSecond, [kPi](Record& r) { r.Vertical(2, 11, kPi); });
  add("vertical line at 1.2345", kSecond, [](Record& r) { r.Vertical(2, 11, RealOf(1.2345)); });
  add("vertical line at .00001", kSecond, [](Record& r) { r.Vertical(2, 11, RealOf(.00001)); });
  add("vertical line at -.0001", kSecond, [](Record& r) { r.Vertical(2, 11, RealOf(-.0001)); });
  add("vertical line next to .1", kSecond, [aboveTenth](Record& r) { r.Vertical(2, 11, aboveTenth); });
  for (uint8_t colour : {0, 1, 7, 9, 12, 15, 16, 255})
    add("colour byte", kFirst, [colour](Record& r) { r.Slot(1)[0] = colour; });
  add("colour 0 on a vertical line", kSecond, [](Record& r) { r.Slot(2)[0] = 0; });
  add("XMax 20.001", kRange, [](Record& r) { r.SetReal(kWindowOffset + 24, RealOf(20.001)); });
  add("YMax 5.00001", kRange, [](Record& r) { r.SetReal(kWindowOffset + 12, RealOf(5.00001)); });
  add("YMin -4.9999", kRange, [](Record& r) { r.SetReal(kWindowOffset + 18, RealOf(-4.9999)); });

  // A different good state on screen first, so that a load of the refused file would show.
  Record start;
  start.Vertical(1, 13, kMinusThree);
  start.Count(1);
  auto run = [&](const std::string& dir, const std::string& name) {
    return RunVexaplot({"LOAD:START"}, " L\n" + name + "\n G\nOUT\n ", true, dir);
  };
  std::string baseDir = DirWith({{"START.VXP", start.bytes}});
  RunResult baseline = RunVexaplot({"LOAD:START"}, " G\nOUT\n ", true, baseDir);
  ASSERT_EQ(ReadFile(baseDir + "/OUT.VXP"), start.bytes);

  auto expectUnchanged = [&](const RunResult& r, const std::string& dir, const std::string& what) {
    EXPECT_TRUE(r.HasTrace(kLoading)) << what;
    EXPECT_EQ(r.TraceWith(kLoaded).size(), 1u) << what;  // only the start-up load
    EXPECT_EQ(ReadFile(dir + "/OUT.VXP"), start.bytes) << what;
    EXPECT_EQ(LastPanel(r), LastPanel(baseline)) << what;
    EXPECT_EQ(r.screen, baseline.screen) << what;
  };
  for (const Case& c : cases) {
    std::string dir = DirWith({{"START.VXP", start.bytes}, {"BAD.VXP", c.file.bytes}});
    RunResult r = run(dir, "BAD");
    EXPECT_TRUE(r.HasTrace(ErrorLine(c.sentence))) << c.what;
    expectUnchanged(r, dir, c.what);
  }
  for (size_t size : {size_t{0}, kRecordSize - 1}) {
    Bytes cut(handmade.begin(), handmade.begin() + static_cast<long>(size));
    std::string dir = DirWith({{"START.VXP", start.bytes}, {"BAD.VXP", cut}});
    RunResult r = run(dir, "BAD");
    EXPECT_TRUE(r.HasTrace(ErrorLine("File is shorter than 4966 bytes"))) << size;
    expectUnchanged(r, dir, std::to_string(size) + " bytes");
  }
  // Names that open but hold no plain file; a pipe must not make the program wait.
  for (bool pipe : {false, true}) {
    std::string dir = DirWith({{"START.VXP", start.bytes}});
    std::string bad = dir + "/BAD.VXP";
    ASSERT_EQ(pipe ? mkfifo(bad.c_str(), 0644) : mkdir(bad.c_str(), 0755), 0);
    RunResult r = run(dir, "BAD");
    EXPECT_TRUE(r.HasTrace(ErrorLine("File cannot be read")));
    expectUnchanged(r, dir, pipe ? "a pipe" : "a directory");
  }
}

// Every value the number field gives, typed as a vertical line in any of the plot colours, is
// one a file may hold: all texts of up to five of its characters, read as the field reads them.
TEST(ConfigLoad, EveryValueTheNumberFieldGivesLoads) {
  const std::string keys = "-.0123456789";
  std::vector<std::string> texts = {""};
  std::vector<double> values;
  for (size_t length = 1; length <= static_cast<size_t>(NumberLimit); ++length) {
    std::vector<std::string> longer;
    for (const std::string& t : texts)
      for (char c : keys) longer.push_back(t + c);
    texts = longer;
    for (const std::string& t : texts) values.push_back(RoundToReal48(NumberFieldValue(t)));
  }
  std::sort(values.begin(), values.end());
  values.erase(std::unique(values.begin(), values.end()), values.end());
  ASSERT_GT(values.size(), 100000u);
  const uint8_t colours[] = {10, 11, 13, 14};
  ConfigState state;
  Record r;
  r.Count(1);
  for (size_t i = 0; i < values.size(); ++i) {
    double v = values[i];
    r.Vertical(1, colours[i % 4], RealOf(v), static_cast<int>(i % 3) - 1);
    ConfigCheck check = CheckConfigBytes(r.bytes.data(), r.bytes.size(), state);
    ASSERT_EQ(check.problem, ConfigAccepted) << "X = " << v;
  }
  // And as window bounds, those within Set Range's limit.
  for (double v : values) {
    if (v < -160 || v >= 160) continue;
    double max = v < 159 ? v + 1 : 160;  // a width of one unit or a little less: 320 pixels a unit
    if (!std::binary_search(values.begin(), values.end(), max)) continue;
    r.Window(RealOf(double{GraphSpan} / (GridCount(v, max) + 1)), kSixteen, kTen, kMinusTen, RealOf(max), RealOf(v));
    ConfigCheck check = CheckConfigBytes(r.bytes.data(), r.bytes.size(), state);
    ASSERT_EQ(check.problem, ConfigAccepted) << "X from " << v << " to " << max;
  }
}

namespace {

// The value of Real48 bytes.
double ValueOf(const Real& r) {
  Real48 value;
  std::copy(r.begin(), r.end(), value.Bytes);
  return Real48ToDouble(value);
}

// The Real48 the tokenizer stores for a number's text.
Real TokenizedRealOf(const char* text) {
  TokenList list;
  EXPECT_EQ(TokenizeEquation(text, list), 0) << text;
  Real48 value = TokenReal(list.At[0]);
  return {value.Bytes[0], value.Bytes[1], value.Bytes[2], value.Bytes[3], value.Bytes[4], value.Bytes[5]};
}

}  // namespace

// Files written by a program that rounds its Real48 values differently (truncating, or
// converting decimals and dividing without correct rounding) hold values a step or a few from
// ours. Up to ForeignRoundingUnits steps they load and are kept byte for byte; a step further
// they are refused as any value no command stores.
TEST(ConfigLoad, AnotherWritersRoundingIsTakenUpToTheLimit) {
  struct Place {
    const char* what;
    Real typed;  // the value this program stores
    std::function<void(Record&, const Real&)> put;
    const char* sentence;  // the refusal past the limit
    std::vector<int> steps;  // those that load
  };
  const std::vector<int> all = {-4, -3, -2, -1, 1, 2, 3, 4};
  static_assert(ForeignRoundingUnits == 4);
  const char* const kFirst = "Equation #1 in the file is damaged";
  const char* const kSecond = "Equation #2 in the file is damaged";
  const char* const kRange = "File holds a bad plotting range";
  const Real pi = {PiValue.Bytes[0], PiValue.Bytes[1], PiValue.Bytes[2], PiValue.Bytes[3], PiValue.Bytes[4], PiValue.Bytes[5]};
  const Place places[] = {
      {"vertical line at .1", RealOf(.1), [](Record& r, const Real& v) { r.Vertical(2, 11, v, 0); }, kSecond, all},
      {"vertical line at -.005", RealOf(-.005), [](Record& r, const Real& v) { r.Vertical(2, 11, v); }, kSecond, all},
      {"number .3 in .3X", TokenizedRealOf(".3"),
       [](Record& r, const Real& v) { r.Function(1, 14, {Num(v), Op(Times), Op(X)}); }, kFirst, all},
      {"number 1234.56789 in X+1234.56789", TokenizedRealOf("1234.56789"),
       [](Record& r, const Real& v) { r.Function(1, 14, {Op(X), Op(Plus), Num(v)}); }, kFirst, all},
      {"PI in PIX", pi, [](Record& r, const Real& v) { r.Function(1, 14, {Num(v), Op(Times), Op(X)}); }, kFirst, all},
      // Just below 20 the width 20 counts one grid line fewer here; the writer counted 19.
      {"XMax 20 beside XScale 16", kTwenty, [](Record& r, const Real& v) { r.SetReal(kWindowOffset + 24, v); }, kRange, all},
      {"YMin -4.3 beside YScale 320/9", RealOf(-4.3),
       [](Record& r, const Real& v) {
         r.SetReal(kWindowOffset + 6, RealOf(320.0 / 9));
         r.SetReal(kWindowOffset + 18, v);
       },
       kRange, all},
      // Y from -.7 to 2.3 is a little less than 3 high here, which counts 1 grid line and
      // gives the scale 160; a writer whose subtraction rounds to a Real48 has it 3 high.
      {"YScale 320/3 for the window -.7..2.3", RealOf(320.0 / 3),
       [](Record& r, const Real& v) { r.Window(kSixteen, v, RealOf(2.3), RealOf(-.7), kTen, kMinusTen); }, kRange, all},
      // The old tolerance, 2^-39 of the scale, already took one step above.
      {"YScale of the window 0..3 by 0..7", RealOf(320.0 / 7),
       [](Record& r, const Real& v) { r.Window(RealOf(320.0 / 3), v, RealOf(7), kZero, RealOf(3), kZero); }, kRange,
       {-4, -3, -2, -1, 2, 3, 4}},
  };
  for (const Place& p : places) {
    for (int steps : p.steps) {
      Record r = Handmade();
      p.put(r, Stepped(p.typed, steps));
      ConfigState state;
      ConfigCheck check = CheckConfigBytes(r.bytes.data(), r.bytes.size(), state);
      ASSERT_EQ(check.problem, ConfigAccepted) << p.what << ", " << steps << " steps";
      EXPECT_EQ(std::memcmp(state.Slots, r.bytes.data(), sizeof state.Slots), 0) << p.what << ", " << steps << " steps";
      EXPECT_EQ(std::memcmp(state.WindowReals.data(), &r.bytes[kWindowOffset], 36), 0) << p.what << ", " << steps;
    }
    for (int steps : {-ForeignRoundingUnits - 1, ForeignRoundingUnits + 1}) {
      Record r = Handmade();
      p.put(r, Stepped(p.typed, steps));
      ConfigState state;
      ConfigCheck check = CheckConfigBytes(r.bytes.data(), r.bytes.size(), state);
      EXPECT_EQ(ConfigProblemText(check), p.sentence) << p.what << ", " << steps << " steps";
    }
  }
}

// A file whose every number is rounded toward zero, as a truncating writer stores it, loads
// with the panel our own file shows and saves back byte for byte.
TEST(ConfigLoad, ATruncatingWritersFileLoadsAndSavesBackUnchanged) {
  auto build = [](Real (*real)(double)) {
    Record r;
    r.Function(1, 14, {Num(real(.3)), Op(Times), Op(X), Op(Plus), Num(real(1.7))});
    r.Vertical(2, 11, real(.1), 0);
    r.Function(3, 10, {Num(real(3.14159265358979)), Op(Times), Op(X), Op(3), Num(real(2.6))}, 1);
    r.Vertical(4, 13, real(-.7));
    r.Count(4);
    // X from -1.1 to 1.9 and Y from -.7 to 2.3, the scales as the writer computes them.
    double xMin = ValueOf(real(-1.1)), xMax = ValueOf(real(1.9));
    double yMin = ValueOf(real(-.7)), yMax = ValueOf(real(2.3));
    r.Window(real(320.0 / (GridCount(xMin, xMax) + 1)), real(320.0 / (GridCount(yMin, yMax) + 1)), real(2.3),
             real(-.7), real(1.9), real(-1.1));
    return r;
  };
  const Record truncated = build(TruncatedRealOf);
  const Record ours = build(RealOf);
  ASSERT_NE(truncated.bytes, ours.bytes);
  std::string dir = DirWith({{"T.VXP", truncated.bytes}, {"O.VXP", ours.bytes}});
  RunResult run = RunVexaplot({"LOAD:T"}, " G\nOUT\n ", true, dir);
  EXPECT_TRUE(run.HasTrace(kLoaded));
  EXPECT_EQ(ReadFile(dir + "/OUT.VXP"), truncated.bytes);
  RunResult own = RunVexaplot({"LOAD:O"}, " ", true, dir);
  EXPECT_EQ(LastPanel(run), LastPanel(own));
  EXPECT_EQ(LastPanel(run).size(), 4u);
}

// Numbers a few steps from ours show as ours do: a whole number without a point, π, and a
// half of a thousandth rounded as our own value of that text rounds.
TEST(ConfigLoad, NumbersAFewStepsOffShowAsTheirTexts) {
  const Real pi = {PiValue.Bytes[0], PiValue.Bytes[1], PiValue.Bytes[2], PiValue.Bytes[3], PiValue.Bytes[4], PiValue.Bytes[5]};
  Real negativePi = pi;
  negativePi[5] |= 0x80;
  const Real tokens[] = {kFive, pi, negativePi, TokenizedRealOf(".0005"), TokenizedRealOf("2.0015"), TokenizedRealOf("-7")};
  const Real lines[] = {kFive, kMinusThree, RealOf(.0005), RealOf(.0015), RealOf(-.005)};
  for (int steps = -ForeignRoundingUnits; steps <= ForeignRoundingUnits; ++steps) {
    for (const Real& t : tokens) {
      Record typed, stepped;
      typed.Function(1, 14, {Op(X), Op(Plus), Num(t)});
      stepped.Function(1, 14, {Op(X), Op(Plus), Num(Stepped(t, steps))});
      EquationSlot a, b;
      std::memcpy(&a, typed.Slot(1), sizeof a);
      std::memcpy(&b, stepped.Slot(1), sizeof b);
      EXPECT_EQ(EntryText(b), EntryText(a)) << steps << " steps";
    }
    for (const Real& x : lines) {
      Record typed, stepped;
      typed.Vertical(1, 14, x);
      stepped.Vertical(1, 14, Stepped(x, steps));
      EquationSlot a, b;
      std::memcpy(&a, typed.Slot(1), sizeof a);
      std::memcpy(&b, stepped.Slot(1), sizeof b);
      EXPECT_EQ(EntryText(b), EntryText(a)) << steps << " steps";
    }
  }
  // The R command's bounds and pixel sizes, in the window -2..2 by -6..6, whose pixel width
  // 0.0125 is half a thousandth: as our own file shows them.
  auto shownByR = [](int steps) {
    Record r;
    r.Window(Stepped(RealOf(80), steps), Stepped(RealOf(320.0 / 12), steps), RealOf(6), Stepped(RealOf(-6), steps),
             Stepped(RealOf(2), -std::abs(steps)), RealOf(-2));
    RunResult run = RunVexaplot({"LOAD:W"}, " R\n", true, DirWith({{"W.VXP", r.bytes}}));
    EXPECT_TRUE(run.HasTrace(kLoaded)) << steps << " steps";
    std::vector<std::string> texts = run.TraceWith("text 95 ");
    for (const std::string& line : run.TraceWith("text 245 ")) texts.push_back(line);
    return texts;
  };
  const std::vector<std::string> ours = shownByR(0);
  ASSERT_EQ(ours.size(), 6u);
  EXPECT_EQ(ours[1], "text 95 445 9 default h 1 2");
  for (int steps : {-4, -1, 1, 4}) EXPECT_EQ(shownByR(steps), ours) << steps << " steps";
}

TEST(ConfigLoad, FreeSlotsThatAreNotEmptyAreEmptiedKeepingTheirColour) {
  Record r = Handmade();
  r.Vertical(4, 12, kTen, 1);                     // an entry beyond the count
  r.Slot(5)[3 + 7 * 3] = 0;                       // a number token among the blanks
  std::string dir = DirWith({{"H.VXP", r.bytes}});
  RunResult run = RunVexaplot({"LOAD:H"}, " G\nOUT\n ", true, dir);
  EXPECT_TRUE(run.HasTrace(kLoaded));
  EXPECT_EQ(LastPanel(run).size(), 2u);
  // Emptying writes the flags and the kind and code of each blank token; every other byte,
  // the colour included, stays as the file had it.
  Record repaired = r;
  for (int k : {4, 5}) {
    uint8_t* s = repaired.Slot(k);
    s[1] = s[2] = 0;
    for (int j = 0; j < 100; ++j) s[3 + 7 * j] = 1, s[4 + 7 * j] = Blank;
  }
  Bytes saved = ReadFile(dir + "/OUT.VXP");
  ASSERT_EQ(saved.size(), kRecordSize);
  for (int k = 1; k <= 7; ++k)
    EXPECT_EQ(Bytes(SavedSlot(saved, k), SavedSlot(saved, k) + kSlotSize), Bytes(repaired.Slot(k), repaired.Slot(k) + kSlotSize))
        << "slot " << k;
}

TEST(ConfigCommands, LoadTakesTheTypedNameInCapitals) {
  std::string dir = DirWith({{"H.VXP", Handmade().bytes}});
  RunResult run = Session("L\nh\n ", dir);
  EXPECT_TRUE(run.HasTrace("text 10 430 7 default h 1 Enter filename (w/o extension):"));
  EXPECT_TRUE(run.HasTrace("text 266 430 9 default h 1 H"));
  EXPECT_TRUE(run.HasTrace(kLoaded));
  EXPECT_EQ(LastPanel(run).size(), 2u);
}

TEST(ConfigCommands, MissingFileIsReportedOnce) {
  RunResult run = Session("L\nNOPE\n X\n");
  EXPECT_EQ(run.TraceWith(ErrorLine("File does not exist")).size(), 1u);
  EXPECT_FALSE(run.HasTrace(kLoading));
  // Back in the main loop: the next line is an equation.
  EXPECT_EQ(run.TraceWith("text 372 271 13 default h 1 Y=X").size(), 1u);
}

TEST(ConfigCommands, EmptyNameIsRefusedByLoadAndSave) {
  const Bytes handmade = Handmade().bytes;
  std::string dir = DirWith({{".VXP", handmade}});
  RunResult run = Session("X\nL\n\n G\n\n ", dir);
  EXPECT_EQ(run.TraceWith(ErrorLine("No filename given")).size(), 2u);
  EXPECT_FALSE(run.HasTrace(kLoading));
  EXPECT_FALSE(run.HasTrace("text 10 430 3 default h 1 Saving file..."));
  EXPECT_EQ(ReadFile(dir + "/.VXP"), handmade);
  EXPECT_EQ(LastPanel(run).size(), 1u);
}

TEST(ConfigCommands, ReplaceQuestionNoLeavesTheFileAndYesReplacesIt) {
  const Bytes handmade = Handmade().bytes;
  Record other;
  other.Vertical(1, 10, kTwoAndAHalf);
  other.Count(1);
  std::string dir = DirWith({{"H.VXP", handmade}, {"OTHER.VXP", other.bytes}});
  ASSERT_EQ(chmod((dir + "/OTHER.VXP").c_str(), 0600), 0);
  const std::string question = "text 10 445 4 default h 1 File already exists!  Do you want to replace it?";

  RunResult no = RunVexaplot({"LOAD:H"}, " G\nOTHER\nxN", true, dir);
  EXPECT_TRUE(no.HasTrace(question));
  EXPECT_EQ(no.TraceWith("beep").size(), 1u);
  EXPECT_FALSE(no.HasTrace("text 10 430 3 default h 1 Saving file..."));
  EXPECT_EQ(ReadFile(dir + "/OTHER.VXP"), other.bytes);

  RunResult yes = RunVexaplot({"LOAD:H"}, " G\nOTHER\ny ", true, dir);
  EXPECT_TRUE(yes.HasTrace(question));
  EXPECT_TRUE(yes.HasTrace(kSaved));
  EXPECT_EQ(ReadFile(dir + "/OTHER.VXP"), handmade);
  struct stat info;
  ASSERT_EQ(stat((dir + "/OTHER.VXP").c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0600u);  // a replaced file keeps its permissions
  // Nothing but the two files and the run's own outputs is left in the directory.
  for (const auto& entry : std::filesystem::directory_iterator(dir)) {
    std::string name = entry.path().filename().string();
    EXPECT_TRUE(name == "H.VXP" || name == "OTHER.VXP" || name.find(".txt") != std::string::npos ||
                name.find(".png") != std::string::npos)
        << name;
  }
}

TEST(ConfigCommands, FileNamesStayInTheCurrentDirectory) {
  // The path separator and the control codes beep like the point and space, and are not kept.
  struct Case { const char* typed; const char* file; int beeps; };
  const Case cases[] = {
      {"SUB/X", "SUBX.VXP", 1},
      {"A{TAB}B{ESC}C\x7f\x01" "D", "ABCD.VXP", 4},
      {"/", nullptr, 1},  // nothing is left of the name: refused as an empty one
  };
  for (const Case& c : cases) {
    std::string dir = DirWith({});
    RunResult run = Session(std::string("G\n") + c.typed + "\n ", dir);
    EXPECT_EQ(run.TraceWith("beep").size(), static_cast<size_t>(c.beeps)) << c.typed;
    for (const auto& entry : std::filesystem::directory_iterator(dir)) {
      std::string name = entry.path().filename().string();
      EXPECT_TRUE(entry.is_regular_file()) << c.typed << ": " << name;
      EXPECT_TRUE((c.file != nullptr && name == c.file) || name.find(".txt") != std::string::npos ||
                  name.find(".png") != std::string::npos)
          << c.typed << ": " << name;
    }
    if (c.file != nullptr) EXPECT_EQ(ReadFile(dir + "/" + c.file).size(), kRecordSize) << c.typed;
    else EXPECT_EQ(run.TraceWith(ErrorLine("No filename given")).size(), 1u);
  }
}

TEST(ConfigCommands, ReplaceQuestionComesWheneverTheNameIsTaken) {
  // A file nobody may read, a folder and a dangling link all take the name; N keeps each.
  // L still calls a name it cannot open a missing file.
  const std::string question = "text 10 445 4 default h 1 File already exists!  Do you want to replace it?";
  std::string dir = DirWith({{"LOCKED.VXP", Handmade().bytes}});
  ASSERT_EQ(chmod((dir + "/LOCKED.VXP").c_str(), 0), 0);
  ASSERT_EQ(mkdir((dir + "/FOLDER.VXP").c_str(), 0755), 0);
  ASSERT_EQ(symlink("NOWHERE.VXP", (dir + "/LINK.VXP").c_str()), 0);
  for (const char* name : {"LOCKED", "FOLDER", "LINK"}) {
    RunResult run = Session(std::string("G\n") + name + "\nN", dir);
    EXPECT_TRUE(run.HasTrace(question)) << name;
    EXPECT_FALSE(run.HasTrace("text 10 430 3 default h 1 Saving file...")) << name;
  }
  ASSERT_EQ(chmod((dir + "/LOCKED.VXP").c_str(), 0600), 0);
  EXPECT_EQ(ReadFile(dir + "/LOCKED.VXP"), Handmade().bytes);
  struct stat info;
  EXPECT_EQ(lstat((dir + "/LINK.VXP").c_str(), &info), 0);
  EXPECT_TRUE(S_ISLNK(info.st_mode));
  EXPECT_EQ(lstat((dir + "/NOWHERE.VXP").c_str(), &info), -1);

  RunResult load = Session("L\nLINK\n ", dir);
  EXPECT_EQ(load.TraceWith(ErrorLine("File does not exist")).size(), 1u);
}

TEST(PrintConfig, WindowThenEachEntryAsDisplayShowsIt) {
  Record r = Handmade();
  std::vector<Token7> tokens;  // X*X*...: 46 typed X, longer than the panel's 30 and the Z line's 75
  for (int j = 0; j < 46; ++j) tokens.insert(tokens.end(), {Op(X), Op(Times)});
  tokens.pop_back();
  r.Function(3, 13, tokens, 1);
  r.Count(3);
  std::string dir = DirWith({{"H.VXP", r.bytes}});
  RunResult run = RunVexaplot({"--print-config", dir + "/H.VXP"}, "", false);
  EXPECT_EQ(run.exitCode, 0);
  std::string longText = "X";
  for (int j = 1; j < 46; ++j) longText += "*X";
  EXPECT_EQ(run.out, "XMin 0\nXMax 20\nYMin -5\nYMax 5\nXScale 16\nYScale 32\n1 Y=X^2\n2 X≥5\n3 Y≤" + longText + "\n");
  EXPECT_EQ(run.err, "");
}

// Each value in the shortest text that reads back as the same Real48: the nearest Real48 to
// -.001 is not printed as its twelve digits, -0.000999999999999.
TEST(PrintConfig, ValuesInTheShortestTextThatReadsBack) {
  std::string dir = MakeTempDir();
  ASSERT_EQ(Session("R\nY-.001\n3\n0\n7\nG\nW\n ", dir).exitCode, 0);
  RunResult run = RunVexaplot({"--print-config", dir + "/W.VXP"}, "", false);
  EXPECT_EQ(run.out, "XMin -0.001\nXMax 3\nYMin 0\nYMax 7\nXScale 106.6666666666\nYScale 45.71428571426\n");
}

TEST(PrintConfig, RefusedFilesGetOneLineAndExitOne) {
  Record bad = Handmade();
  bad.Count(9);
  Bytes cut = Handmade().bytes;
  cut.resize(10);
  Record sideBySide = Handmade();  // the panel would show Y=-85+X
  sideBySide.Function(2, 14, {Num(kMinusEight), Num(kFive), Op(Plus), Op(X)});
  Record tiny = Handmade();        // 0 to 2^-100 with XScale 16
  tiny.SetReal(kWindowOffset + 24, kTiny);
  std::string dir = DirWith({{"BAD.VXP", bad.bytes}, {"CUT.VXP", cut}, {"SIDE.VXP", sideBySide.bytes}, {"TINY.VXP", tiny.bytes}});
  struct Case {
    std::string file, message;
  };
  const Case cases[] = {
      {"BAD.VXP", "File holds a bad equation count"},
      {"CUT.VXP", "File is shorter than 4966 bytes"},
      {"SIDE.VXP", "Equation #2 in the file is damaged"},
      {"TINY.VXP", "File holds a bad plotting range"},
      {"NONE.VXP", "File cannot be read (No such file or directory)"},
      {"", "File cannot be read (Is a directory)"},
      {"PIPE.VXP", "File cannot be read (not a plain file)"},  // and no wait for a writer
  };
  ASSERT_EQ(mkfifo((dir + "/PIPE.VXP").c_str(), 0644), 0);
  for (const Case& c : cases) {
    std::string path = dir + "/" + c.file;
    RunResult run = RunVexaplot({"--print-config", path}, "", false);
    EXPECT_EQ(run.exitCode, 1) << c.file;
    EXPECT_EQ(run.out, "") << c.file;
    EXPECT_EQ(run.err, "vexaplot: " + path + ": " + c.message + "\n") << c.file;
  }
}
