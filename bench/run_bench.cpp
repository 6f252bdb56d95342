// The rendering run with the panel's defaults: the whole run, each of its
// phases, its floor, and the heap allocations made while it draws.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <type_traits>
#include <vector>

#include "ControlPanel/patches/patch_store.h"
#include "ControlPanel/run/rendering_run.h"
#include "ControlPanel/run/run_steps.h"
#include "Graph3d_2005/raster/noise.h"
#include "allocation_counter.h"
#include "default_grid.h"
#include "plain_formulas.h"

namespace velmora::bench {
namespace {

constexpr int kPictureSize = 500;

PanelTexts Panel(bool dispersion) {
    PanelTexts panel = DefaultPanel();
    panel.CheckDisp = dispersion;
    return panel;
}

// A view as both front-ends give it: a 500 x 500 picture and a repaint hook
// (here a counter, as velmora-render has none).
struct Scene {
    RunContext context;
    TDraw3D view;
    int repaints = 0;
    Scene() {
        SetCanvasSize(view, kPictureSize, kPictureSize);
        view.RepaintHook = [this] { ++repaints; };
    }
};

// Reads the panel, sets up and compiles, ready for the sampling.
bool PrepareRun(Scene& scene, RunLocals& run, bool dispersion) {
    ReadPanel(scene.view, Panel(dispersion), run);
    SetUpRun(scene.view, run);
    return CompileFormulas(scene.view, run);
}

// The number of draws that lead from one state of the noise generator to another.
static_assert(std::is_trivially_copyable_v<NoiseGenerator>);
std::int64_t DrawsBetween(NoiseGenerator from, const NoiseGenerator& to) {
    for (std::int64_t n = 0; n < 100'000'000; ++n) {
        if (std::memcmp(&from, &to, sizeof from) == 0) return n;
        from.Next();
    }
    return -1;
}

// The whole run behind Start, as RenderingRun does it.
void BM_Run(benchmark::State& state) {
    Scene scene;
    const PanelTexts panel = Panel(state.range(0) != 0);
    RunOutcome outcome;
    for (auto _ : state) {
        outcome = RenderingRun(scene.context, scene.view, panel);
        if (outcome.status != RunOutcome::Status::Finished)
            return state.SkipWithError(outcome.ErrorText.c_str());
    }
    state.counters["patches"] = outcome.PatchCount;
    state.counters["repaints"] = outcome.Repaints;
}
BENCHMARK(BM_Run)->ArgName("disp")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// Phase 1: reading the panel and setting up (clearing the picture included).
void BM_Phase1_ReadAndSetUp(benchmark::State& state) {
    Scene scene;
    const PanelTexts panel = Panel(false);
    for (auto _ : state) {
        RunLocals run;
        ReadPanel(scene.view, panel, run);
        SetUpRun(scene.view, run);
        benchmark::DoNotOptimize(run);
    }
}
BENCHMARK(BM_Phase1_ReadAndSetUp)->Unit(benchmark::kMicrosecond);

// Phase 2: compiling the three formulas.
void BM_Phase2_Compile(benchmark::State& state) {
    Scene scene;
    RunLocals run;
    if (!PrepareRun(scene, run, false)) return state.SkipWithError(run.ErrorText.c_str());
    for (auto _ : state) {
        if (!CompileFormulas(scene.view, run)) return state.SkipWithError(run.ErrorText.c_str());
        benchmark::DoNotOptimize(run.ProgramZ);
    }
}
BENCHMARK(BM_Phase2_Compile)->Unit(benchmark::kMicrosecond);

// Phase 3: sampling the grid into the patch store.
void BM_Phase3_Sample(benchmark::State& state) {
    Scene scene;
    RunLocals run;
    if (!PrepareRun(scene, run, false)) return state.SkipWithError(run.ErrorText.c_str());
    for (auto _ : state) {
        if (!SampleGrid(scene.view, scene.context.Store(), run)) return state.SkipWithError(run.ErrorText.c_str());
        benchmark::ClobberMemory();
    }
    state.counters["patches"] = run.PatchCount;
}
BENCHMARK(BM_Phase3_Sample)->Unit(benchmark::kMicrosecond);

// Phase 4: sorting the store; each iteration sorts the sampled order afresh.
void BM_Phase4_Sort(benchmark::State& state) {
    Scene scene;
    RunLocals run;
    if (!PrepareRun(scene, run, false) || !SampleGrid(scene.view, scene.context.Store(), run))
        return state.SkipWithError(run.ErrorText.c_str());
    TPatch* const patches = scene.context.Store().Patches;
    const std::vector<TPatch> sampled(patches, patches + run.PatchCount);
    for (auto _ : state) {
        state.PauseTiming();
        std::copy(sampled.begin(), sampled.end(), patches);
        state.ResumeTiming();
        SortPatches(scene.context.Store(), 0, run.PatchCount - 1);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_Phase4_Sort)->Unit(benchmark::kMicrosecond);

// Phase 5: painting the sorted store far to near on a cleared picture.
void BM_Phase5_Paint(benchmark::State& state) {
    Scene scene;
    RunLocals run;
    if (!PrepareRun(scene, run, state.range(0) != 0) || !SampleGrid(scene.view, scene.context.Store(), run))
        return state.SkipWithError(run.ErrorText.c_str());
    SortPatches(scene.context.Store(), 0, run.PatchCount - 1);
    for (auto _ : state) {
        state.PauseTiming();
        ClearCanvas(scene.view, 255, 255, 230);
        run.Repaints = 0;
        state.ResumeTiming();
        PaintPatches(scene.view, scene.context, run);
        benchmark::ClobberMemory();
    }
    state.counters["repaints"] = run.Repaints;
}
BENCHMARK(BM_Phase5_Paint)->ArgName("disp")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// The floor of a run: the same grid evaluated as plain C++ (same walk, same
// patch count) plus, for every pixel the run paints, the noise draws the run
// makes for it (one, or three with dispersion) and the store of its three bytes.
struct FloorPatch {
    TVector P0, P1, P2, P3;
};
FloorPatch FloorStore[kPatchStoreSize];

void PlainCorner(double r, double s, TVector& p) {
    p.x = PlainX(r, s);
    p.y = PlainY(r, s);
    p.z = PlainZ(r, s);
}

int PlainSampling(const GridLimits& g) {
    int count = 0;
    double r = g.R1;
    do {
        double s = g.S1;
        do {
            FloorPatch& e = FloorStore[count];
            PlainCorner(r, s, e.P0);
            s = s + g.SStep;
            PlainCorner(r, s, e.P1);
            r = r + g.RStep;
            PlainCorner(r, s, e.P2);
            s = s - g.SStep;
            PlainCorner(r, s, e.P3);
            ++count;
            r = r - g.RStep;
            s = s + g.SStep;
        } while (s <= g.S2 && count < kPatchStoreSize);
        r = r + g.RStep;
    } while (r <= g.R2 && count < kPatchStoreSize);
    return count;
}

void PlainPainting(std::uint8_t* picture, std::int64_t pixels, bool dispersion,
                   NoiseGenerator& noise) {
    constexpr std::int64_t kPixels = kPictureSize * kPictureSize;
    std::int64_t at = 0;
    for (std::int64_t k = 0; k < pixels; ++k) {
        std::uint8_t* p = picture + 3 * at;
        const auto red = static_cast<std::uint8_t>(noise.Next() * 256.0);
        const auto green = dispersion ? static_cast<std::uint8_t>(noise.Next() * 256.0) : red;
        const auto blue = dispersion ? static_cast<std::uint8_t>(noise.Next() * 256.0) : red;
        p[0] = blue;
        p[1] = green;
        p[2] = red;
        if (++at == kPixels) at = 0;
    }
}

void BM_RunFloor(benchmark::State& state) {
    const bool dispersion = state.range(0) != 0;
    // How many pixels a default run paints: count the noise draws of one run.
    Scene scene;
    const NoiseGenerator before = scene.context.Noise;
    const RunOutcome outcome = RenderingRun(scene.context, scene.view, Panel(dispersion));
    const std::int64_t draws = DrawsBetween(before, scene.context.Noise);
    if (outcome.status != RunOutcome::Status::Finished || draws < 0)
        return state.SkipWithError("the default run did not finish");
    const std::int64_t pixels = draws / (dispersion ? 3 : 1);

    const GridLimits grid = DefaultLimits();
    std::vector<std::uint8_t> picture(3 * kPictureSize * kPictureSize);
    NoiseGenerator noise;
    int patches = 0;
    for (auto _ : state) {
        patches = PlainSampling(grid);
        PlainPainting(picture.data(), pixels, dispersion, noise);
        benchmark::ClobberMemory();
    }
    if (patches != outcome.PatchCount) return state.SkipWithError("the floor walks another grid");
    state.counters["patches"] = patches;
    state.counters["pixels"] = static_cast<double>(pixels);
}
BENCHMARK(BM_RunFloor)->ArgName("disp")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// Heap allocations from the start of the sampling to the last repaint, per
// run. Must be 0: reported as an error otherwise.
void BM_AllocationsWhileDrawing(benchmark::State& state) {
    Scene scene;
    std::uint64_t allocations = 0;
    for (auto _ : state) {
        RunLocals run;
        if (!PrepareRun(scene, run, state.range(0) != 0))
            return state.SkipWithError(run.ErrorText.c_str());
        const std::uint64_t before = AllocationCount();
        if (!SampleGrid(scene.view, scene.context.Store(), run)) return state.SkipWithError(run.ErrorText.c_str());
        SortPatches(scene.context.Store(), 0, run.PatchCount - 1);
        PaintPatches(scene.view, scene.context, run);  // its last act is the last repaint
        allocations += AllocationCount() - before;
    }
    state.counters["allocations"] =
        benchmark::Counter(static_cast<double>(allocations), benchmark::Counter::kAvgIterations);
    if (allocations != 0) {
        const std::string message =
            "heap allocations between the start of sampling and the last repaint: " +
            std::to_string(allocations);
        state.SkipWithError(message.c_str());
    }
}
BENCHMARK(BM_AllocationsWhileDrawing)
    ->ArgName("disp")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace velmora::bench
