// The title sequence before the working screen, and the welcome banner after it.
#pragma once

void TitleSequence();
void ShowWelcome();
