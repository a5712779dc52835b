// The program shell: start-up, the main loop and the dispatch of typed lines.
#pragma once

#include <string>
#include <vector>

#include "screen/screen.h"

extern std::vector<std::string> CommandWords;  // the words after the program name, in order

void StartGraphics();
void StartUp();
void RunMainLoop();
// Reads one equation line and does what it says; true when the program is to end.
bool DispatchLine();
// The terminal side of quitting: text colours and the closing notice.
void WriteClosingNotice();
