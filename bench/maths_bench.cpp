// The maths library beside the system libm, per call, on the arguments a
// default run gives sin and cos (the r and s of the default grid's corners)
// and on spread-out arguments for the others: exp on [-10, 10], ln on
// (0, 100], atan on [-10, 10]. The target: at most 1.5 times the libm's time
// per call (the ratios at the end of velmora-bench). Then the ranges with
// reductions of their own: sin and cos of |x| in [2^a, 2^b) (every binade
// alike), ln of 1 +- 2^-k (u 2^-k, u in [1/2, 1)).

#include <benchmark/benchmark.h>

#include <cmath>
#include <random>
#include <vector>

#include "Graph3d_2005/maths/maths.h"
#include "default_grid.h"

namespace velmora::bench {
namespace {

enum Function { kSin, kCos, kExp, kLn, kAtan };

const std::vector<double>& Arguments(Function f) {
    static const std::vector<double> grid = [] {
        std::vector<double> v;
        for (const Corner& c : DefaultCorners()) {
            v.push_back(c.r);
            v.push_back(c.s);
        }
        return v;
    }();
    static const auto spread = [](double lo, double hi) {
        std::mt19937_64 g(2005);
        std::uniform_real_distribution<double> d(lo, hi);
        std::vector<double> v(8192);
        for (double& x : v) x = d(g);
        return v;
    };
    static const std::vector<double> exps = spread(-10, 10), lns = spread(1e-9, 100), atans = spread(-10, 10);
    switch (f) {
        case kExp: return exps;
        case kLn: return lns;
        case kAtan: return atans;
        default: return grid;
    }
}

template <double (*F)(double)>
void CallsOn(benchmark::State& state, const std::vector<double>& args) {
    for (auto _ : state) {
        double sum = 0;
        for (double x : args) sum += F(x);
        benchmark::DoNotOptimize(sum);
    }
    state.counters["per_call"] = benchmark::Counter(
        static_cast<double>(args.size()), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

template <double (*F)(double)>
void Calls(benchmark::State& state, Function f) {
    CallsOn<F>(state, Arguments(f));
}

double LibmSin(double x) { return std::sin(x); }
double LibmCos(double x) { return std::cos(x); }
double LibmExp(double x) { return std::exp(x); }
double LibmLn(double x) { return std::log(x); }
double LibmAtan(double x) { return std::atan(x); }

// 8192 arguments each: for sin and cos, 2^range(0) <= |x| < 2^range(1), both
// signs; for ln, 1 +- u 2^-range(0).
std::vector<double> Beyond(const benchmark::State& state) {
    std::mt19937_64 g(27);
    std::uniform_real_distribution<double> u(1, 2);
    std::uniform_int_distribution<int> binade(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)) - 1);
    std::vector<double> v(8192);
    for (std::size_t i = 0; i < v.size(); ++i) {
        const double m = u(g);
        v[i] = std::ldexp(i % 2 ? -m : m, binade(g));
    }
    return v;
}
std::vector<double> NearOne(const benchmark::State& state) {
    std::mt19937_64 g(27);
    std::uniform_real_distribution<double> u(0.5, 1);
    std::vector<double> v(8192);
    for (std::size_t i = 0; i < v.size(); ++i) {
        const double d = std::ldexp(u(g), -static_cast<int>(state.range(0)));
        v[i] = i % 2 ? 1 - d : 1 + d;
    }
    return v;
}

void BM_MathsSin(benchmark::State& state) { Calls<maths::Sin>(state, kSin); }
void BM_LibmSin(benchmark::State& state) { Calls<LibmSin>(state, kSin); }
BENCHMARK(BM_MathsSin);
BENCHMARK(BM_LibmSin);
void BM_MathsCos(benchmark::State& state) { Calls<maths::Cos>(state, kCos); }
void BM_LibmCos(benchmark::State& state) { Calls<LibmCos>(state, kCos); }
BENCHMARK(BM_MathsCos);
BENCHMARK(BM_LibmCos);
void BM_MathsExp(benchmark::State& state) { Calls<maths::Exp>(state, kExp); }
void BM_LibmExp(benchmark::State& state) { Calls<LibmExp>(state, kExp); }
BENCHMARK(BM_MathsExp);
BENCHMARK(BM_LibmExp);
void BM_MathsLn(benchmark::State& state) { Calls<maths::Ln>(state, kLn); }
void BM_LibmLn(benchmark::State& state) { Calls<LibmLn>(state, kLn); }
BENCHMARK(BM_MathsLn);
BENCHMARK(BM_LibmLn);
void BM_MathsAtan(benchmark::State& state) { Calls<maths::Atan>(state, kAtan); }
void BM_LibmAtan(benchmark::State& state) { Calls<LibmAtan>(state, kAtan); }
BENCHMARK(BM_MathsAtan);
BENCHMARK(BM_LibmAtan);

void BM_MathsSinBeyond(benchmark::State& state) { CallsOn<maths::Sin>(state, Beyond(state)); }
void BM_LibmSinBeyond(benchmark::State& state) { CallsOn<LibmSin>(state, Beyond(state)); }
void BM_MathsCosBeyond(benchmark::State& state) { CallsOn<maths::Cos>(state, Beyond(state)); }
void BM_LibmCosBeyond(benchmark::State& state) { CallsOn<LibmCos>(state, Beyond(state)); }
BENCHMARK(BM_MathsSinBeyond)->Args({20, 30})->Args({30, 100})->Args({100, 1000});
BENCHMARK(BM_LibmSinBeyond)->Args({20, 30})->Args({30, 100})->Args({100, 1000});
BENCHMARK(BM_MathsCosBeyond)->Args({20, 30})->Args({30, 100})->Args({100, 1000});
BENCHMARK(BM_LibmCosBeyond)->Args({20, 30})->Args({30, 100})->Args({100, 1000});
void BM_MathsLnNearOne(benchmark::State& state) { CallsOn<maths::Ln>(state, NearOne(state)); }
void BM_LibmLnNearOne(benchmark::State& state) { CallsOn<LibmLn>(state, NearOne(state)); }
BENCHMARK(BM_MathsLnNearOne)->Arg(20)->Arg(40);
BENCHMARK(BM_LibmLnNearOne)->Arg(20)->Arg(40);

}  // namespace
}  // namespace velmora::bench
