// Placeholder until the help screens land.
#include "help/help.h"

void ShowHelp() {}
