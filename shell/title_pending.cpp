// Placeholders until the title sequence lands.
#include "shell/title.h"

void TitleSequence() {}
void ShowWelcome() {}
