// Start-up, the main loop, the dispatch of commands and equations, Add, and quitting.
#include "shell/shell.h"

#include <cstdio>

#include "buffer/buffer.h"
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

// The terminal side of a confirmed quit or a closed window.
void LeaveGraphics() {
  CloseGraph();
  TextBackground(Black);
  TextColor(LightGray);
  WriteClosingNotice();
}

// Tokenizes a typed equation line; on a parse error reports it and gives false.
bool ParseTypedEquation(const InputLine& line, TokenList& tokens) {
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
}

void StartUp() {
  ResetSharedState();
  ClearBuffer();
  bool showTitle = true;
  bool loadConfig = false;
  std::string loadName;
  for (const std::string& rawWord : CommandWords) {
    std::string word = UpperCaseWord(rawWord);
    if (word == "NOTITLE") showTitle = false;
    if (word.rfind("LOAD:", 0) == 0) {
      // The last LOAD: word that names a readable file wins.
      std::string name = word.substr(5, LoadNameLimit);
      if (!name.empty() && ConfigFileExists(name)) {
        showTitle = false;
        loadConfig = true;
        loadName = name;
      }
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
  // A named file that turns out not to be a configuration is refused with its message;
  // start-up then goes on as if no file had been named.
  if (!loadConfig || !TryLoadConfig(loadName)) {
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

int16_t NextPlotColor() {
  switch (PlotColor) {
    case LightMagenta: return LightCyan;
    case LightCyan: return Yellow;
    case Yellow: return LightGreen;
    default: return LightMagenta;
  }
}

void WriteClosingNotice() {
  std::printf(
      "Thank you for using VEXAPLOT v2.0.\n"
      "Your stored equations are kept only in the files you saved with G.\n");
  std::fflush(stdout);
}
