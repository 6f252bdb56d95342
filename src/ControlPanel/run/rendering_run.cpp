#include "ControlPanel/run/rendering_run.h"

#include <cstdlib>
#include <new>
#include <type_traits>

#include "ControlPanel/run/run_steps.h"
#include "Graph3d_2005/numbers/fp_fault.h"
#include "Graph3d_2005/platform.h"
#include "Graph3d_2005/stop_check.h"

namespace velmora {

namespace {

void EnterPhase(RunControl* Control, RunPhase Phase, int Total) {
    if (Control == nullptr) return;
    Control->Done.store(0, std::memory_order_relaxed);
    Control->Total.store(Total, std::memory_order_relaxed);
    Control->Phase.store(Phase, std::memory_order_relaxed);
    if (Control->OnProgress) Control->OnProgress();
}

}  // namespace

// calloc: the system hands out zeroed pages that cost nothing until a run
// writes them, as a static zero-filled array's did, so a run of n patches
// makes only its n entries resident (some 15 MB otherwise, for every
// context). The store, an aggregate of arrays of aggregates, begins its
// life in the zeroed storage, every double 0.
static_assert(std::is_aggregate_v<PatchStore> && std::is_aggregate_v<TPatch> &&
              std::is_trivially_destructible_v<PatchStore>);
RunContext::RunContext() : store_(static_cast<PatchStore*>(std::calloc(1, sizeof(PatchStore)))) {
    if (store_ == nullptr) throw std::bad_alloc();
}

void RunContext::Free::operator()(PatchStore* Store) const { std::free(Store); }

RunOutcome RenderingRun(RunContext& Context, TDraw3D& View, const PanelTexts& Panel,
                        RunControl* Control) {
    ClearUpperVectorState();
    RunLocals Run;
    Run.Control = Control;
    RunOutcome outcome;
    const StopScope stopScope(Control != nullptr ? &Control->Stop : nullptr);
    try {
        EnterPhase(Control, RunPhase::Starting, 0);
        ReadPanel(View, Panel, Run);
        SetUpRun(View, Run);
        // Formula errors end the run before anything is painted.
        if (CompileFormulas(View, Run) &&
            (EnterPhase(Control, RunPhase::Sampling, Control ? CountGridPatches(View) : 0),
             SampleGrid(View, Context.Store(), Run))) {
            EnterPhase(Control, RunPhase::Sorting, Run.PatchCount);
            SortPatches(Context.Store(), 0, Run.PatchCount - 1);
            EnterPhase(Control, RunPhase::Painting, Run.PatchCount);
            PaintPatches(View, Context, Run);
        } else {
            outcome.status = RunOutcome::Status::FormulaError;
            outcome.ErrorText = Run.ErrorText;
            outcome.ErrorFormula = Run.ErrorFormula;
            outcome.ErrorR = Run.ErrorR;
            outcome.ErrorS = Run.ErrorS;
            outcome.ErrorParams = Run.ErrorParams;
        }
    } catch (const FloatingPointFault& fault) {
        // The run ends where the fault arose; what it wrote stays.
        outcome.status = RunOutcome::Status::Fault;
        outcome.ErrorText = fault.what();
    } catch (const RunStopped&) {
        // Stopped between patches or in a long loop: what it wrote stays.
        outcome.status = RunOutcome::Status::Stopped;
    }
    outcome.PatchCount = Run.PatchCount;
    outcome.Repaints = Run.Repaints;
    return outcome;
}

}  // namespace velmora
