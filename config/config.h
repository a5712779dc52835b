// Configuration files: the whole state (buffer, count, window) as one 4966-byte record.
#pragma once

#include <string_view>

// Whether name + ".VXP" can be opened for reading.
bool ConfigFileExists(std::string_view name);
// Loads name + ".VXP", shows its messages, redraws graph area and panel, waits for a key.
void LoadConfig(std::string_view name);
void LoadCommand();  // L
void SaveCommand();  // G
