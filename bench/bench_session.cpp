// The headless session the benchmarks draw in.
#include "bench/bench.h"

#include "buffer/buffer.h"
#include "graph/scale.h"
#include "platform/session.h"
#include "screen/screen.h"
#include "state/state.h"

void StartQuietly() {
  static bool started = false;
  if (!started) {
    SessionOptions options;
    options.headless = true;
    StartSession(options);
    started = true;
  }
  ResetSharedState();
  // Blanks the slots but leaves EquationCount alone, so this call by itself does not make the
  // buffer count as empty.
  ClearBuffer();
  Scale = {-10, 10, -10, 10, 16, 16};
  ClearGraph();
}

TokenList Tokens(const std::string& line) {
  TokenList list;
  // The error code is dropped; BM_Column calls TokenizeEquation directly to see it.
  TokenizeEquation(line, list);
  return list;
}

