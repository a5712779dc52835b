// Placeholders until the title sequence lands.
#include "platform/graphics.h"
#include "screen/screen.h"
#include "shell/title.h"

void TitleSequence() {}
void ShowWelcome() {
  ReadKey();
  ClearMessageArea();
}
