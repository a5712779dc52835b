// The fixed screen: its elements, the area-clearing operations, the three input fields,
// the error beep and the one-key questions.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// A typed line: at most InputLineLimit characters, letters in capitals.
using InputLine = std::string;

inline constexpr int InputLineLimit = 46;   // characters of the equation line
inline constexpr int FileNameLimit = 8;     // characters of the file-name field
inline constexpr int NumberLimit = 5;       // characters of the number field
inline constexpr int InputTextX = 55;       // where the equation line starts in the input box
inline constexpr int InputLineRow = 385;    // where the equation line and its label stand

// The message box's lines: messages start at MessageX on the first, second or third line.
inline constexpr int MessageX = 10;
inline constexpr int MessageLine1 = 430;
inline constexpr int MessageLine2 = 445;
inline constexpr int MessageLine3 = 460;

// The drawing of the fixed screen, in the order start-up calls it.
void FillBackground();
void DrawLogo(int x, int y);
void DrawBanner();
void DrawGraphFrame();
void DrawPanelFrames();
void DrawEquationsPanel();
void DrawInputBox();
void DrawMessageBox();
void DrawInequalityPrompt();

// Each fills one rectangle with SolidFill in Black.
void ClearGraphArea();
void ClearEquationList();
void ClearInputText();
void ClearMessageArea();
void ClearPromptLabel();

// Whether text drawn at (x, y) is in the message box or on the input line: what a screen reader
// is given of the working screen (the input line's cursor below the row is not).
bool IsSpokenText(int x, int y);

// Sets DefaultFont horizontal size 1 and the colour, then draws text at (x, y).
void DrawText(int x, int y, int colour, std::string_view text);

// Input fields: each starts empty, echoes onto the screen and does not clear its echo.
// The equation line takes the equation characters and commandLetters.
InputLine ReadEquationLine(int x, std::string_view commandLetters);
// What Ctrl+C copies: the equation line being edited, or when it is empty the last equation
// entered, as typed; empty when there is neither.
std::string EquationCopyText();
// Keeps line as the last equation entered; called when a typed line is taken as an equation.
void KeepLastEquation(const InputLine& line);
std::string ReadFileName(int x, int y);
void ReadNumber(int x, int y, double& value);
// The number a number field's characters spell; 0 for anything that is not one number.
double NumberFieldValue(std::string_view text);

bool IsEquationChar(char c);   // in EquationChars
char UpperCase(int key);       // a-z to capitals, everything else unchanged
std::string UpperCaseWord(std::string_view text);
void Beep();
// Every wait for a key and every one-key question of the program reads through these two, so
// that the second code of a cursor or function key is always taken with its first and never
// passes for a letter.
// Waits for one key of any kind.
void ReadAnyKey();
// The acknowledgement of a message: the sentences that ask for it, and the step itself, which
// waits for any key and then clears the message area.
inline constexpr std::string_view AnyKeyPrompt = "Press any key to continue.";
inline constexpr std::string_view PleaseAnyKeyPrompt = "Please press any key to continue.";
void AcknowledgeMessage();
// How a one-key question answers a key it does not accept.
enum RefusedKey : uint8_t { BeepRefused, IgnoreRefused };
// Reads keys until one, in capitals, is among allowed, and gives that capital. A refused key
// beeps once (a cursor or function key too, for its two codes) or, with IgnoreRefused, is
// passed over in silence.
char ReadAllowedKey(std::string_view allowed, RefusedKey refused = BeepRefused);
