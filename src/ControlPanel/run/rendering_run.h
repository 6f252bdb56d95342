#pragma once
// The rendering run behind Start: panel texts in, picture and view state out.

#include <memory>
#include <string>

#include "ControlPanel/patches/patch_store.h"
#include "ControlPanel/run/panel_texts.h"
#include "ControlPanel/run/run_control.h"
#include "Graph3d_2005/raster/noise.h"
#include "Graph3d_2005/view/draw3d.h"

namespace velmora {

// Everything a run writes that outlives one call, owned by its caller: the
// patch store with the sort's work space, and the noise generator. A run is
// a function of its context, its view and its texts; the core keeps no
// global or static state that a run writes, so runs on different contexts
// (and views) never meet and may go at once, on different threads.
//
// What a caller owns:
// - one RunContext for each sequence of runs whose noise carries on: the
//   desktop's worker one, the web page one, each turntable one of its own,
//   velmora-render one per process. The store is allocated once, here, and
//   reused by every run of the context: no run allocates for it.
// - the TDraw3D each run draws into, with its picture (the context holds
//   no view).
// A context serves one run at a time. Besides it, a run only sets, for its
// own thread and its own length, where CheckStop looks (stop_check.h), and
// the evaluator copies a program into a per-thread buffer that it writes
// before it reads (evaluate_program.cpp): nothing there carries from one
// run to the next.
class RunContext {
public:
    // Throws std::bad_alloc when the store cannot be had.
    RunContext();
    RunContext(const RunContext&) = delete;
    RunContext& operator=(const RunContext&) = delete;

    PatchStore& Store() { return *store_; }
    const PatchStore& Store() const { return *store_; }

    // Starts as a fresh program's, carries on from run to run. A front-end
    // that loses a context's runs (the page ends a worker to stop one) may
    // put back the state of the last run that ended.
    NoiseGenerator Noise;

private:
    struct Free {
        void operator()(PatchStore* Store) const;
    };
    std::unique_ptr<PatchStore, Free> store_;  // zero-filled, as a new program's
};

struct RunOutcome {
    enum class Status {
        Finished,      // every patch painted
        FormulaError,  // a formula text failed (or the grid was too fine); picture left cleared
        Fault,         // a floating-point fault ended the run where it arose
        Stopped,       // stopped from outside; the picture as far as it was painted
    };
    Status status = Status::Finished;
    std::string ErrorText;  // the text to show; empty when finished or stopped
    // Where a formula failed to evaluate: 'x', 'y' or 'z', and the r and s it
    // was evaluated at. 0 for every other outcome (a formula that does not
    // compile included), and R, S then 0.
    char ErrorFormula = 0;
    double ErrorR = 0.0, ErrorS = 0.0;
    // The parameters the failed formula reads (names from kParamNames, in
    // that order), whose values are VarK ... VarZ of the run's view; empty
    // for every other outcome.
    std::string ErrorParams;
    int PatchCount = 0;     // patches stored by the sampling
    int Repaints = 0;       // immediate repaints asked for through View.Repaint()
};

// One run: reads the panel, clears the picture, sets up window, camera and
// light, compiles the three formulas, samples the grid into Context's patch
// store, sorts it and paints far to near with Context's noise, asking View
// for a repaint after every patch whose index is a multiple of 100. View
// keeps what the run wrote; Context's generator carries on from where the
// run left it.
//
// With a Control, the run reports its progress there and stops when its
// Stop flag is set: it looks between patches (sampling and painting) and
// inside long loops of the formulas, and ends with the outcome Stopped, the
// context fit for the next run. Without one it runs to its end.
RunOutcome RenderingRun(RunContext& Context, TDraw3D& View, const PanelTexts& Panel,
                        RunControl* Control = nullptr);

}  // namespace velmora
