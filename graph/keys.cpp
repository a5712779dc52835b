// One-key answers of the graph commands.
#include "graph/graph_internal.h"
#include "platform/graphics.h"
#include "screen/screen.h"

int ReadAnswerKey() {
  int key = ReadKey();
  if (key == 0) {
    ReadKey();
    return 0;
  }
  return UpperCase(key);
}
