// Start-up, the main loop, the dispatch of commands and equations, Add, and quitting.
#include "shell/shell.h"

#include <cmath>
#include <cstdio>
#include <string_view>

#include "buffer/buffer.h"
#include "commands/commands.h"
#include "config/config.h"
#include "expr/tokens.h"
#include "graph/scale.h"
#include "help/help.h"
#include "platform/graphics.h"
#include "platform/session.h"
#include "shell/title.h"
#include "state/state.h"

std::vector<std::string> CommandWords;

namespace {

inline constexpr size_t LoadNameLimit = 13;  // characters of a name after "LOAD:"
inline constexpr std::string_view ConfigExtension = ".VXP";  // ends a configuration path word

// Whether a word (in capitals) ends in the configuration files' extension.
bool IsConfigPathWord(const std::string& word) {
  return word.size() >= ConfigExtension.size() &&
         word.compare(word.size() - ConfigExtension.size(), ConfigExtension.size(), ConfigExtension) == 0;
}

// The terminal side of a confirmed quit or a closed window.
void LeaveGraphics() {
  CloseGraph();
  TextBackground(Black);
  TextColor(LightGray);
  WriteClosingNotice();
}

// Tokenizes a typed equation line; on a parse error reports it and gives false.
bool ParseTypedEquation(const InputLine& line, TokenList& tokens) {
  KeepLastEquation(line);
  ParseError = 0;
  TokenizeEquation(line, tokens);
  if (ParseError != 0) {
    ShowParseError();
    ClearInputText();
    ClearMessageArea();
    return false;
  }
  ClearInputText();
  PlotColor = NextPlotColor();
  return true;
}

// The window title for the pointer over screen pixel (x, y): the world coordinates of that
// pixel while it is inside the graph area, empty elsewhere.
std::string CoordinateReadout(int x, int y) {
  if (x < GraphLeft || x > GraphRight || y < GraphTop || y > GraphBottom) return {};
  double worldX = ColumnToX(static_cast<int16_t>(x));
  double worldY = RowToY(static_cast<int16_t>(y));
  // A value that rounds to zero reads 0.0000, never -0.0000.
  auto shown = [](double v) { return std::fabs(v) < 0.00005 ? 0.0 : v; };
  char text[160];
  std::snprintf(text, sizeof text, "VEXAPLOT   x = %.4f   y = %.4f", shown(worldX), shown(worldY));
  return text;
}

}  // namespace

void StartGraphics() {
  if (RegisterBGIdriver() < 0) {
    std::printf("EGA/VGA: %s\n", GraphErrorMsg(GraphResult()).c_str());
    EndRun(1);
  }
  if (RegisterBGIfont(SansSerifFont) < 0) {
    std::printf("SansSerif: %s\n", GraphErrorMsg(GraphResult()).c_str());
    EndRun(1);
  }
  if (RegisterBGIfont(TriplexFont) < 0) {
    std::printf("Triplex: %s\n", GraphErrorMsg(GraphResult()).c_str());
    EndRun(1);
  }
  int driver = 0, mode = 0;
  InitGraph(driver, mode, "");
  if (GraphResult() != 0) {
    std::printf("Graphics init error: %s\n", GraphErrorMsg(driver).c_str());
    EndRun(1);
  }
  SetGraphMode(2);
  SetCloseHandler(LeaveGraphics);
  SetCopySource(EquationCopyText);
}

void StartUp() {
  ResetSharedState();
  ClearBuffer();
  bool showTitle = true;
  bool loadConfig = false;
  std::string loadPath;
  for (const std::string& rawWord : CommandWords) {
    std::string word = UpperCaseWord(rawWord);
    if (word == "NOTITLE") showTitle = false;
    if (word.rfind("LOAD:", 0) == 0) {
      // The last LOAD: word (or configuration path) that names a readable file wins.
      std::string name = word.substr(5, LoadNameLimit);
      if (!name.empty() && ConfigFileExists(name)) {
        showTitle = false;
        loadConfig = true;
        loadPath = ConfigFilePath(name);
      }
    } else if (IsConfigPathWord(word) && ConfigPathExists(rawWord)) {
      // A configuration file given by its path, as a file manager passes it; the path is
      // used as given, not in capitals.
      showTitle = false;
      loadConfig = true;
      loadPath = rawWord;
    }
  }
  if (showTitle) TitleSequence();
  FillBackground();
  DrawLogo(0, 0);
  DrawBanner();
  DrawGraphFrame();
  DrawPanelFrames();
  DrawCommandsPanel();
  DrawEquationsPanel();
  DrawInputBox();
  DrawMessageBox();
  ShowBufferState();
  // From here on the graph area is on the screen, and the pointer over it reads its coordinates.
  SetPointerReadout(CoordinateReadout);
  // A named file that turns out not to be a configuration is refused with its message;
  // start-up then goes on as if no file had been named.
  if (!loadConfig || !TryLoadConfigPath(loadPath)) {
    SetDefaultScale();
    ShowWelcome();
  }
}

void RunMainLoop() {
  StartUp();
  InputLine line;
  bool quit = false;
  while (!quit) DispatchLine(line, quit);
  LeaveGraphics();
}

bool IsCommand(const InputLine& line) {
  if (line.empty() || !IsCommandLetter(line[0])) return false;
  return line.size() < 2 || (!IsEquationChar(line[1]) && !IsCommandLetter(line[1]));
}

bool IsAddCommand(const InputLine& line) {
  if (line.empty() || (line[0] != 'C' && line[0] != 'I' && line[0] != 'V')) return false;
  return line.size() < 2 || !IsEquationChar(line[1]);
}

void DispatchLine(InputLine& line, bool& quit) {
  line = ReadEquationLine(InputTextX);
  if (IsCommand(line)) {
    ClearInputText();
    switch (line[0]) {
      case 'A':
        if (BufferOn) AddWithoutGraphing(line); else ReportInactiveBuffer();
        break;
      case 'C': ClearGraph(); break;
      case 'D': DeleteEquation(); break;
      case 'E': ResetGraph(); break;
      case 'F': ChangeSign(); break;
      case 'G': SaveCommand(); break;
      case 'H': ShowHelp(); break;
      case 'I': ChooseInequalityType(); break;
      case 'L': LoadCommand(); break;
      case 'P': PurgeBuffer(); break;
      case 'Q': quit = ConfirmQuit(); break;
      case 'R': SetRangeCommand(); break;
      case 'S': SolveCommand(); break;
      case 'T': ToggleBuffer(); break;
      case 'V': VerticalLineCommand(); break;
      case 'W': RedrawCommand(); break;
      case 'Z': DisplayEquation(); break;
      default: break;
    }
    return;
  }
  TokenList tokens{};  // zeroed: the unused bytes of its tokens go into the buffer and files
  if (!ParseTypedEquation(line, tokens)) return;
  if (BufferOn) StoreEquation(InequalityMode, tokens);
  if (!InequalityMode) {
    PlotFunction(tokens);
  } else {
    PlotInequality(tokens);
    EndInequalityEntry();
  }
}

void AddWithoutGraphing(InputLine& line) {
  for (;;) {
    DrawText(MessageX, MessageLine1, LightGray, "Type function above, or [I,V,C].");
    line = ReadEquationLine(InputTextX);
    ClearMessageArea();
    if (IsAddCommand(line)) {
      ClearInputText();
      if (line[0] == 'C') return;
      if (line[0] == 'I') {
        ChooseInequalityType();
      } else {
        double value = ReadVerticalLineValue();
        PlotColor = NextPlotColor();
        StoreVerticalLine(InequalityMode, value);
        if (InequalityMode) EndInequalityEntry();
      }
      continue;
    }
    TokenList tokens{};  // zeroed, as above
    if (!ParseTypedEquation(line, tokens)) continue;
    StoreEquation(InequalityMode, tokens);
    if (InequalityMode) EndInequalityEntry();
  }
}

bool ConfirmQuit() {
  DrawText(MessageX, MessageLine1, LightGray, "Are you sure you want to quit? (Y/N)");
  char key = ReadAllowedKey("YN");
  if (key == 'N') {
    DrawText(352, MessageLine1, LightBlue, "N");
    DrawText(MessageX, MessageLine2, LightGray, "Please press any key to return.");
    ReadAnyKey();
  }
  ClearMessageArea();
  return key == 'Y';
}

void WriteClosingNotice() {
  std::printf(
      "Thank you for using VEXAPLOT v2.0.\n"
      "Your stored equations are kept only in the files you saved with G.\n");
  std::fflush(stdout);
}
