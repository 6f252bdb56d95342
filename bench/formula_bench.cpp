// Formula evaluation over the corners of the default grid: EvaluateProgram
// beside muparser and beside the same arithmetic as plain C++.
//
// Each iteration evaluates x, y and z at all 6,804 corners (20,412
// evaluations) and stores the points, as the sampling does; "per_eval" is the
// CPU time of one evaluation.

#include <benchmark/benchmark.h>
#include <muParser.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "Graph3d_2005/formula/compile_formula.h"
#include "Graph3d_2005/formula/evaluate_program.h"
#include "Graph3d_2005/view/tvector.h"
#include "default_grid.h"
#include "plain_formulas.h"

namespace velmora::bench {
namespace {

const std::vector<Corner>& Corners() {
    static const std::vector<Corner> corners = DefaultCorners();
    return corners;
}

void SetPerEvaluation(benchmark::State& state) {
    state.counters["per_eval"] = benchmark::Counter(
        3.0 * static_cast<double>(Corners().size()),
        benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

std::vector<TVector> PlainPoints() {
    std::vector<TVector> points;
    for (const Corner& c : Corners())
        points.push_back({PlainX(c.r, c.s), PlainY(c.r, c.s), PlainZ(c.r, c.s), 0.0});
    return points;
}

bool SameBits(const std::vector<TVector>& a, const std::vector<TVector>& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (std::memcmp(&a[i], &b[i], sizeof(TVector)) != 0) return false;
    return true;
}

// The formula evaluator, called for real on every corner with VarR and VarS
// set, and ErrorText tested after every call, as the sampling does.
void BM_EvaluateProgram(benchmark::State& state) {
    const std::vector<Corner>& corners = Corners();
    TDraw3D view;
    std::string error;
    TPostfixProgram programX, programY, programZ;
    CompileFormula(view, kFormulaX, error, programX);
    CompileFormula(view, kFormulaY, error, programY);
    CompileFormula(view, kFormulaZ, error, programZ);
    if (!error.empty()) return state.SkipWithError("the default formulas do not compile");

    std::vector<TVector> points(corners.size());
    auto evaluateAll = [&]() -> bool {
        for (std::size_t i = 0; i < corners.size(); ++i) {
            view.VarR = corners[i].r;
            view.VarS = corners[i].s;
            TVector& p = points[i];
            p.x = EvaluateProgram(view, programX, error);
            if (!error.empty()) return false;
            p.y = EvaluateProgram(view, programY, error);
            if (!error.empty()) return false;
            p.z = EvaluateProgram(view, programZ, error);
            if (!error.empty()) return false;
        }
        return true;
    };
    if (!evaluateAll()) return state.SkipWithError(error.c_str());
    if (!SameBits(points, PlainPoints()))
        return state.SkipWithError("EvaluateProgram and the plain C++ floor differ");

    for (auto _ : state) {
        if (!evaluateAll()) return state.SkipWithError(error.c_str());
        benchmark::DoNotOptimize(points.data());
        benchmark::ClobberMemory();
    }
    SetPerEvaluation(state);
}
BENCHMARK(BM_EvaluateProgram);

// The same formulas in muparser (bytecode after the first Eval), one parser
// per formula sharing the variables r and s.
void BM_Muparser(benchmark::State& state) {
    const std::vector<Corner>& corners = Corners();
    double r = 0.0, s = 0.0;
    mu::Parser parsers[3];
    const char* formulas[3] = {kFormulaX, kFormulaY, kFormulaZ};
    try {
        for (int k = 0; k < 3; ++k) {
            parsers[k].DefineVar("r", &r);
            parsers[k].DefineVar("s", &s);
            parsers[k].SetExpr(formulas[k]);
            parsers[k].Eval();
        }
    } catch (const mu::Parser::exception_type& e) {
        return state.SkipWithError(e.GetMsg().c_str());
    }

    std::vector<TVector> points(corners.size());
    auto evaluateAll = [&] {
        for (std::size_t i = 0; i < corners.size(); ++i) {
            r = corners[i].r;
            s = corners[i].s;
            TVector& p = points[i];
            p.x = parsers[0].Eval();
            p.y = parsers[1].Eval();
            p.z = parsers[2].Eval();
        }
    };
    evaluateAll();
    // muparser may fold and reorder, so it is held to a tolerance, not to bits.
    const std::vector<TVector> plain = PlainPoints();
    for (std::size_t i = 0; i < points.size(); ++i) {
        const double d = std::abs(points[i].x - plain[i].x) + std::abs(points[i].y - plain[i].y) +
                         std::abs(points[i].z - plain[i].z);
        if (!(d < 1e-12)) return state.SkipWithError("muparser computes other values");
    }

    for (auto _ : state) {
        evaluateAll();
        benchmark::DoNotOptimize(points.data());
        benchmark::ClobberMemory();
    }
    SetPerEvaluation(state);
}
BENCHMARK(BM_Muparser);

// The floor: the same arithmetic compiled as plain C++, one call per formula.
void BM_PlainFloor(benchmark::State& state) {
    const std::vector<Corner>& corners = Corners();
    std::vector<TVector> points(corners.size());
    for (auto _ : state) {
        for (std::size_t i = 0; i < corners.size(); ++i) {
            const double r = corners[i].r;
            const double s = corners[i].s;
            TVector& p = points[i];
            p.x = PlainX(r, s);
            p.y = PlainY(r, s);
            p.z = PlainZ(r, s);
        }
        benchmark::DoNotOptimize(points.data());
        benchmark::ClobberMemory();
    }
    SetPerEvaluation(state);
}
BENCHMARK(BM_PlainFloor);

}  // namespace
}  // namespace velmora::bench
