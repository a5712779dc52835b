// Start-up, the main loop, and the dispatch of each typed line to its command or the plotter.
#include "shell/shell.h"

#include <cmath>
#include <cstdio>
#include <string_view>

#include "buffer/buffer.h"
#include "commands/commands.h"
#include "config/config.h"
#include "expr/tokens.h"
#include "graph/scale.h"
#include "platform/graphics.h"
#include "platform/session.h"
#include "shell/title.h"
#include "state/state.h"

std::vector<std::string> CommandWords;

namespace {

inline constexpr size_t LoadNameLimit = 13;  // characters of a name after "LOAD:"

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
  bool drawLoaded = false;   // a file opened by path is drawn once loaded, LOAD:'s is not
  bool pathMissing = false;  // the last path word named no readable file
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
        drawLoaded = false;
        pathMissing = false;
        loadPath = ConfigFilePath(name);
      }
    } else if (IsConfigPathWord(word)) {
      // A configuration file given by its path, as a file manager passes it; the path is
      // used as given, not in capitals.
      pathMissing = !ConfigPathExists(rawWord);
      if (pathMissing) continue;
      showTitle = false;
      loadConfig = true;
      drawLoaded = true;
      loadPath = rawWord;
    }
  }
  if (showTitle) TitleSequence();
  // What the working screen writes in its message box and on its input line is also read out.
  SetSpokenArea(IsSpokenText);
  SetScreenSummary(StoredEquationsSummary);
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
  // A path that names no file is told as L tells a name that names none.
  if (pathMissing) ShowMissingConfigError();
  // A named file that turns out not to be a configuration is refused with its message;
  // start-up then goes on as if no file had been named.
  if (!loadConfig || !TryLoadConfigPath(loadPath)) {
    SetDefaultScale();
    ShowWelcome();
    return;
  }
  if (drawLoaded) RedrawAllEquations();
}

void RunMainLoop() {
  StartUp();
  while (!DispatchLine()) {
  }
  LeaveGraphics();
}

bool DispatchLine() {
  InputLine line = ReadEquationLine(InputTextX, CommandLetters);
  if (const Command* command = FindCommand(line)) {
    ClearInputText();
    return command->run();
  }
  TokenList tokens{};  // zeroed: the unused bytes of its tokens go into the buffer and files
  if (!ParseTypedEquation(line, tokens)) return false;
  if (BufferOn) StoreEquation(InequalityMode, tokens);
  if (!InequalityMode) {
    PlotFunction(tokens);
  } else {
    PlotInequality(tokens);
    EndInequalityEntry();
  }
  return false;
}

void WriteClosingNotice() {
  std::fprintf(NoticeStream(),
               "Thank you for using VEXAPLOT v2.0.\n"
               "Your stored equations are kept only in the files you saved with G.\n");
  std::fflush(NoticeStream());
}
