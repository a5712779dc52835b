// What the benchmark files share with the program's entry.
#pragma once

extern bool BenchCheckFailed;  // a benchmark found results that disagree; the run then fails
