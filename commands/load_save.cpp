// The L and G commands, and the loads and saves behind them and behind start-up.
#include <cerrno>
#include <cstring>

#include "buffer/buffer.h"
#include "commands/commands.h"
#include "config/config.h"
#include "graph/scale.h"
#include "platform/graphics.h"
#include "platform/safe_file.h"
#include "screen/screen.h"

namespace {

inline constexpr int FileNameX = 266;         // where the name is typed, after the prompt
inline constexpr size_t MessageLineLimit = 76;  // 8-pixel characters from x = 10 to the area's edge

// A refused load or name: the reason in Red on the second line, then a key.
void ShowConfigError(const std::string& sentence) {
  DrawText(MessageX, MessageLine2, Red, "Error!  " + sentence + "!  " + std::string(AnyKeyPrompt));
  AcknowledgeMessage();
}

// Asks for a file name. An empty one is refused with a message, so that no file named
// by the bare extension is ever read or written; gives false then.
bool AskFileName(std::string& name) {
  DrawText(MessageX, MessageLine1, LightGray, "Enter filename (w/o extension):");
  name = ReadFileName(FileNameX, MessageLine1);
  if (!name.empty()) return true;
  ShowConfigError("No filename given");
  return false;
}

}  // namespace

bool TryLoadConfig(std::string_view name) { return TryLoadConfigPath(ConfigFilePath(name)); }

bool TryLoadConfigPath(const std::string& path) {
  DrawText(MessageX, MessageLine1, Cyan, "Loading file...");
  ConfigState state;
  ConfigCheck check = LoadConfigFile(path, state);
  if (check.problem != ConfigAccepted) {
    ShowConfigError(ConfigProblemText(check));
    return false;
  }
  InstallConfigState(state);
  ClearGraph();
  DrawEquationList();
  DrawText(MessageX, MessageLine2, Cyan, "File successfully loaded.  " + std::string(AnyKeyPrompt));
  AcknowledgeMessage();
  return true;
}

void LoadConfig(std::string_view name) { TryLoadConfig(name); }

void ShowMissingConfigError() { ShowConfigError("File does not exist"); }

void SaveConfig(std::string_view name) {
  DrawText(MessageX, MessageLine1, Cyan, "Saving file...");
  ConfigRecord record;
  BuildConfigRecord(record);
  std::string path = ConfigFilePath(name);
  int error = WriteConfigFile(path, record);
  if (error == 0) {
    DrawText(MessageX, MessageLine2, Cyan, "File successfully saved.  " + std::string(AnyKeyPrompt));
  } else if (error == EACCES && IsWriteProtected(path)) {
    // Nobody may write it: it is not replaced, even where the directory would allow it.
    DrawText(MessageX, MessageLine2, Red, "Error!  File is write-protected!");
    DrawText(MessageX, MessageLine3, Red, "Nothing was changed.  " + std::string(AnyKeyPrompt));
  } else {
    std::string line = std::string("Error!  File not saved: ") + std::strerror(error);
    DrawText(MessageX, MessageLine2, Red, line.substr(0, MessageLineLimit));
    DrawText(MessageX, MessageLine3, Red, "Nothing was changed.  " + std::string(AnyKeyPrompt));
  }
  AcknowledgeMessage();
}

void LoadCommand() {
  std::string name;
  if (!AskFileName(name)) return;
  if (ConfigFileExists(name)) {
    ClearMessageArea();
    LoadConfig(name);
    return;
  }
  ShowMissingConfigError();
}

void SaveCommand() {
  std::string name;
  if (!AskFileName(name)) return;
  bool cancelled = false;
  if (ConfigNameTaken(name)) {
    DrawText(MessageX, MessageLine2, Red, "File already exists!  Do you want to replace it?");
    cancelled = ReadAllowedKey("YN") == 'N';
  }
  ClearMessageArea();
  if (!cancelled) SaveConfig(name);
}
