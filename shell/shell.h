// The program shell: start-up, the main loop, dispatch, Add and quit.
#pragma once

#include <string>
#include <vector>

#include "screen/screen.h"

extern std::vector<std::string> CommandWords;  // the words after the program name, in order

void StartGraphics();
void StartUp();
void RunMainLoop();
void DispatchLine(InputLine& line, bool& quit);
bool IsCommand(const InputLine& line);
bool IsAddCommand(const InputLine& line);
void AddWithoutGraphing(InputLine& line);
bool ConfirmQuit();
// The terminal side of quitting: text colours and the closing notice.
void WriteClosingNotice();
