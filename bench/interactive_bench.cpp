// One step of exploring in the view window, and a slider's step, against the
// bare run on the same panel (the CPU column counts every thread of the process, so it shows the
// step's whole work even on a busy machine, where wall-clock times drift): new texts, the run without staged repaints on the worker's thread,
// and one repaint of the view (offscreen platform). And how long a stop takes
// to end a run busy inside a long whole power.

#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>

#include <QApplication>
#include <QCoreApplication>
#include <QSlider>
#include <QWindow>

#include "ControlPanel/desktop/control_panel.h"
#include "ControlPanel/desktop/picture_image.h"
#include "ControlPanel/desktop/run_session.h"
#include "ControlPanel/desktop/view_window.h"
#include "ControlPanel/run/rendering_run.h"
#include "ControlPanel/run/set_y2.h"
#include "ratio_reporter.h"

namespace velmora::bench {
namespace {

// Panel 0: the defaults. Panel 1: a surface that fills most of the picture,
// with dispersion.
PanelTexts Panel(int Which) {
    PanelTexts panel;
    if (Which == 1) {
        panel.EditD = "8";
        panel.CheckDisp = true;
    }
    panel.EditY2 = ShownY2(panel, 500, 500);
    return panel;
}

// Shows Window and waits until it is on the (offscreen) screen.
void ShowExposed(QWidget& Window) {
    Window.show();
    while (!Window.windowHandle()->isExposed()) QCoreApplication::processEvents();
}

// The run alone, as the worker runs it (with a control, no repaints).
void BM_BareRun(benchmark::State& state) {
    RunContext context;
    TDraw3D view;
    SetCanvasSize(view, 500, 500);
    const PanelTexts panel = Panel(static_cast<int>(state.range(0)));
    RunControl control;
    for (auto _ : state) {
        const RunOutcome outcome = RenderingRun(context, view, panel, &control);
        if (outcome.status != RunOutcome::Status::Finished) return state.SkipWithError("run failed");
    }
}
BENCHMARK(BM_BareRun)->ArgName("panel")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond)->MeasureProcessCPUTime()->UseRealTime();

// A step of exploring: a new horizontal angle written into the panel, the
// run on the worker, its one frame shown in the view window, on screen.
void BM_InteractiveStep(benchmark::State& state) {
    TControl_Panel panel;
    panel.SetTexts(Panel(static_cast<int>(state.range(0))));
    panel.show();
    ShowExposed(*panel.Draw3D());
    int step = 0;
    for (auto _ : state) {
        panel.SetText(&PanelTexts::EditAlfa, step++ % 2 == 0 ? "30.5" : "30");
        panel.Session().Explore();
        while (panel.Session().Busy()) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
}
BENCHMARK(BM_InteractiveStep)->ArgName("panel")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond)->MeasureProcessCPUTime()->UseRealTime();

// A slider step of the Parameters section on the default panel with
// x = 2+K*COS(S): the slider moves (the value text is its position's), the
// run on the worker, its frame shown. pictures/s counts the steps.
void BM_SliderStep(benchmark::State& state) {
    TControl_Panel panel;
    PanelTexts texts = Panel(0);
    texts.EditRovX = "2+K*COS(S)";
    panel.SetTexts(texts);
    panel.show();
    ShowExposed(*panel.Draw3D());
    auto* slider = panel.findChild<QSlider*>("ParamKSlider");
    if (slider == nullptr || !slider->isVisibleTo(&panel)) return state.SkipWithError("no slider for K");
    int position = 0;
    for (auto _ : state) {
        position = (position + 1) % (slider->maximum() + 1);
        slider->setValue(position);
        while (panel.Session().Busy()) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    state.counters["pictures/s"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_SliderStep)->Unit(benchmark::kMicrosecond)->MeasureProcessCPUTime()->UseRealTime();

// The same step's work on one thread, without the worker: the run, the copy
// of its picture and one repaint. What the step through the worker adds to
// this is the two threads' hand-overs, and the picture's bytes moving from
// the worker's processor core to the GUI thread's.
void BM_StepOnOneThread(benchmark::State& state) {
    TView_Window window;
    window.ResizePictureArea({500, 500});
    ShowExposed(window);
    RunContext context;
    TDraw3D view;
    SetCanvasSize(view, 500, 500);
    PanelTexts texts = Panel(static_cast<int>(state.range(0)));
    RunControl control;
    QImage image;
    int step = 0;
    for (auto _ : state) {
        texts.EditAlfa = step++ % 2 == 0 ? "30.5" : "30";
        const RunOutcome outcome = RenderingRun(context, view, texts, &control);
        if (outcome.status != RunOutcome::Status::Finished) return state.SkipWithError("run failed");
        CopyToImage(view.Picture, image);
        window.Image()->ShowImage(image);
    }
}
BENCHMARK(BM_StepOnOneThread)->ArgName("panel")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond)->MeasureProcessCPUTime()->UseRealTime();

// What a step adds to the run: the copy of the picture and one repaint.
void BM_ShowPicture(benchmark::State& state) {
    TView_Window window;
    window.ResizePictureArea({500, 500});
    ShowExposed(window);
    TDraw3D view;
    SetCanvasSize(view, 500, 500);
    QImage image;
    for (auto _ : state) {
        CopyToImage(view.Picture, image);
        window.Image()->ShowImage(image);
    }
}
BENCHMARK(BM_ShowPicture)->Unit(benchmark::kMicrosecond)->MeasureProcessCPUTime()->UseRealTime();

// The copy alone, by the shuffles (1) and by the plain word copy (0): a
// drawn picture, so that the bytes are not all one colour.
void BM_CopyPicture(benchmark::State& state) {
    RunContext context;
    TDraw3D view;
    SetCanvasSize(view, 500, 500);
    RunControl control;
    if (RenderingRun(context, view, Panel(1), &control).status != RunOutcome::Status::Finished)
        return state.SkipWithError("run failed");
    QImage image;
    for (auto _ : state) {
        if (state.range(0)) CopyToImage(view.Picture, image);
        else CopyToImagePlain(view.Picture, image);
        benchmark::DoNotOptimize(image.constBits());
    }
}
BENCHMARK(BM_CopyPicture)->ArgName("shuffled")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// The repaint alone, of a picture already copied.
void BM_RepaintOnly(benchmark::State& state) {
    TView_Window window;
    window.ResizePictureArea({500, 500});
    ShowExposed(window);
    TDraw3D view;
    SetCanvasSize(view, 500, 500);
    QImage image;
    CopyToImage(view.Picture, image);
    for (auto _ : state) window.Image()->ShowImage(image);
}
BENCHMARK(BM_RepaintOnly)->Unit(benchmark::kMicrosecond)->UseRealTime();

// From setting the stop flag to the run's return, while the run is inside a
// whole power of two billion steps.
void BM_StopLatency(benchmark::State& state) {
    RunContext context;
    TDraw3D view;
    SetCanvasSize(view, 500, 500);
    PanelTexts panel = Panel(0);
    panel.EditRovX = "1.0000001^2000000000";
    for (auto _ : state) {
        state.PauseTiming();
        RunControl control;
        std::atomic<bool> returned{false};
        std::thread run([&] {
            RenderingRun(context, view, panel, &control);
            returned = true;
        });
        while (control.Phase.load() != RunPhase::Sampling) std::this_thread::yield();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        state.ResumeTiming();
        control.Stop = true;
        while (!returned.load()) std::this_thread::yield();
        state.PauseTiming();
        run.join();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_StopLatency)->Unit(benchmark::kMicrosecond)->UseRealTime()->Iterations(20);

}  // namespace
}  // namespace velmora::bench

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    int qtArgc = 1;
    QApplication application(qtArgc, argv);
    QApplication::setQuitOnLastWindowClosed(false);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    velmora::bench::RatioReporter reporter(
        {{"step / bare run, defaults", "BM_InteractiveStep/panel:0/process_time/real_time", "BM_BareRun/panel:0/process_time/real_time", "<= 1.15"},
         {"step / bare run, heavy", "BM_InteractiveStep/panel:1/process_time/real_time", "BM_BareRun/panel:1/process_time/real_time", "<= 1.15"},
         {"one thread / bare run, defaults", "BM_StepOnOneThread/panel:0/process_time/real_time", "BM_BareRun/panel:0/process_time/real_time", ""},
         {"one thread / bare run, heavy", "BM_StepOnOneThread/panel:1/process_time/real_time", "BM_BareRun/panel:1/process_time/real_time", ""}},
        true);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.PrintRatios();
    benchmark::Shutdown();
    return 0;
}
