// The equations panel: one row per stored entry, and the written form of entries and numbers.
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string_view>

#include "buffer/buffer.h"
#include "platform/graphics.h"
#include "screen/screen.h"
#include "state/state.h"

namespace {

inline constexpr int kRowX = 372;        // where a row's text starts
inline constexpr int kFirstRowY = 256;   // row i stands at kFirstRowY + kRowPitch * i
inline constexpr int kRowPitch = 15;
inline constexpr int kRowMarkX = 613;    // the arrow after a cut row

// The PI constant and its negation as the tokenizer stores them.
constexpr Real48 kMinusPi = {{0x82, 0x1F, 0xA2, 0xDA, 0x0F, 0xC9}};

bool SameReal48(const Real48& a, const Real48& b) {
  if (a.Bytes[0] == 0 && b.Bytes[0] == 0) return true;  // every zero exponent is the value 0
  return std::memcmp(a.Bytes, b.Bytes, sizeof a.Bytes) == 0;
}

// Slots read any non-zero Kind as an operator, as configuration files allow.
bool IsBlankToken(const Token& token) { return !IsNumberToken(token) && token.Data[0] == tkBlank; }

std::string TokenText(const Token& token) {
  if (IsNumberToken(token)) return NumberText(TokenReal(token), true);
  return std::string(TokenDisplayText(token.Data[0]));
}

std::string Prefix(const EquationSlot& slot) {
  std::string prefix = SlotIsVertical(slot) ? "X" : "Y";
  if (!SlotIsInequality(slot)) return prefix + "=";
  return prefix + (SlotInequalityType(slot) == 0 ? "\xF2" : "\xF3");
}

}  // namespace

// Each count of decimals has one candidate text: the value's digits at that count, written as
// short as the field allows (".05", "-.5"), and read back as the field reads it. A few steps
// of the last place move a typed value's digits by far less than half of the fifth, so it
// finds the same text.
bool NumberFieldGives(double value, int units, double& typed) {
  double scale = 1;
  for (int decimals = 0; decimals < NumberLimit; ++decimals, scale *= 10) {
    double digits = std::round(std::fabs(value) * scale);
    if (digits >= std::pow(10.0, NumberLimit)) return false;  // more digits than the field holds
    std::string text = std::to_string(static_cast<long long>(digits));
    if (decimals > 0) {
      if (text.size() < static_cast<size_t>(decimals)) text.insert(0, decimals - text.size(), '0');
      text.insert(text.size() - decimals, 1, '.');
      if (text[0] == '0') text.erase(0, 1);
    }
    if (value < 0) text.insert(0, 1, '-');
    if (text.size() > static_cast<size_t>(NumberLimit)) continue;
    double read = RoundToReal48(NumberFieldValue(text));
    if (Real48ValuesNear(read, value, units)) {
      typed = read;
      return true;
    }
  }
  return false;
}

std::string NumberText(const Real48& stored, bool withPi) {
  Real48 value = stored;
  double typed = 0;
  if (withPi) value = TypedNumber(stored, ForeignRoundingUnits);
  else if (NumberFieldGives(Real48ToDouble(stored), ForeignRoundingUnits, typed)) DoubleToReal48(typed, value);
  if (withPi && SameReal48(value, PiValue)) return "\xE3";
  if (withPi && SameReal48(value, kMinusPi)) return "-\xE3";
  double number = Real48ToDouble(value);
  char text[64];
  if (number == std::trunc(number)) {
    // %.0f writes every digit of a whole number exactly (a Real48 has at most 39 before
    // the point); -0 shows as 0.
    std::snprintf(text, sizeof text, "%.0f", number == 0 ? 0.0 : number);
  } else {
    // A fractional Real48 is below 2^39 with at most 40 significant bits, so times 1000 it
    // is exact in a double and rounds halves away from zero like the rest of the program.
    long long thousandths = std::llround(std::fabs(number) * 1000.0);
    std::snprintf(text, sizeof text, "%s%lld.%03lld", number < 0 ? "-" : "", thousandths / 1000,
                  thousandths % 1000);
  }
  std::string result = text;
  if (result.size() > NumberTextLimit) result.resize(NumberTextLimit);
  return result;
}

std::string EntryText(const EquationSlot& slot, size_t limit) {
  std::string text = Prefix(slot);
  if (SlotIsVertical(slot)) return text + NumberText(SlotXValue(slot), false);
  TokenList list;
  SlotTokens(slot, list);
  // Token 1 is always taken; the text stops at the end of the list, at position 100, or
  // once it holds limit characters.
  for (int j = 1; j <= TokenListSize; ++j) {
    text += TokenText(list.At[j - 1]);
    if (text.size() >= limit) {
      text.resize(limit);
      break;
    }
    if (j < TokenListSize && IsBlankToken(list.At[j])) break;
  }
  return text;
}

std::string StoredEquationsSummary() {
  if (EquationCount <= 0) return "No stored equations";
  std::string summary = "Stored equations:";
  for (int i = 1; i <= EquationCount && i <= BufferSlots; ++i)
    summary += (i == 1 ? " " : ", ") + std::to_string(i) + " " + EntryText(BufferSlot(i));
  return summary;
}

void DrawEquationList() {
  ClearEquationList();
  SetTextStyle(DefaultFont, HorizDir, 1);
  for (int i = 1; i <= EquationCount && i <= BufferSlots; ++i) {
    const EquationSlot& slot = BufferSlot(i);
    DrawEntry(slot, kRowX, kRowMarkX, kFirstRowY + kRowPitch * i, PanelRowLimit);
  }
}

void DrawEntry(const EquationSlot& slot, int x, int markX, int y, size_t limit) {
  // One character more than the place shows tells whether the text must be cut.
  std::string text = EntryText(slot, limit + 1);
  if (!SlotIsVertical(slot) && text.size() > limit) {
    text.resize(limit);
    SetColor(LightRed);
    OutTextXY(markX, y, std::string_view(&ContinuationMark, 1));
  }
  PlotColor = slot.Colour;
  SetColor(PlotColor);
  OutTextXY(x, y, text);
}
