// The command dialogs: what each command letter asks in the message area and does with the
// answer. They sit above the models (buffer, graph, config, help) and call down into them.
#pragma once

#include <string>
#include <string_view>

// The buffer's commands (buffer.cpp).
void DisplayEquation();  // Z
void DeleteEquation();   // D
void ChangeSign();       // F
void PurgeBuffer();      // P

// The configuration files' commands (config.cpp).
// Loads name + ".VXP", shows its messages, redraws graph area and panel, waits for a key.
void LoadConfig(std::string_view name);
// LoadConfig telling whether the file was taken. A refused file changes nothing but the
// message area, which it leaves clear.
bool TryLoadConfig(std::string_view name);
// TryLoadConfig for a file named by its whole path.
bool TryLoadConfigPath(const std::string& path);
// Saves the current state to name + ".VXP", shows its messages and waits for a key.
void SaveConfig(std::string_view name);
void LoadCommand();  // L
void SaveCommand();  // G

// Inequality mode and the system solver (solve.cpp).
void ChooseInequalityType();  // I
void SolveCommand();          // S
// True when at least two equations are stored and all of them are inequalities; shows the
// equality message itself when one is not.
bool CheckAllInequalities();

// Vertical lines (vertical_line.cpp).
// Shows "X =", "X ≥" or "X ≤" for the current mode, reads the value, clears the message area.
double ReadVerticalLineValue();
void VerticalLineCommand();  // V

void RedrawCommand();  // W (redraw.cpp)

// The window's range (range.cpp).
void SetRangeCommand();  // R
// Reads and validates both ranges, then clears the area and recomputes the scales.
void EnterRange();
// Shows message in the input box, waits for a key, clears the typed-text part again.
void ShowScaleError(const char* message);
// Decimal text of Trunc(v), with a minus sign for negative values.
std::string IntegerText(double v);
// v with three decimals rounded half up, cut to five characters.
std::string PixelSizeText(double v);

// The parse-error message for the error in ParseError, then a key (parse_error.cpp).
void ShowParseError();
