// Reads lines "FUNCTION VALUE" (FUNCTION one of SIN COS TAN COT SEC CSC ARCSIN ARCCOS ARCTAN,
// VALUE a double in C's hexadecimal or decimal form) and prints each function's value rounded
// to Real48 in hexadecimal, "undefined" where it has none. Run by tools/trig_cases.py, built
// natively and for WebAssembly (node) so the two libraries' builds can be held side by side.
#include <cstdio>
#include <cstring>

#include "expr/tokens.h"
#include "state/state.h"

bool EvalError = false;

int main() {
  struct Named {
    const char* name;
    double (*function)(double);
  };
  const Named functions[] = {{"SIN", Sine},     {"COS", Cosine},    {"TAN", Tangent},
                             {"COT", Cotangent}, {"SEC", Secant},    {"CSC", Cosecant},
                             {"ARCSIN", ArcSine}, {"ARCCOS", ArcCosine}, {"ARCTAN", ArcTangent}};
  char name[16];
  double v = 0;
  while (std::scanf("%15s %lf", name, &v) == 2) {
    const Named* f = nullptr;
    for (const Named& candidate : functions)
      if (std::strcmp(candidate.name, name) == 0) f = &candidate;
    if (f == nullptr) return 2;
    EvalError = false;
    double r = f->function(v);
    double rounded = 0;
    if (EvalError || !real48::Round(r, rounded)) std::puts("undefined");
    else std::printf("%a\n", rounded);
  }
  return 0;
}
