// The L and G commands, and the loads and saves behind them and behind start-up.
#include <unistd.h>

#include <array>
#include <cerrno>
#include <climits>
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

// path as named from the working folder of this moment, whatever folder is current later.
std::string FolderFixedPath(const std::string& path) {
  if (path.starts_with('/')) return path;
  std::array<char, PATH_MAX> folder{};
  if (getcwd(folder.data(), folder.size()) == nullptr) return path;
  std::string fixed = folder.data();
  if (!fixed.ends_with('/')) fixed += '/';
  return fixed + path;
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

void SaveConfigPath(const std::string& path) {
  DrawText(MessageX, MessageLine1, Cyan, "Saving file...");
  ConfigRecord record;
  BuildConfigRecord(record);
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
  // The file asked about is the file written: the web page's link replay moves the working
  // folder from its scratch storage to the visitor's when its keys run out, and that can fall
  // on the question, whose answer is about the link's file.
  std::string path = FolderFixedPath(ConfigFilePath(name));
  bool cancelled = false;
  if (ConfigPathTaken(path)) {
    DrawText(MessageX, MessageLine2, Red, "File already exists!  Do you want to replace it?");
    cancelled = ReadAllowedKey("YN") == 'N';
  }
  ClearMessageArea();
  if (!cancelled) SaveConfigPath(path);
}
