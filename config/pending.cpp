// Placeholders until configuration files land.
#include "config/config.h"

bool ConfigFileExists(std::string_view) { return false; }
void LoadConfig(std::string_view) {}
void LoadCommand() {}
void SaveCommand() {}
