// What the benchmark files share with the program's entry.
#pragma once

#include <string>

#include "expr/tokens.h"

extern bool BenchCheckFailed;  // a benchmark found results that disagree; the run then fails

// Starts a headless session with the default window, the buffer empty, no trace (the session
// itself only once); later calls bring it back to that state.
void StartQuietly();

// line as typing it would tokenize it.
TokenList Tokens(const std::string& line);
