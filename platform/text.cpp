// Text drawing in the 8 x 8 font and the stroked fonts (placeholder until the font tables land).
#include "platform/internal.h"

void RenderText(int, int, std::string_view) {}
