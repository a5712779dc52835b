// The configuration record: building it from the state, checking and installing a loaded one,
// and reading and writing it as a file.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "config/config.h"
#include "platform/safe_file.h"
#include "screen/screen.h"
#include "state/state.h"

namespace {

// The window as the last loaded file held it, in record order, so that values that came
// from a file are written back byte for byte (a Real48 zero may carry any other bytes).
std::array<Real48, WindowValues> LoadedWindow{};

// The six values of a window in record order.
std::array<double, WindowValues> WindowInRecordOrder(const ScaleRecord& window) {
  return {window.XScale, window.YScale, window.YMax, window.YMin, window.XMax, window.XMin};
}

// Whether a token list is one that typing could have built: the tokens of a line of at most
// InputLineLimit characters, as the tokenizer writes them (no two operands side by side, no
// unary minus where it writes a signed number, at most MaxTypedTokens), passed by the
// validator, with only tkBlank after the end. Its numbers may carry another writer's rounding.
bool StoredListIsSound(const TokenList& list) {
  for (int i = CountTokens(list); i < TokenListSize; ++i)
    if (!IsOperatorToken(list.At[i], tkBlank)) return false;
  std::string line;
  return ShortestTypedLine(list, line, ForeignRoundingUnits) && line.size() <= static_cast<size_t>(InputLineLimit);
}

// Whether an occupied slot holds an entry some command could have stored: one of the plot
// colours, flags and inequality type 0 or 1, for a vertical line an X the number field gives,
// and for a function a sound token list.
bool StoredEntryIsSound(const EquationSlot& slot) {
  if (!IsPlotColor(slot.Colour)) return false;
  if (slot.Vertical > 1 || slot.Inequality > 1) return false;
  if (SlotIsInequality(slot) && SlotInequalityType(slot) > 1) return false;
  double typed = 0;
  if (SlotIsVertical(slot)) return NumberFieldGives(SlotX(slot), ForeignRoundingUnits, typed);
  TokenList list;
  SlotTokens(slot, list);
  return StoredListIsSound(list);
}

// Whether scale is one Set Range computes for a window from min to max, allowing for another
// writer's rounding. The ends, 320 and 1, are whole quotients every divider gives exactly, so
// nothing beyond them is taken.
bool IsSetRangeScale(double scale, double min, double max) {
  double ours = 0;
  return scale >= MinWindowScale && scale <= MaxWindowScale &&
         SetRangeScaleNear(scale, min, max, ForeignRoundingUnits, ours);
}

// Whether the window is one Set Range could have produced, so that the grid, the axes and
// the conversions agree: bounds the number field gives within the limit, each minimum below
// its maximum (as their texts read, so that two values of one text are no window), and the
// scales Set Range computes for those bounds.
bool WindowIsSound(const ScaleRecord& w) {
  ScaleRecord typed{};
  auto inBounds = [](double v, double& text) {
    return v >= -WindowBoundLimit && v <= WindowBoundLimit && NumberFieldGives(v, ForeignRoundingUnits, text);
  };
  if (!inBounds(w.XMin, typed.XMin) || !inBounds(w.XMax, typed.XMax) || !inBounds(w.YMin, typed.YMin) ||
      !inBounds(w.YMax, typed.YMax))
    return false;
  if (!(typed.XMin < typed.XMax && typed.YMin < typed.YMax)) return false;
  return IsSetRangeScale(w.XScale, w.XMin, w.XMax) && IsSetRangeScale(w.YScale, w.YMin, w.YMax);
}

}  // namespace

std::string ConfigFilePath(std::string_view name) { return std::string(name) + std::string(ConfigExtension); }

void BuildConfigRecord(ConfigRecord& record) {
  std::memcpy(record.Slots, EquationBuffer, sizeof record.Slots);
  uint16_t count = static_cast<uint16_t>(EquationCount);
  record.Count[0] = static_cast<uint8_t>(count & 0xFF);
  record.Count[1] = static_cast<uint8_t>(count >> 8);
  std::array<double, WindowValues> values = WindowInRecordOrder(Scale);
  for (int i = 0; i < WindowValues; ++i) {
    Real48& out = record.Window[i];
    if (Real48ToDouble(LoadedWindow[i]) == values[i]) {
      out = LoadedWindow[i];
    } else if (!DoubleToReal48(values[i], out)) {
      out = Real48{};  // unreachable: every window the program makes lies within +-320
    }
  }
}

ConfigCheck CheckConfigRecord(const ConfigRecord& record, ConfigState& state) {
  int16_t count = static_cast<int16_t>(record.Count[0] | (record.Count[1] << 8));
  if (count < 0 || count > BufferSlots) return {ConfigBadCount, 0};
  for (int position = 1; position <= BufferSlots; ++position) {
    const EquationSlot& slot = record.Slots[position - 1];
    EquationSlot& kept = state.Slots[position - 1];
    kept = slot;
    if (position > count) {
      // A free slot that is not empty could only mislead the solver and the redraw;
      // the file is otherwise usable, so the slot is emptied (its colour byte kept).
      if (!SlotHasEmptyContent(slot)) ClearSlot(kept);
    } else if (!StoredEntryIsSound(slot)) {
      return {ConfigBadEntry, position};
    }
  }
  const std::array<Real48, WindowValues>& w = record.Window;
  ScaleRecord window;
  window.XScale = Real48ToDouble(w[0]);
  window.YScale = Real48ToDouble(w[1]);
  window.YMax = Real48ToDouble(w[2]);
  window.YMin = Real48ToDouble(w[3]);
  window.XMax = Real48ToDouble(w[4]);
  window.XMin = Real48ToDouble(w[5]);
  if (!WindowIsSound(window)) return {ConfigBadWindow, 0};
  state.Count = count;
  state.WindowReals = w;
  state.Window = window;
  return {ConfigAccepted, 0};
}

ConfigCheck CheckConfigBytes(const uint8_t* data, size_t size, ConfigState& state) {
  if (size < ConfigRecordSize) return {ConfigTooShort, 0};
  ConfigRecord record;
  std::memcpy(&record, data, ConfigRecordSize);
  return CheckConfigRecord(record, state);
}

void InstallConfigState(const ConfigState& state) {
  std::memcpy(EquationBuffer, state.Slots, sizeof state.Slots);
  EquationCount = state.Count;
  Scale = state.Window;
  LoadedWindow = state.WindowReals;
}

ConfigCheck ReadConfigFile(const std::string& path, ConfigRecord& record) {
  // Non-blocking, so that a pipe of that name cannot hold the program; only a plain file
  // is read at all.
  int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return {ConfigUnreadable, errno};
  struct stat info;
  if (fstat(fd, &info) != 0) {
    int error = errno;
    close(fd);
    return {ConfigUnreadable, error};
  }
  if (!S_ISREG(info.st_mode)) {
    close(fd);
    return {ConfigUnreadable, S_ISDIR(info.st_mode) ? EISDIR : 0};
  }
  auto* bytes = reinterpret_cast<uint8_t*>(&record);
  size_t got = 0;
  ConfigCheck check;
  while (got < ConfigRecordSize) {
    ssize_t n = read(fd, bytes + got, ConfigRecordSize - got);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      check = {ConfigUnreadable, errno};
      break;
    }
    if (n == 0) {
      check = {ConfigTooShort, 0};
      break;
    }
    got += static_cast<size_t>(n);
  }
  close(fd);
  return check;
}

ConfigCheck LoadConfigFile(const std::string& path, ConfigState& state) {
  ConfigRecord record;
  ConfigCheck check = ReadConfigFile(path, record);
  if (check.problem != ConfigAccepted) return check;
  return CheckConfigRecord(record, state);
}

int WriteConfigFile(const std::string& path, const ConfigRecord& record) {
  return WriteWholeFile(path, &record, ConfigRecordSize);
}

std::string ConfigProblemText(const ConfigCheck& check) {
  switch (check.problem) {
    case ConfigAccepted: return "File loaded";
    case ConfigUnreadable: return "File cannot be read";
    case ConfigTooShort: return "File is shorter than " + std::to_string(ConfigRecordSize) + " bytes";
    case ConfigBadCount: return "File holds a bad equation count";
    case ConfigBadEntry: return "Equation #" + std::to_string(check.detail) + " in the file is damaged";
    case ConfigBadWindow: return "File holds a bad plotting range";
  }
  return "File cannot be read";
}
