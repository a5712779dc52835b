// The three input fields, the error beep, upper-casing and the one-key questions.
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/graphics.h"
#include "platform/scancodes.h"
#include "platform/session.h"
#include "screen/screen.h"
#include "state/state.h"

namespace {

inline constexpr int kCharPitch = 12;      // pixels between characters of the equation line
inline constexpr int kFileNamePitch = 8;   // pixels between characters of the file-name field
inline constexpr int kNumberPitch = 9;     // pixels between characters of the number field
inline constexpr int kLineRow = InputLineRow;  // where the equation line's characters stand
inline constexpr int kCursorRow = 388;     // where its cursor stands

constexpr std::string_view kEquationChars = "()*+-./0123456789ABCEGILNOPQRSTX^";

const InputLine* gEditedLine = nullptr;  // the equation line while ReadEquationLine edits it
InputLine gLastEquation;                 // the last typed line taken as an equation

void DrawCursor(int x, int colour) {
  SetTextStyle(SansSerifFont, HorizDir, 1);
  SetColor(colour);
  OutTextXY(x, kCursorRow, "_");
}

// Whether the file-name field takes key: Backspace and Enter, or a character that can stand in
// a name of the current directory. The extension's point, space, the path separator, control
// codes and cursor or function keys are refused.
bool IsFileNameKey(int key) {
  if (key == KeyBackspace || key == KeyEnter) return true;
  if (key < 32 || key == 127 || key > 255) return false;
  return key != ' ' && key != '.' && key != '/';
}

}  // namespace

bool IsEquationChar(char c) { return c != '\0' && kEquationChars.find(c) != std::string_view::npos; }

char UpperCase(int key) {
  if (key >= 'a' && key <= 'z') return static_cast<char>(key - 'a' + 'A');
  return static_cast<char>(key);
}

std::string UpperCaseWord(std::string_view text) {
  std::string word(text);
  for (char& c : word) c = UpperCase(static_cast<unsigned char>(c));
  return word;
}

void Beep() {
  TraceEvent("beep");
  Sound(100);
  Delay(200);
  NoSound();
}

void ReadAnyKey() {
  if (ReadKey() == 0) ReadKey();
}

void AcknowledgeMessage() {
  ReadAnyKey();
  ClearMessageArea();
}

char ReadAllowedKey(std::string_view allowed, RefusedKey refused) {
  for (;;) {
    int key = ReadKey();
    if (key == 0) {
      ReadKey();  // the scan code, refused with its first code
    } else if (key > 0 && key <= 255) {
      char answer = UpperCase(key);
      if (allowed.find(answer) != std::string_view::npos) return answer;
    }
    if (refused == BeepRefused) Beep();
  }
}

std::string EquationCopyText() {
  if (gEditedLine != nullptr && !gEditedLine->empty()) return *gEditedLine;
  return gLastEquation;
}

void KeepLastEquation(const InputLine& line) { gLastEquation = line; }

InputLine ReadEquationLine(int x, std::string_view commandLetters) {
  InputLine line;
  gEditedLine = &line;
  DrawCursor(x, LightGray);
  int previous = 1;
  for (;;) {
    if (previous == 0) ReadKey();  // the second code of a cursor or function key
    int key = ReadKey();
    previous = key;
    if (key != KeyBackspace && key != KeyEnter) {
      char c = UpperCase(key);
      if (key <= 0 || key > 255 || (!IsEquationChar(c) && commandLetters.find(c) == std::string_view::npos)) {
        Beep();
        continue;
      }
      if (static_cast<int>(line.size()) < InputLineLimit) {
        line += c;
        SetColor(LightGray);
        OutTextXY(x, kLineRow, std::string_view(&c, 1));
        x += kCharPitch;
        DrawCursor(x - kCharPitch, Black);
        DrawCursor(x, LightGray);
      }
      continue;
    }
    if (key == KeyBackspace) {
      if (!line.empty()) {
        SetFillStyle(SolidFill, Black);
        x -= kCharPitch;
        Bar(x, kLineRow, x + kCharPitch - 1, 408);
        DrawCursor(x + kCharPitch, Black);
        DrawCursor(x, LightGray);
        line.pop_back();
      }
      continue;
    }
    break;  // Enter
  }
  gEditedLine = nullptr;
  return line;
}

std::string ReadFileName(int x, int y) {
  std::string name;
  SetColor(LightBlue);
  int previous = 1;
  for (;;) {
    if (previous == 0) ReadKey();
    int key = ReadKey();
    previous = key;
    if (!IsFileNameKey(key)) {
      Beep();
      continue;
    }
    if (key != KeyBackspace && key != KeyEnter) {
      if (static_cast<int>(name.size()) < FileNameLimit) {
        char c = UpperCase(key);
        name += c;
        SetColor(LightBlue);
        OutTextXY(x, y, std::string_view(&c, 1));
        x += kFileNamePitch;
      }
      continue;
    }
    if (key == KeyBackspace) {
      if (!name.empty()) {
        SetFillStyle(SolidFill, Black);
        x -= kFileNamePitch;
        Bar(x, y, x + 8, y + 9);
        name.pop_back();
      }
      continue;
    }
    break;
  }
  SetColor(LightGray);
  return name;
}

double NumberFieldValue(std::string_view text) {
  // An optional leading minus, digits, at most one point anywhere among them.
  size_t i = 0;
  if (i < text.size() && text[i] == '-') ++i;
  bool digits = false, point = false;
  for (size_t j = i; j < text.size(); ++j) {
    if (text[j] >= '0' && text[j] <= '9') digits = true;
    else if (text[j] == '.' && !point) point = true;
    else return 0;
  }
  if (!digits) return 0;
  std::string copy(text);
  return std::strtod(copy.c_str(), nullptr);
}

void ReadNumber(int x, int y, double& value) {
  std::string text;
  SetColor(LightBlue);
  for (;;) {
    int key = ReadKey();
    bool accepted = key == '-' || key == '.' || (key >= '0' && key <= '9');
    if (key != KeyBackspace && key != KeyEnter && !accepted) {
      Beep();
      if (key == 0) ReadKey();  // the second code, without a second beep
      continue;
    }
    if (accepted) {
      if (static_cast<int>(text.size()) < NumberLimit) {
        char c = static_cast<char>(key);
        text += c;
        SetColor(LightBlue);
        OutTextXY(x, y, std::string_view(&c, 1));
        x += kNumberPitch;
      }
      continue;
    }
    if (key == KeyBackspace) {
      if (!text.empty()) {
        SetFillStyle(SolidFill, Black);
        x -= kNumberPitch;
        Bar(x, y, x + 9, y + 9);
        text.pop_back();
      }
      continue;
    }
    break;
  }
  value = NumberFieldValue(text);
  SetColor(LightGray);
}
