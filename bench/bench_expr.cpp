// The engine's cost per plotted column (EvaluateBatch over the 321 columns of a curve, the
// list compiled once in it), measured side by side with muparser evaluating the same
// functions at the same X values. Before timing, each benchmark checks the batch against
// the step-by-step reduction bit for bit and muparser against both.
#include <benchmark/benchmark.h>
#include <muParser.h>

#include <chrono>
#include <cmath>
#include <cstring>
#include <string>

#include "bench/bench.h"
#include "expr/tokens.h"
#include "state/state.h"

namespace {

inline constexpr int Columns = 321;  // columns of one plotted curve

// A typed line and the same function written for muparser (its own precedence, and the
// real odd roots spelled out).
struct BenchEquation {
  const char* line;
  const char* muparser;
  double halfWidth = 10;  // the window runs from -halfWidth to halfWidth
};

// The examples of the evaluator's design that depend on X.
const BenchEquation ShortEquations[] = {
    {"X^2", "x^2"},
    {"2X^2-SIN(X)", "2*x^2-sin(x)"},
    {"-X^2", "-(x^2)"},
    {"(-X)^2", "(-x)^2"},
    {"-(X)^2", "-(x^2)"},
    {"-X^2^2", "(-(x^2))^2"},
    {"X^-2", "x^(-2)"},
    {"X-2^2", "x-2^2"},
    {"X*-2^2", "x*(-(2^2))"},
    {"(X^2)^2", "(x^2)^2"},
    {"((X+1))^2", "((x+1))^2"},
    {"X^(1/3)", "sign(x)*abs(x)^(1/3)"},
    {"X^(2/3)", "abs(x)^(2/3)"},
    {"X^(X/2+1)", "x^(x/2+1)"},
    {"X^(1/3)+SIN(X)", "sign(x)*abs(x)^(1/3)+sin(x)"},
    {"SIN(X)+X^(1/3)", "sin(x)+x^(1/3)"},
    {"X/(X-X)", "x/(x-x)"},
    {"-ABS(X)", "-abs(x)"},
    {"ABS(-X)", "abs(-x)"},
};

// The examples without X: muparser folds them to one number when it parses them.
const BenchEquation ConstantEquations[] = {
    {"2^3^2", "(2^3)^2"}, {"8-2-1", "8-2-1"}, {"2+3*4", "2+3*4"}, {"-22^2", "(-22)^2"},
};

// A 20-token line of every kind of step, and the longest line the editor allows.
const BenchEquation LongEquations[] = {
    {"-X^3-2X^2+SIN(X)/ABS(X-5)", "-(x^3)-2*x^2+sin(x)/abs(x-5)"},
    {"XXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXX",
     "x*x*x*x*x*x*x*x*x*x*x*x*x*x*x*x*x*x*x*x*x*x*x*x*x*x*x*x*x*x*x*x*x*x*x*x*x*x*x*x*x*x*x*x*x*x",
     2.5},  // X^46 stays in range over the whole window, so no column stops early
};

// The X of column c in a window of 320 equal steps; the steps used are powers of two, so
// each X is exact in Real48 and both engines see the same numbers.
double ColumnX(int c, double halfWidth) { return -halfWidth + c * (2 * halfWidth / (Columns - 1)); }

// The X of every column of a curve.
void CurveX(double halfWidth, double* x) {
  for (int c = 0; c < Columns; ++c) x[c] = ColumnX(c, halfWidth);
}

// The batch gives at every column what the reduction leaves in token 1, bit for bit, and
// muparser agrees with it wherever both have a value (and on where there is none), or the
// comparison would be between different functions.
bool SameFunction(const TokenList& stored, mu::Parser& parser, double halfWidth, double& x, std::string& fault) {
  double xs[Columns], values[Columns];
  bool defined[Columns];
  CurveX(halfWidth, xs);
  EvaluateBatch(stored, xs, Columns, values, defined);
  for (int c = 0; c < Columns; ++c) {
    x = xs[c];
    TokenList work = stored;
    EvalError = false;
    EvaluateEquation(work, x);
    double reduced = EvalError ? 0.0 : TokenNumber(work.At[0]);
    if (defined[c] == EvalError || (defined[c] && std::memcmp(&reduced, &values[c], sizeof reduced) != 0)) {
      fault = "the batch differs from the reduction at X = " + std::to_string(x);
      return false;
    }
    double theirs = parser.Eval();
    bool theirsUndefined = !std::isfinite(theirs) || std::fabs(theirs) > 1.7014118e38;
    if (!defined[c] != theirsUndefined ||
        (defined[c] && std::fabs(values[c] - theirs) > 1e-9 * std::fabs(theirs) + 1e-12)) {
      fault = "muparser computes another function: at X = " + std::to_string(x) + ": " + std::to_string(values[c]) +
              " vs " + std::to_string(theirs);
      return false;
    }
  }
  return true;
}

// Times the 321 columns of the engine (the X of each, one batch) and of muparser in turn,
// every iteration, so that both see the same machine; reports nanoseconds per column and
// their ratio.
void BM_Column(benchmark::State& state, BenchEquation equation) {
  TokenList stored;
  if (TokenizeEquation(equation.line, stored) != 0) {
    BenchCheckFailed = true;
    state.SkipWithError("the line does not parse");
    return;
  }
  double x = 0;
  mu::Parser parser;
  parser.DefineVar("x", &x);
  parser.SetExpr(equation.muparser);
  std::string fault;
  if (!SameFunction(stored, parser, equation.halfWidth, x, fault)) {
    BenchCheckFailed = true;
    state.SkipWithError(fault.c_str());
    return;
  }
  using Clock = std::chrono::steady_clock;
  Clock::duration engine{}, muparser{};
  double xs[Columns], values[Columns];
  bool defined[Columns];
  double sum = 0;
  for (auto _ : state) {
    Clock::time_point start = Clock::now();
    CurveX(equation.halfWidth, xs);
    EvaluateBatch(stored, xs, Columns, values, defined);
    benchmark::DoNotOptimize(values);  // read column by column as a plotter reads them
    benchmark::DoNotOptimize(defined);
    Clock::time_point middle = Clock::now();
    for (int c = 0; c < Columns; ++c) {
      x = ColumnX(c, equation.halfWidth);
      sum += parser.Eval();
    }
    Clock::time_point end = Clock::now();
    engine += middle - start;
    muparser += end - middle;
  }
  benchmark::DoNotOptimize(sum);
  double columns = static_cast<double>(state.iterations()) * Columns;
  double engineNs = std::chrono::duration<double, std::nano>(engine).count() / columns;
  double muparserNs = std::chrono::duration<double, std::nano>(muparser).count() / columns;
  state.counters["tokens"] = CountTokens(stored);
  state.counters["engine_ns"] = engineNs;
  state.counters["muparser_ns"] = muparserNs;
  state.counters["ratio"] = engineNs / muparserNs;
  state.counters["engine_us_curve"] = engineNs * Columns / 1000;
}

int RegisterAll() {
  for (const BenchEquation& e : ShortEquations) benchmark::RegisterBenchmark(("Short/" + std::string(e.line)).c_str(), BM_Column, e);
  for (const BenchEquation& e : ConstantEquations) benchmark::RegisterBenchmark(("Constant/" + std::string(e.line)).c_str(), BM_Column, e);
  for (const BenchEquation& e : LongEquations) benchmark::RegisterBenchmark(("Long/" + std::string(e.line)).c_str(), BM_Column, e);
  return 0;
}
const int Registered = RegisterAll();

}  // namespace
