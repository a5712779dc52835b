// Configuration files: the whole state (buffer, count, window) as one 4966-byte record.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "buffer/buffer.h"
#include "expr/real48.h"
#include "graph/scale.h"

inline constexpr size_t ConfigRecordSize = 4966;          // bytes of the one record of a file
inline constexpr std::string_view ConfigExtension = ".VXP";  // appended to every typed name
inline constexpr int WindowValues = 6;                    // Real48 values of the window
// The windows Set Range can produce: bounds within +-WindowBoundLimit, and the scales it
// computes for them, which lie within MinWindowScale..MaxWindowScale pixels per unit. A
// loaded window must be one of them.
inline constexpr double MinWindowScale = 1;
inline constexpr double MaxWindowScale = 320;

// The file's one record, field by field; multi-byte integers are little-endian.
//   offset 0     4928 bytes  slots 1..7, 704 bytes each, exactly as in memory
//   offset 4928  2 bytes     EquationCount, signed 16-bit
//   offset 4930  6 x 6 bytes XScale, YScale, YMax, YMin, XMax, XMin as Real48
struct ConfigRecord {
  EquationSlot Slots[BufferSlots];
  uint8_t Count[2];
  std::array<Real48, WindowValues> Window;  // in the order above
};
static_assert(sizeof(ConfigRecord) == ConfigRecordSize);
static_assert(offsetof(ConfigRecord, Count) == 4928 && offsetof(ConfigRecord, Window) == 4930);

// Why a file was not taken. ConfigProblemText gives each its message.
enum ConfigProblem : uint8_t {
  ConfigAccepted,    // loaded
  ConfigUnreadable,  // cannot be opened or read, or is not a plain file
  ConfigTooShort,    // fewer than ConfigRecordSize bytes
  ConfigBadCount,    // EquationCount outside 0..BufferSlots
  ConfigBadEntry,    // an occupied slot that no command could have stored
  ConfigBadWindow,   // a window Set Range could not have produced
};

// The verdict on a file: the problem, and for ConfigBadEntry the slot (1..7), for
// ConfigUnreadable the system's error number (0 when it is not a plain file).
struct ConfigCheck {
  ConfigProblem problem = ConfigAccepted;
  int detail = 0;
};

// What an accepted record holds, ready to be installed: free slots already given the
// empty content, the window both as read and as the values the program works with.
struct ConfigState {
  EquationSlot Slots[BufferSlots];
  int16_t Count;
  std::array<Real48, WindowValues> WindowReals;  // record order
  ScaleRecord Window;
};

// The record reader and writer (record.cpp).
// name + ".VXP", relative to the current directory.
std::string ConfigFilePath(std::string_view name);
// The record of the current buffer, count and window. Window values that came from a
// loaded file are written back as they were read.
void BuildConfigRecord(ConfigRecord& record);
// Checks a record and, when it is accepted, fills state. Never changes the shared state.
ConfigCheck CheckConfigRecord(const ConfigRecord& record, ConfigState& state);
// The same for the bytes of a whole file: fewer than ConfigRecordSize is ConfigTooShort,
// bytes after the first ConfigRecordSize are ignored.
ConfigCheck CheckConfigBytes(const uint8_t* data, size_t size, ConfigState& state);
// Puts an accepted state into the buffer, EquationCount and Scale. Draws nothing.
void InstallConfigState(const ConfigState& state);
// Reads the first ConfigRecordSize bytes of the file at path. Gives ConfigAccepted,
// ConfigUnreadable or ConfigTooShort; never waits on a pipe or device.
ConfigCheck ReadConfigFile(const std::string& path, ConfigRecord& record);
// Reads and checks the file at path.
ConfigCheck LoadConfigFile(const std::string& path, ConfigState& state);
// Writes record to path through a temporary file in the same directory, renamed over path
// only once the whole record is written and flushed. Gives 0, or the system's error number
// with path left as it was and no temporary file left behind.
int WriteConfigFile(const std::string& path, const ConfigRecord& record);
// The sentence that says why a file was refused, without the final "!".
std::string ConfigProblemText(const ConfigCheck& check);

// The file system's side of a name (files.cpp).
// Whether name + ".VXP" can be opened for reading; false for an empty name, without
// touching the file system.
bool ConfigFileExists(std::string_view name);
// Whether path is taken in any form (a file that cannot be read, a folder, a dangling link), so
// that G never replaces it without asking.
bool ConfigPathTaken(const std::string& path);
// The same for a file named by its whole path (a configuration given as a path at start-up).
bool ConfigPathExists(const std::string& path);
