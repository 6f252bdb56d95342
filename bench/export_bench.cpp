// Pictures as files. An animation against a turntable of as many frames,
// both at 500 x 500 and written to a file: a parameter's sweep should cost about what a turn
// costs, since each of its frames is one run and one frame of the same
// encoder. The animation sweeps T in z = 2*sin(s) + 0.5*T, the defaults
// otherwise; the turntable turns the defaults. And a picture's SVG and PDF,
// and a surface's mesh.

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>
#include <unistd.h>

#include "ControlPanel/export/animation.h"
#include "ControlPanel/export/pdf_writer.h"
#include "ControlPanel/export/turntable.h"
#include "ControlPanel/run/rendering_run.h"
#include "ControlPanel/run/set_y2.h"
#include "ControlPanel/run/surface_mesh.h"
#include "ControlPanel/run/svg_picture.h"

namespace velmora::bench {
namespace {

// A fresh file name in the temporary folder, removed at the end.
class TemporaryFile {
public:
    TemporaryFile() {
        char name[] = "/tmp/velmora-bench-XXXXXX";
        const int fd = mkstemp(name);
        if (fd >= 0) close(fd);
        path_ = name;
    }
    ~TemporaryFile() { unlink(path_.c_str()); }
    const std::string& Path() const { return path_; }

private:
    std::string path_;
};

PanelTexts Defaults() {
    PanelTexts panel;
    panel.EditY2 = ShownY2(panel, 500, 500);
    return panel;
}

void BM_Turntable(benchmark::State& state) {
    const TemporaryFile file;
    const PanelTexts panel = Defaults();
    for (auto _ : state) {
        const std::string error = RenderTurntable(panel, 500, 500, static_cast<int>(state.range(0)), file.Path());
        if (!error.empty()) return state.SkipWithError(error.c_str());
    }
}
BENCHMARK(BM_Turntable)->ArgName("frames")->Arg(60)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_Animation(benchmark::State& state) {
    const TemporaryFile file;
    PanelTexts panel = Defaults();
    panel.EditRovZ = "2*sin(s)+0.5*T";
    AnimationSettings settings;
    settings.Param = static_cast<std::size_t>(ParamIndex("T"));
    settings.From = "0";
    settings.To = "1";
    settings.Frames = static_cast<int>(state.range(0));
    for (auto _ : state) {
        const std::string error = RenderAnimation(panel, 500, 500, settings, std::nullopt, file.Path());
        if (!error.empty()) return state.SkipWithError(error.c_str());
    }
}
BENCHMARK(BM_Animation)->ArgName("frames")->Arg(60)->Unit(benchmark::kMillisecond)->UseRealTime();

// The defaults' picture as SVG, from a finished run's patches.
void BM_PictureSvg(benchmark::State& state) {
    RunContext context;
    TDraw3D view;
    SetCanvasSize(view, 500, 500);
    const RunOutcome outcome = RenderingRun(context, view, Defaults());
    if (outcome.status != RunOutcome::Status::Finished) return state.SkipWithError("run failed");
    for (auto _ : state) benchmark::DoNotOptimize(PictureSvg(view, context, outcome.PatchCount));
}
BENCHMARK(BM_PictureSvg)->Unit(benchmark::kMicrosecond);

// The same as a PDF drawn by cairo and written to a file.
void BM_PicturePdf(benchmark::State& state) {
    const TemporaryFile file;
    RunContext context;
    TDraw3D view;
    SetCanvasSize(view, 500, 500);
    const RunOutcome outcome = RenderingRun(context, view, Defaults());
    if (outcome.status != RunOutcome::Status::Finished) return state.SkipWithError("run failed");
    for (auto _ : state) {
        const std::string error = WritePicturePdf(view, context, outcome.PatchCount, file.Path());
        if (!error.empty()) return state.SkipWithError(error.c_str());
    }
}
BENCHMARK(BM_PicturePdf)->Unit(benchmark::kMillisecond);

// The gallery's torus as a mesh on a 1000 x 1000 grid: sampled, welded,
// degenerate triangles dropped, oriented (no file).
void BM_SurfaceMesh(benchmark::State& state) {
    PanelTexts torus;
    torus.EditRovX = "(4+1.6*cos(s))*cos(r)";
    torus.EditRovY = "(4+1.6*cos(s))*sin(r)";
    torus.EditRovZ = "-1.6*sin(s)";
    torus.EditR2 = "6.2829";
    torus.EditS1 = "0";
    torus.EditS2 = "6.284";
    const int side = static_cast<int>(state.range(0));
    for (auto _ : state) {
        SurfaceMesh mesh;
        const std::string error = BuildSurfaceMesh(torus, side, side, kDefaultWeldTolerance, mesh);
        if (!error.empty() || !mesh.Closed()) return state.SkipWithError("the torus did not close");
        benchmark::DoNotOptimize(mesh.Triangles.data());
    }
}
BENCHMARK(BM_SurfaceMesh)->ArgName("grid")->Arg(1000)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace velmora::bench
